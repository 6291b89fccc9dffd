// A stand-in designer library: its export notes each call in "calls.txt" of the program
// folder, so a test sees that the host called it exactly once. While "hold" lies in that
// folder it keeps running, as a person editing the menu would, until a hang's limit.
#include "platform/Library.h"
#include "tests/support/HangLimit.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

extern "C" __attribute__((visibility("default"))) int ShowPageDesignerDlg()
{
    const std::string folder = LoadedFileFolder(reinterpret_cast<const void*>(&ShowPageDesignerDlg));
    std::ofstream(folder + "calls.txt", std::ios::app) << "called\n";
    const auto limit = std::chrono::steady_clock::now() + HangLimit(std::chrono::minutes(1));
    while (std::filesystem::exists(folder + "hold") && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return 1;
}
