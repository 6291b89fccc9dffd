#pragma once

#include <filesystem>
#include <map>
#include <string>

// A fresh folder under the system's temporary directory, removed with everything
// in it when the object goes away.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // The folder with a trailing '/', as the program's path helpers expect.
    std::string folder() const { return m_path.string() + "/"; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

void WriteBytes(const std::filesystem::path& path, const std::string& bytes);
std::string ReadBytes(const std::filesystem::path& path);
// Every file and folder below the folder, by its path relative to it, with the bytes of each
// file (a folder's are empty): equal before and after, nothing in it changed.
std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder);
