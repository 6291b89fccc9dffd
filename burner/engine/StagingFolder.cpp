#include "burner/engine/StagingFolder.h"

#include "burner/engine/EngineFileNode.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The node's time on its folder, so the disc shows the source folder's time.
void SetFolderTime(const std::string& folder, fs::file_time_type time)
{
    const auto sinceEpoch = std::chrono::file_clock::to_sys(time).time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch - seconds);
    const timespec times[2]
        = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds.count()), static_cast<long>(nanoseconds.count())}};
    utimensat(AT_FDCWD, folder.c_str(), times, 0);
}

} // namespace

StagingFolder::StagingFolder(std::string tempFolder)
    : m_tempFolder(std::move(tempFolder))
{
}

StagingFolder::~StagingFolder()
{
    if (!m_path.empty()) {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
}

bool StagingFolder::Build(const EngineFileNode& root)
{
    std::error_code error;
    const fs::path folder = m_tempFolder.empty() ? fs::temp_directory_path(error) : fs::path(m_tempFolder);
    const std::string pattern = (folder / "qv-burner-XXXXXX").string();
    if (error) {
        m_error = error.value();
        return false;
    }
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) {
        m_error = errno;
        return false;
    }
    m_path = name.data();
    return AddEntries(root, m_path);
}

bool StagingFolder::AddEntries(const EngineFileNode& directory, const std::string& folder)
{
    for (const EngineFileNode& node : directory.children) {
        const std::string path = folder + "/" + node.longName;
        if (node.directory) {
            if (mkdir(path.c_str(), 0700) != 0) {
                m_error = errno;
                return false;
            }
            if (!AddEntries(node, path))
                return false;
            SetFolderTime(path, node.creationTime);
        } else if (symlink(node.filePath.c_str(), path.c_str()) != 0) {
            m_error = errno;
            return false;
        }
    }
    return true;
}
