/*
 * Decides which folders may be emptied, empties them, finds the home folder and shortens file
 * names for display. Folder checks work on real paths, so a link or ".." cannot disguise a
 * protected folder. EmptyFolder asks CanEmptyFolder first and then hands the real path to
 * FolderEmptier.
 */
#include "controls/helpers/PathHelpers.h"

#include "platform/FolderEmptier.h"
#include "platform/ProgramFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string_view>
#include <system_error>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// An empty path stands for failure: canonical needs the path to exist, and its error is not passed
// on.
fs::path RealPath(const std::string& path)
{
    if (path.empty())
        return {};
    std::error_code error;
    fs::path real = fs::canonical(path, error);
    return error ? fs::path() : real;
}

// Both paths are real paths (absolute, no links, no "." or "..").
bool HoldsOrIs(const fs::path& folder, const fs::path& other)
{
    // The comparison goes by whole components, so /home/an does not hold /home/ann, though their
    // texts share a beginning.
    return std::mismatch(folder.begin(), folder.end(), other.begin(), other.end()).first == folder.end();
}

bool IsProtected(const fs::path& folder)
{
    const fs::path relative = folder.relative_path();
    // /home has one component and is protected at once; /home/ann has two and goes on to the
    // checks below.
    if (std::distance(relative.begin(), relative.end()) < 2)
        return true;
    for (const std::string& kept : {HomeFolder(), GetProgramFolder()}) {
        const fs::path real = RealPath(kept);
        if (!real.empty() && HoldsOrIs(folder, real))
            return true;
    }
    return false;
}

} // namespace

std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    // The entry's strings lie in this buffer, so pw_dir must be copied into the result before the
    // buffer goes.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return found->pw_dir;
    return {};
}

bool CanEmptyFolder(const std::string& folder)
{
    const fs::path real = RealPath(folder);
    std::error_code error;
    return !real.empty() && fs::is_directory(real, error) && !IsProtected(real);
}

bool EmptyFolder(const std::string& folder)
{
    if (!CanEmptyFolder(folder))
        return false;
    const FolderEmptier emptier([](const FolderEmptier::Entry& entry) {
        return entry.name.starts_with('.') ? FolderEmptier::Choice::Keep : FolderEmptier::Choice::Delete;
    });
    return emptier.emptyFolder(RealPath(folder).string());
}

void EllipsizeFileName(QString& name, int maxLength)
{
    if (name.size() <= maxLength)
        return;
    const qsizetype dot = name.lastIndexOf(u'.');
    // With maxLength 20, a 30-character name ending in ".vob" keeps its first 10 characters and
    // becomes 17 long with "..." and the extension.
    if (dot >= 0)
        name = name.left(std::max(0, maxLength - 10)) + QStringLiteral("...") + name.mid(dot);
    else
        name = name.left(std::max(0, maxLength - 8)) + QStringLiteral("...");
}
