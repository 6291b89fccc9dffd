// Stands in for QvProbe until a test opens its gate: it waits for the file "probe-gate"
// beside itself, then becomes the real probe, "QvProbe.real" beside it, with its own
// command line. The load that started it runs as long as the test wants meanwhile.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

int main(int, char* argv[])
{
    const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    while (!std::filesystem::exists(folder / "probe-gate"))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::string real = (folder / "QvProbe.real").string();
    argv[0] = real.data();
    execv(real.c_str(), argv);
    return 1;
}
