#include "media/PreviewCapture.h"

#include "controls/helpers/ImageFile.h"
#include "media/FrameGrab.h"
#include "media/VideoFrameSource.h"

#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

namespace {

constexpr int kCaptureTimeoutMs = 5000;

bool SaveBitmap(const QImage& image, const QString& path)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && image.save(&file, "BMP") && file.commit();
}

} // namespace

CaptureResult CapturePreviewFrame(const std::string& sourcePath, double seconds, const std::string& outputPath)
{
    VideoFrameSource source;
    const MediaError opened = source.open(sourcePath, 1, kCaptureTimeoutMs);
    if (opened == MediaError::NoStream)
        return CaptureResult::CannotCapture;
    if (opened != MediaError::None)
        return CaptureResult::Failed;
    QImage frame;
    if (GrabVideoFrame(source, seconds, frame) != MediaError::None)
        return CaptureResult::Failed;
    if (frame.isNull())
        return CaptureResult::CannotCapture;
    const QString path = QString::fromStdString(outputPath);
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool saved = suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ? SaveJpegImage(frame, path)
                                                                                         : SaveBitmap(frame, path);
    return saved ? CaptureResult::Written : CaptureResult::Failed;
}
