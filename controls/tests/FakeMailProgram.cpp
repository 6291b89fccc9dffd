// Stands in for the mail program: writes its arguments, one a line, to "mail-arguments.txt"
// beside itself.
#include <filesystem>
#include <fstream>

int main(int argc, char* argv[])
{
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe");
    std::ofstream out(self.parent_path() / "mail-arguments.txt");
    for (int i = 1; i < argc; ++i)
        out << argv[i] << '\n';
    return out ? 0 : 1;
}
