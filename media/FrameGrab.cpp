/*
 * Takes a still picture from a video at a given time, as an image or as a JPEG file. The source is
 * sought to the time and decoded forward, keeping the newest frame until one reaches the target;
 * that frame is then converted to RGB. A null image with no error means that no frame was found or
 * the grab was stopped, and the JPEG calls report it as NoFrame.
 */
#include "media/FrameGrab.h"

#include "controls/helpers/ImageFile.h"
#include "media/FrameImage.h"
#include "media/Scaler.h"
#include "media/VideoFrameSource.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

MediaError ToImage(const AVFrame& frame, QImage& image)
{
    Scaler scaler;
    // Width and height stay the same, so only the pixel format changes.
    MediaError error = scaler.open(frame, frame.width, frame.height, AV_PIX_FMT_RGB24);
    if (error == MediaError::None)
        error = scaler.process(frame);
    if (error == MediaError::None)
        image = CopyRgbFrameToImage(scaler.output());
    return error;
}

} // namespace

MediaError GrabVideoFrame(VideoFrameSource& source, double seconds, QImage& frame)
{
    const std::atomic<bool> noStop{false};
    return GrabVideoFrame(source, seconds, frame, noStop);
}

MediaError GrabVideoFrame(VideoFrameSource& source, double seconds, QImage& frame, const std::atomic<bool>& stop)
{
    // Cleared first, so that each early return leaves a null image and not the caller's old one.
    frame = QImage();
    const std::unique_ptr<AVFrame, FrameDeleter> latest(av_frame_alloc());
    if (!latest)
        return MediaError::OutOfMemory;
    source.seek(seconds);
    const int64_t target = source.stampOf(std::max(0.0, seconds));
    bool haveLatest = false;
    bool copyFailed = false;
    const MediaError error = source.process(
        [&](const AVFrame& decoded) {
            // Emptied before the new reference is taken, as av_frame_ref needs a clean
            // destination. With a target of 100 and frames at 40, 80 and 120, the one at 120 is
            // kept; if the stream ends after 80, that one serves.
            av_frame_unref(latest.get());
            haveLatest = av_frame_ref(latest.get(), &decoded) >= 0;
            copyFailed = !haveLatest;
            return haveLatest && decoded.pts < target;
        },
        stop);
    if (error != MediaError::None)
        return error;
    // A stop comes before the copy check and skips the conversion; callers tell it from a missing
    // frame by their own flag.
    if (stop)
        return MediaError::None;
    if (copyFailed)
        return MediaError::OutOfMemory;
    return haveLatest ? ToImage(*latest, frame) : MediaError::None;
}

GrabResult GrabFrameToJpeg(VideoFrameSource& source, const std::string& outputPath, double seconds)
{
    QImage frame;
    if (GrabVideoFrame(source, seconds, frame) != MediaError::None)
        return GrabResult::Failed;
    if (frame.isNull())
        return GrabResult::NoFrame;
    return SaveJpegImage(frame, QString::fromStdString(outputPath)) ? GrabResult::Written : GrabResult::Failed;
}

GrabResult GrabFrameToJpeg(const std::string& sourcePath, const std::string& outputPath, double seconds)
{
    VideoFrameSource source;
    const MediaError opened = source.open(sourcePath);
    // A file without a video stream has no picture to give, which is kept apart from a file that
    // fails to open.
    if (opened == MediaError::NoStream)
        return GrabResult::NoFrame;
    if (opened != MediaError::None)
        return GrabResult::Failed;
    return GrabFrameToJpeg(source, outputPath, seconds);
}
