/*
 * Empties and removes frame folders, going by the last component of the path once trailing slashes
 * are cut off. RemoveFrameFolder empties through DeleteFolderTree and then checks the name again
 * itself, because it may go on after a refusal.
 */
#include "workers/pagerender/DeleteFolderTree.h"

#include "platform/FolderEmptier.h"

#include <unistd.h>

#include <string_view>

namespace {

// Frame folders hold files only; anything nested deeper than this is left alone.
constexpr int kMaxFolderDepth = 16;

bool IsFrameFolderName(std::string_view name)
{
    // The suffix alone is no frame folder: "a_dir" passes, "_dir" does not.
    return name.size() > 4 && name.ends_with(kFrameFolderSuffix);
}

std::string WithoutTrailingSlashes(std::string path)
{
    // A path of slashes alone ends as "/", not as an empty string.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string_view LastComponent(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

bool DeleteFolderTree(const std::string& path)
{
    if (path.size() < 4)
        return false;
    const std::string folderPath = WithoutTrailingSlashes(path);
    if (!IsFrameFolderName(LastComponent(folderPath)))
        return false;
    // Files go whatever their name; a nested folder must carry the suffix too and lie less than 16
    // deep.
    const FolderEmptier emptier([](const FolderEmptier::Entry& entry) {
        return entry.isFolder && (!IsFrameFolderName(entry.name) || entry.depth >= kMaxFolderDepth)
            ? FolderEmptier::Choice::Refuse
            : FolderEmptier::Choice::Delete;
    });
    return emptier.emptyFolder(folderPath);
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
