#pragma once

#include "media/MediaError.h"

#include <QImage>

#include <atomic>
#include <string>

class VideoFrameSource;

// How a grab ended: a frame was written, the source gave no frame without an error (no
// video stream, or an empty one), or the grab failed.
enum class GrabResult { Failed, NoFrame, Written };

// The picture at `seconds` from the start of an opened source: the first frame at or after
// that time, as `ffmpeg -ss` picks it, or the last frame when the stream ends before it.
// A null image with None: the file gives no frame.
MediaError GrabVideoFrame(VideoFrameSource& source, double seconds, QImage& frame);
// The same, ending early with no frame once stop is set.
MediaError GrabVideoFrame(VideoFrameSource& source, double seconds, QImage& frame, const std::atomic<bool>& stop);

// The frame at `seconds` of the file's first video stream, written as JPEG to outputPath
// whatever that name's extension.
GrabResult GrabFrameToJpeg(VideoFrameSource& source, const std::string& outputPath, double seconds);
GrabResult GrabFrameToJpeg(const std::string& sourcePath, const std::string& outputPath, double seconds);
