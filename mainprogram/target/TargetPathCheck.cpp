#include "mainprogram/target/TargetPathCheck.h"

#include "controls/helpers/PathHelpers.h"
#include "mainprogram/run/RunOutputFiles.h"
#include "mainprogram/target/TypedText.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include <sys/stat.h>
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

// What every output path is judged on first, by its text alone: a check with the verdict
// Folder means the text names a full path.
TargetPathCheck JudgedByText(const std::string& path, bool image)
{
    TargetPathCheck check;
    check.image = image;
    // Each name is judged by itself: a joiner stands between two characters of one name.
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view name = std::string_view(path).substr(start, end - start);
        start = end + 1;
        // A folder that looks nameless cannot be told from its neighbours, nor found again.
        if (ShowsNoCharacter(name)) {
            check.path = path;
            return Judged(check, TargetPathVerdict::InvisibleName);
        }
        // Two pasted lines are no path: the second line would become folders inside the first.
        if (HoldsControlOrSeparator(name)) {
            check.path = path;
            return Judged(check, TargetPathVerdict::ControlCharacter);
        }
    }
    check.path = Judgeable(path);
    if (!fs::path(check.path).is_absolute())
        return Judged(check, TargetPathVerdict::NotFullPath);
    return Judged(check, TargetPathVerdict::Folder);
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
    case TargetPathVerdict::ControlCharacter:
        return "targetcontrolcharacter";
    case TargetPathVerdict::InvisibleName:
        return "targetinvisiblename";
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
    // The text itself would break the message's line.
    if (usable() || verdict == TargetPathVerdict::ControlCharacter)
        return {};
    if (verdict == TargetPathVerdict::NotWritable && image)
        return {fs::path(path).parent_path().string(), reason};
    if (reason.empty())
        return {path};
    return {path, reason};
}

TargetPathCheck CheckTargetPath(const std::string& path, bool imageAllowed)
{
    if (!EndsWithIso(path))
        return JudgeFolderPath(path);
    if (imageAllowed)
        return CheckImagePath(path);
    TargetPathCheck whole = JudgeFolderPath(path);
    std::error_code error;
    if (whole.verdict == TargetPathVerdict::NotFullPath || whole.verdict == TargetPathVerdict::ControlCharacter
        || whole.verdict == TargetPathVerdict::InvisibleName || fs::is_directory(whole.path, error))
        return whole;
    // An image typed for a target that makes none: its folder takes the output, and nothing
    // of the image's name is made.
    TargetPathCheck folder = JudgeFolderPath(fs::path(whole.path).parent_path().string());
    folder.imageInFolder = whole.path;
    return folder;
}

TargetPathCheck JudgeFolderPath(const std::string& path)
{
    TargetPathCheck check = JudgedByText(path, false);
    if (!check.usable())
        return check;
    // The nearest folder that is there; the missing names below it are made at Start. A path
    // the system cannot look at (a name too long, a link loop, no permission) is refused in its words.
    fs::path existing(check.path);
    std::vector<std::string> missing;
    struct stat status { };
    while (stat(existing.c_str(), &status) != 0) {
        if (errno != ENOENT || !existing.has_relative_path())
            return Judged(check, TargetPathVerdict::FolderNotMade, std::system_category().message(errno));
        if (existing.has_filename())
            missing.push_back(existing.filename().string());
        existing = existing.parent_path();
    }
    if (!S_ISDIR(status.st_mode))
        return Judged(check, TargetPathVerdict::FolderNotMade, std::system_category().message(ENOTDIR));
    std::string refusal = WriteRefusal(existing);
    if (missing.empty())
        return refusal.empty() ? check : Judged(check, TargetPathVerdict::NotWritable, std::move(refusal));
    if (!refusal.empty())
        return Judged(check, TargetPathVerdict::FolderNotMade, std::move(refusal));
    const long longestName = pathconf(existing.c_str(), _PC_NAME_MAX);
    const auto limit = static_cast<std::size_t>(longestName > 0 ? longestName : NAME_MAX);
    for (const std::string& name : missing) {
        if (name.size() > limit)
            return Judged(check, TargetPathVerdict::FolderNotMade, std::system_category().message(ENAMETOOLONG));
    }
    return check;
}

TargetPathCheck CheckFolderPath(const std::string& path, RunOutputFiles& made)
{
    TargetPathCheck check = JudgedByText(path, false);
    if (!check.usable())
        return check;
    const fs::path folder(check.path);
    std::error_code error;
    const bool there = fs::is_directory(folder, error);
    // A folder the system cannot look at (a name part too long, a link loop, no permission)
    // or make (a full stick) is refused in the disk's words.
    if (const std::error_code refusal = made.makeFolders(check.path))
        return Judged(check, TargetPathVerdict::FolderNotMade,
                      RunOutputFiles::FolderRefusal(check.path, refusal.value()));
    check.folderMade = !there;
    if (std::string refusal = WriteRefusal(folder); !refusal.empty())
        return Judged(check, TargetPathVerdict::NotWritable, std::move(refusal));
    return Judged(check, TargetPathVerdict::Folder);
}

TargetPathCheck CheckImagePath(const std::string& path)
{
    TargetPathCheck check = JudgedByText(path, true);
    if (!check.usable())
        return check;
    const fs::path image(check.path);
    std::error_code error;
    if (fs::is_directory(image, error))
        return Judged(check, TargetPathVerdict::ImageIsFolder);
    if (!image.has_filename() || !fs::is_directory(image.parent_path(), error))
        return Judged(check, TargetPathVerdict::ImageFolderMissing);
    if (std::string refusal = WriteRefusal(image.parent_path()); !refusal.empty())
        return Judged(check, TargetPathVerdict::NotWritable, std::move(refusal));
    return Judged(check, TargetPathVerdict::Image);
}
