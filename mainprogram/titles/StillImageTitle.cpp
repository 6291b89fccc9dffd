/*
 * Edits a slideshow title's image list and writes the thumbnails that belong to it. AddImages only
 * reserves thumbnail names and returns the pairs, which the caller passes to MakeThumbnails, so a
 * listed thumbnail may not hold its picture yet. ApplyDialogResult rebuilds the list from a job,
 * so images the job does not name leave the title.
 */
#include "mainprogram/titles/StillImageTitle.h"

#include "common/MediaRecordArray.h"
#include "common/TitleJob.h"
#include "controls/helpers/JpegThumbnail.h"
#include "mainprogram/titles/SourceItem.h"
#include "media/ThumbnailName.h"
#include "platform/MakeTimeStamp.h"
#include "platform/WideText.h"

#include <algorithm>
#include <filesystem>

namespace StillImageTitle {

namespace {

constexpr const char* kImageExtensions[] = {".jpg", ".jpeg", ".bmp", ".png", ".tiff"};
constexpr char kThumbnailTail[] = ".jpeg";

std::string Lower(std::string text)
{
    // Changes ASCII letters only, so the bytes of other UTF-8 characters stay as they are and the
    // locale plays no part.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

} // namespace

bool IsStillImagePath(const std::string& path)
{
    const std::string lower = Lower(path);
    return std::any_of(std::begin(kImageExtensions), std::end(kImageExtensions), [&lower](const char* extension) {
        const std::string_view tail(extension);
        // The size must be greater, so a path that is just ".jpg" names no picture.
        return lower.size() > tail.size() && lower.compare(lower.size() - tail.size(), tail.size(), tail) == 0;
    });
}

AddedImages AddImages(SourceItem& title, const std::vector<std::string>& paths, const std::string& tempFolder)
{
    AddedImages result;
    // One stamp serves the whole call, so two pictures of the same name from different folders
    // want the same thumbnail name; the reservation tells them apart.
    const std::string stamp = MakeTimeStamp();
    for (const std::string& path : paths) {
        if (!IsStillImagePath(path))
            continue;
        // Checked before the reservation, so a refused picture takes up no thumbnail name.
        if (CheckRecordPath(path) != RecordPathFault::None) {
            result.refused.push_back(path);
            continue;
        }
        const std::string stem = tempFolder + std::filesystem::path(path).filename().string() + stamp;
        // When no name can be reserved, the plain one is used and the picture still joins the
        // title.
        const std::string thumbnail = ReserveUniqueFile(stem, kThumbnailTail).value_or(stem + kThumbnailTail);
        title.images.push_back({path, thumbnail});
        result.thumbnailsToMake.push_back({path, thumbnail});
        ++result.added;
    }
    return result;
}

void MakeThumbnails(const std::vector<StillImagePair>& pairs)
{
    for (const StillImagePair& pair : pairs)
        SaveJpegThumbnail(pair.sourcePath, pair.thumbnailPath, PictureBound::OfPersonsPicture());
}

void ApplyDialogResult(SourceItem& title, const TitleJob& job)
{
    title.images.clear();
    title.stillDurationSeconds = job.duration;
    for (const TitleJobImage& image : job.images) {
        if (image.thumbnailPath.empty() || image.sourcePath.empty())
            continue;
        // True for the first pair kept, which need not be the first in the job. If none is kept,
        // the record's old paths stay.
        if (title.images.empty()) {
            WriteWideField(title.media->thumbnailPath, WideFromUtf8(image.thumbnailPath));
            WriteWideField(title.media->sourcePath, WideFromUtf8(image.sourcePath));
        }
        title.images.push_back({image.sourcePath, image.thumbnailPath});
    }
    // A job that lists no music leaves the title's music alone; one that lists an empty text
    // removes it.
    if (job.musicListed) {
        if (job.musicPath.empty())
            title.musicPath.reset();
        else
            title.musicPath = job.musicPath;
    }
}

} // namespace StillImageTitle
