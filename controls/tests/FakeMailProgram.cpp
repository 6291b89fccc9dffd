// Stands in for the mail program: writes its arguments, one a line, to "mail-arguments.txt"
// beside itself. The file appears whole, so a test that waits for it never reads half of it.
#include <filesystem>
#include <fstream>

int main(int argc, char* argv[])
{
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe");
    const std::filesystem::path record = self.parent_path() / "mail-arguments.txt";
    std::filesystem::path part = record;
    part += ".part";
    std::ofstream out(part);
    for (int i = 1; i < argc; ++i)
        out << argv[i] << '\n';
    out.close();
    std::error_code error;
    std::filesystem::rename(part, record, error);
    return out && !error ? 0 : 1;
}
