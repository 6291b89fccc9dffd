/*
 * Takes one frame out of a video and stores it as a JPEG, in three steps: grab the frame, save it
 * as a bitmap, then scale that file into a uniquely named picture. A failure at any step returns
 * an empty path.
 */
#include "designer/media/FramePicture.h"

#include "common/FrameGrabRequests.h"
#include "controls/helpers/JpegThumbnail.h"
#include "media/FrameGrab.h"
#include "media/ThumbnailName.h"
#include "media/VideoFrameSource.h"
#include "platform/MakeTimeStamp.h"

#include <QImage>

#include <filesystem>

namespace fs = std::filesystem;

std::string SaveFramePicture(const std::string& hostFolder, const std::string& bitmapName, const std::string& videoPath,
                             const std::string& replacedPicture, double seconds)
{
    VideoFrameSource source;
    QImage frame;
    if (source.open(videoPath) != MediaError::None || GrabVideoFrame(source, seconds, frame) != MediaError::None
        || frame.isNull())
        return {};
    std::error_code error;
    fs::create_directories(hostFolder + "temp", error);
    // The caller chooses this name; calls running at the same time on one host folder need
    // different ones, or they overwrite each other's bitmap.
    const std::string bitmap = hostFolder + "temp/" + bitmapName;
    if (!frame.save(QString::fromStdString(bitmap), "BMP"))
        return {};
    const std::size_t slash = replacedPicture.find_last_of('/');
    const std::string folder
        = slash == std::string::npos ? hostFolder + kChapterThumbnailFolder : replacedPicture.substr(0, slash + 1);
    fs::create_directories(folder, error);
    const auto reserved
        = ReserveUniqueFile(folder + fs::path(videoPath).filename().string() + "_" + MakeTimeStamp(), ".jpeg");
    if (!reserved)
        return {};
    if (!SaveJpegThumbnail(bitmap, *reserved, PictureBound::OfPlace(frame.size()))) {
        // Removes the reserved file, so a failed conversion leaves no unusable picture under that
        // name.
        fs::remove(*reserved, error);
        return {};
    }
    return *reserved;
}
