#include "mainprogram/run/RunRefusal.h"

#include "common/EncodingRecord.h"
#include "common/TargetDefaults.h"
#include "mainprogram/target/DiscLabel.h"
#include "media/SrtFile.h"
#include "platform/WholeFile.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The same file by device and inode when both exist, else by the path made canonical.
bool SameFile(const std::string& one, const std::string& other)
{
    std::error_code error;
    if (fs::equivalent(one, other, error))
        return true;
    const fs::path a = fs::weakly_canonical(one, error);
    const fs::path b = fs::weakly_canonical(other, error);
    return !error && a == b;
}

// Why the worker would refuse the title's subtitle file, or make the title without a
// subtitle, as the end of a sentence about the file.
std::optional<std::string> SubtitleFileFault(const RunTitle& title)
{
    const std::string& path = title.subtitlePath;
    if (std::optional<std::string> fault = RegularFileFault(path))
        return fault;
    std::error_code error;
    const std::uintmax_t sizeBytes = fs::file_size(path, error);
    if (!error && sizeBytes > static_cast<std::uintmax_t>(SrtFile::kLargestFileBytes))
        return "is larger than the " + std::to_string(SrtFile::kLargestFileBytes / (1024 * 1024))
            + " MiB a subtitle file holds";
    // A file the worker reads to no cue would give the title without its subtitles.
    SrtFile file;
    if (file.load(path) != SrtFileState::Read)
        return std::nullopt;
    if (file.cues().empty())
        return std::string("holds no subtitle the program can read");
    const auto shows
        = [&title](const SrtCue& cue) { return cue.endMs > title.playedFromMs && cue.startMs < title.playedUntilMs; };
    if (std::none_of(file.cues().begin(), file.cues().end(), shows))
        return std::string("holds no subtitle within the part of the source the title is made of");
    return std::nullopt;
}

} // namespace

std::optional<std::string> DiscLabelRefusalOf(const RunPlan& plan)
{
    if (IsDiscTarget(plan.videoType) && (plan.videoType == VideoType::DvdVideo || plan.outputMode != OutputToFolder))
        return DiscLabelRefusal(plan.discLabel);
    return std::nullopt;
}

std::optional<std::string> TitleFilesRefusal(const std::vector<RunTitle>& titles)
{
    for (const RunTitle& title : titles) {
        if (!title.converts)
            continue;
        for (const RunTitle& other : titles) {
            if (!other.sourcePath.empty() && SameFile(title.outputPath, other.sourcePath))
                return "The title \"" + title.name + "\" would overwrite the source \"" + other.sourcePath + "\".";
        }
    }
    // A title made without the subtitles it was given is not the title asked for.
    for (const RunTitle& title : titles) {
        if (title.subtitlePath.empty())
            continue;
        if (std::optional<std::string> fault = SubtitleFileFault(title))
            return "The subtitle file \"" + title.subtitlePath + "\" of the title \"" + title.name + "\" " + *fault
                + ".";
    }
    return std::nullopt;
}
