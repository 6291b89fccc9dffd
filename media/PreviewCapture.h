#pragma once

#include <string>

// How a capture of the preview ended: the picture is saved, the source shows no picture
// (sound alone), or the source or the file failed.
enum class CaptureResult { Failed, CannotCapture, Written };

// The picture the preview shows at seconds, read on a reader of its own bounded to 5 s,
// saved in the format the file's suffix names: JPEG for ".jpg" and ".jpeg", else BMP.
CaptureResult CapturePreviewFrame(const std::string& sourcePath, double seconds, const std::string& outputPath);
