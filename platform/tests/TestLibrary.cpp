// A tiny library that the loader tests open by path.
extern "C" int QvTestLibraryAdd(int left, int right)
{
    return left + right;
}
