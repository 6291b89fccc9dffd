#include "DeleteFolderTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

namespace {

// Frame folders hold files only; anything nested deeper than this is left alone.
constexpr int kMaxFolderDepth = 16;

bool IsFrameFolderName(std::string_view name)
{
    return name.size() > 4 && name.ends_with(kFrameFolderSuffix);
}

std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string_view LastComponent(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Deletes the entries of the open folder `folder`; closes it.
bool DeleteEntries(int folder, int depth)
{
    DIR* listing = fdopendir(folder);
    if (!listing) {
        close(folder);
        return false;
    }
    bool ok = true;
    while (ok) {
        const dirent* entry = readdir(listing);
        if (!entry)
            break;
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat facts {};
        if (fstatat(folder, entry->d_name, &facts, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = false;
        } else if (S_ISDIR(facts.st_mode)) {
            if (!IsFrameFolderName(name) || depth >= kMaxFolderDepth) {
                ok = false;
                continue;
            }
            const int inner = openat(folder, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            ok = inner >= 0 && DeleteEntries(inner, depth + 1) && unlinkat(folder, entry->d_name, AT_REMOVEDIR) == 0;
        } else {
            ok = unlinkat(folder, entry->d_name, 0) == 0;
        }
    }
    closedir(listing);
    return ok;
}

} // namespace

bool DeleteFolderTree(const std::string& path)
{
    if (path.size() < 4)
        return false;
    const std::string folderPath = WithoutTrailingSlashes(path);
    if (!IsFrameFolderName(LastComponent(folderPath)))
        return false;
    const int folder = open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return false;
    return DeleteEntries(folder, 0);
}

bool RemoveFrameFolder(const std::string& path, bool evenAfterFailure)
{
    const bool emptied = DeleteFolderTree(path);
    if (!emptied && !evenAfterFailure)
        return false;
    const std::string folderPath = WithoutTrailingSlashes(path);
    if (!IsFrameFolderName(LastComponent(folderPath)))
        return false;
    // rmdir removes no symbolic link, and no folder that still holds anything.
    return rmdir(folderPath.c_str()) == 0;
}
