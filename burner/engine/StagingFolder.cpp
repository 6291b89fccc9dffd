#include "burner/engine/StagingFolder.h"

#include "burner/engine/EngineFileNode.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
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

// The folder a tree was read from, as its first file node names it: that node's source path
// less its names below the root. Nullopt for a tree whose first file lies elsewhere, or with no file.
std::optional<std::string> FolderReadFrom(const EngineFileNode& directory, const std::string& below = {})
{
    for (const EngineFileNode& node : directory.children) {
        const std::string names = below + "/" + node.longName;
        if (node.directory) {
            if (std::optional<std::string> folder = FolderReadFrom(node, names))
                return folder;
            continue;
        }
        if (!node.filePath.ends_with(names) || node.filePath.size() == names.size())
            return std::nullopt;
        return node.filePath.substr(0, node.filePath.size() - names.size());
    }
    return std::nullopt;
}

// True when folder holds the directory node's entries and nothing else, each file node naming
// the file of its name there and each folder as a directory node's: the tool finds the tree
// in the folder as it is. Links are followed, as the tree was read and as the tool reads.
bool HoldsJustTheTree(const std::string& folder, const EngineFileNode& directory)
{
    std::error_code error;
    std::set<std::string> names;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        names.insert(entry->path().filename().string());
    if (error || names.size() != directory.children.size())
        return false;
    for (const EngineFileNode& node : directory.children) {
        const std::string path = folder + "/" + node.longName;
        if (names.erase(node.longName) == 0 || fs::is_directory(path, error) != node.directory)
            return false;
        if (node.directory ? !HoldsJustTheTree(path, node) : node.filePath != path)
            return false;
    }
    return true;
}

// True for the answers of a disk that takes no link of the kind asked for: EPERM, as link(2)
// and symlink(2) say it, ENOSYS from FUSE drivers, and EXDEV for a hard link to another disk.
bool TakesNoSuchLink(int error)
{
    return error == EPERM || error == ENOSYS || error == EOPNOTSUPP || error == EXDEV;
}

// A link to source at path: symbolic, or hard where the disk takes no symbolic link. False with
// errno set; EOPNOTSUPP when the disk takes neither, as FAT and exFAT.
bool Link(const std::string& source, const std::string& path)
{
    if (symlink(source.c_str(), path.c_str()) == 0)
        return true;
    if (!TakesNoSuchLink(errno))
        return false;
    if (link(source.c_str(), path.c_str()) == 0)
        return true;
    if (TakesNoSuchLink(errno))
        errno = EOPNOTSUPP;
    return false;
}

} // namespace

StagingFolder::StagingFolder(std::string tempFolder)
    : m_tempFolder(std::move(tempFolder))
{
}

StagingFolder::~StagingFolder()
{
    if (m_made) {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
}

bool StagingFolder::Build(const EngineFileNode& root)
{
    if (const std::optional<std::string> folder = FolderReadFrom(root); folder && HoldsJustTheTree(*folder, root)) {
        m_path = *folder;
        return true;
    }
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
    m_made = true;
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
        } else if (!Link(node.filePath, path)) {
            m_error = errno;
            return false;
        }
    }
    return true;
}
