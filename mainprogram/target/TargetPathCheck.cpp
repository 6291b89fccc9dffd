#include "mainprogram/target/TargetPathCheck.h"

#include "controls/helpers/PathHelpers.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool EndsWithIso(const std::string& path)
{
    constexpr std::string_view kSuffix = ".iso";
    return path.size() >= kSuffix.size()
        && std::equal(kSuffix.begin(), kSuffix.end(), path.end() - kSuffix.size(),
                      [](char suffix, char c) { return suffix == std::tolower(static_cast<unsigned char>(c)); });
}

// A person's "~/films" is the films folder at home; "~user" forms are left as typed.
std::string Expanded(const std::string& path)
{
    if (path != "~" && !path.starts_with("~/"))
        return path;
    const std::string home = HomeFolder();
    return home.empty() ? path : home + path.substr(1);
}

// The path as judged and used: expanded, and "/a/b/../c" taken as "/a/c" before any folder
// is made, so that no "b" is made on the way.
std::string Judgeable(const std::string& path)
{
    return fs::path(Expanded(path)).lexically_normal().string();
}

TargetPathCheck Judged(TargetPathCheck check, TargetPathVerdict verdict, std::string reason = {})
{
    check.verdict = verdict;
    check.reason = std::move(reason);
    return check;
}

// The system's own words when the folder takes no new files (a read-only disk, no
// permission); empty when it does.
std::string WriteRefusal(const fs::path& folder)
{
    if (access(folder.c_str(), W_OK | X_OK) == 0)
        return {};
    return std::system_category().message(errno);
}

} // namespace

std::string TargetPathCheck::messageKey() const
{
    switch (verdict) {
    case TargetPathVerdict::NotFullPath:
        return "targetnotfullpath";
    case TargetPathVerdict::FolderNotMade:
        return "targetnotmade";
    case TargetPathVerdict::NotWritable:
        return "targetnotwritable";
    case TargetPathVerdict::ImageFolderMissing:
        return "imagefoldermissing";
    case TargetPathVerdict::ImageIsFolder:
        return "imageisfolder";
    default:
        return {};
    }
}

std::vector<std::string> TargetPathCheck::messageArgs() const
{
    if (usable())
        return {};
    if (verdict == TargetPathVerdict::NotWritable && image)
        return {fs::path(path).parent_path().string(), reason};
    if (reason.empty())
        return {path};
    return {path, reason};
}

TargetPathCheck CheckTargetPath(const std::string& path, bool imageAllowed)
{
    return imageAllowed && EndsWithIso(path) ? CheckImagePath(path) : CheckFolderPath(path);
}

TargetPathCheck CheckFolderPath(const std::string& path)
{
    TargetPathCheck check;
    check.path = Judgeable(path);
    const fs::path folder(check.path);
    if (!folder.is_absolute())
        return Judged(check, TargetPathVerdict::NotFullPath);
    // A folder the system cannot look at (a name part too long, a link loop, no permission)
    // is refused in the system's words.
    std::error_code error;
    std::error_code statusError;
    check.folderMade = fs::create_directories(folder, error);
    if (!check.folderMade && !fs::is_directory(folder, statusError))
        return Judged(check, TargetPathVerdict::FolderNotMade, (error ? error : statusError).message());
    if (std::string refusal = WriteRefusal(folder); !refusal.empty())
        return Judged(check, TargetPathVerdict::NotWritable, std::move(refusal));
    return Judged(check, TargetPathVerdict::Folder);
}

TargetPathCheck CheckImagePath(const std::string& path)
{
    TargetPathCheck check;
    check.path = Judgeable(path);
    check.image = true;
    const fs::path image(check.path);
    if (!image.is_absolute())
        return Judged(check, TargetPathVerdict::NotFullPath);
    std::error_code error;
    if (fs::is_directory(image, error))
        return Judged(check, TargetPathVerdict::ImageIsFolder);
    if (!image.has_filename() || !fs::is_directory(image.parent_path(), error))
        return Judged(check, TargetPathVerdict::ImageFolderMissing);
    if (std::string refusal = WriteRefusal(image.parent_path()); !refusal.empty())
        return Judged(check, TargetPathVerdict::NotWritable, std::move(refusal));
    return Judged(check, TargetPathVerdict::Image);
}
