#include "platform/CreatedFiles.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::vector<std::string> EntriesOf(const std::string& folder)
{
    std::vector<std::string> entries;
    DIR* listing = opendir(folder.c_str());
    if (!listing)
        return entries;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            entries.push_back(folder + "/" + name);
    }
    closedir(listing);
    return entries;
}

} // namespace

void CreatedFiles::watch(const std::string& path)
{
    m_watched.push_back({path, false});
    note(path);
}

void CreatedFiles::watchFolder(const std::string& path)
{
    m_watched.push_back({path, true});
    note(path);
    for (const std::string& entry : EntriesOf(path))
        note(entry);
}

void CreatedFiles::note(const std::string& path)
{
    struct stat status { };
    if (lstat(path.c_str(), &status) == 0)
        m_before.insert({status.st_dev, status.st_ino});
}

bool CreatedFiles::isNew(const std::string& path, bool& isFolder) const
{
    struct stat status { };
    if (lstat(path.c_str(), &status) != 0)
        return false;
    isFolder = S_ISDIR(status.st_mode);
    return !m_before.contains({status.st_dev, status.st_ino});
}

void CreatedFiles::removeCreated() const
{
    for (const Watched& watched : m_watched) {
        bool isFolder = false;
        if (watched.entries) {
            for (const std::string& entry : EntriesOf(watched.path)) {
                if (isNew(entry, isFolder) && !isFolder)
                    unlink(entry.c_str());
            }
        }
        if (isNew(watched.path, isFolder))
            isFolder ? rmdir(watched.path.c_str()) : unlink(watched.path.c_str());
    }
}
