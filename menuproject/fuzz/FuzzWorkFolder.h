#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// A fuzzer's own folder in memory-backed /dev/shm (the readers' files are written and
// synced at every input), removed when the fuzzer ends normally.
class FuzzWorkFolder {
public:
    explicit FuzzWorkFolder(const char* stem)
    {
        std::string pattern = std::string("/dev/shm/") + stem + "-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        m_folder = pattern + "/";
        std::filesystem::create_directories(m_folder + "menu/data");
        std::filesystem::create_directories(m_folder + "menu/output");
    }
    ~FuzzWorkFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }
    FuzzWorkFolder(const FuzzWorkFolder&) = delete;
    FuzzWorkFolder& operator=(const FuzzWorkFolder&) = delete;

    const std::string& folder() const { return m_folder; }

private:
    std::string m_folder;
};
