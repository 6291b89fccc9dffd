// Stands in for the power-off program: appends its arguments, one a line, to
// "poweroff-arguments.txt" beside itself, so a test sees whether, and how often, anything ran it.
#include <filesystem>
#include <fstream>

int main(int argc, char* argv[])
{
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe");
    std::ofstream out(self.parent_path() / "poweroff-arguments.txt", std::ios::app);
    for (int i = 1; i < argc; ++i)
        out << argv[i] << '\n';
    return out ? 0 : 1;
}
