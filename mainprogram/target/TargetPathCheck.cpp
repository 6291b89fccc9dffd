#include "mainprogram/target/TargetPathCheck.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>

namespace fs = std::filesystem;

namespace {

bool EndsWithIso(const std::string& path)
{
    constexpr std::string_view kSuffix = ".iso";
    return path.size() >= kSuffix.size()
        && std::equal(kSuffix.begin(), kSuffix.end(), path.end() - kSuffix.size(),
                      [](char suffix, char c) { return suffix == std::tolower(static_cast<unsigned char>(c)); });
}

} // namespace

TargetPathVerdict CheckTargetPath(const std::string& path, bool imageAllowed)
{
    const fs::path target(path);
    std::error_code error;
    if (imageAllowed && EndsWithIso(path)) {
        const bool taken = target.is_absolute() && target.has_filename() && !fs::is_directory(target, error)
            && fs::is_directory(target.parent_path(), error);
        return taken ? TargetPathVerdict::Image : TargetPathVerdict::ImageFolderMissing;
    }
    if (!target.is_absolute())
        return TargetPathVerdict::FolderNotMade;
    fs::create_directories(target, error);
    return fs::is_directory(target, error) ? TargetPathVerdict::Folder : TargetPathVerdict::FolderNotMade;
}
