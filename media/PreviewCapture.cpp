/*
 * Grabs one picture of a video at a given time and writes it to an image file, either in the
 * calling thread or on a worker. The worker runs the same blocking function and posts its result
 * back to the object's thread, which joins the worker there before telling the result. Until that
 * queued call runs, the object counts as busy.
 */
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
    // QSaveFile replaces the target only at commit, so a failed write leaves an older file at that
    // path as it was.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && image.save(&file, "BMP") && file.commit();
}

} // namespace

CaptureResult CapturePreviewFrame(const std::string& sourcePath, double seconds, const std::string& outputPath)
{
    const std::atomic<bool> noStop{false};
    return CapturePreviewFrame(sourcePath, seconds, outputPath, noStop);
}

CaptureResult CapturePreviewFrame(const std::string& sourcePath, double seconds, const std::string& outputPath,
                                  const std::atomic<bool>& stop)
{
    VideoFrameSource source;
    const MediaError opened = source.open(sourcePath, 1, kCaptureTimeoutMs);
    if (opened == MediaError::NoStream)
        return CaptureResult::CannotCapture;
    if (opened != MediaError::None)
        return CaptureResult::Failed;
    QImage frame;
    // The stop flag is looked at again after the grab, so a picture that came just as it was set
    // is not saved.
    if (GrabVideoFrame(source, seconds, frame, stop) != MediaError::None || stop)
        return CaptureResult::Failed;
    if (frame.isNull())
        return CaptureResult::CannotCapture;
    const QString path = QString::fromStdString(outputPath);
    // Lower case first: "shot.JPG" gives "jpg" and is saved as JPEG.
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool saved = suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ? SaveJpegImage(frame, path)
                                                                                         : SaveBitmap(frame, path);
    return saved ? CaptureResult::Written : CaptureResult::Failed;
}

PreviewCaptureThread::PreviewCaptureThread(QObject* parent)
    : QObject(parent)
{
}

PreviewCaptureThread::~PreviewCaptureThread()
{
    // Set before the join, which would otherwise wait for the whole capture.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

bool PreviewCaptureThread::start(std::string sourcePath, double seconds, std::string outputPath)
{
    // Still joinable after the worker's function has returned, until the queued call below joins
    // it.
    if (m_thread.joinable())
        return false;
    m_stop = false;
    m_thread = std::thread([this, sourcePath = std::move(sourcePath), seconds, outputPath = std::move(outputPath)] {
        const CaptureResult result = CapturePreviewFrame(sourcePath, seconds, outputPath, m_stop);
        // Queued to this object: dropped when it is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, result] {
                // Joined before the signal, so that a slot may call start() again at once.
                m_thread.join();
                emit finished(result);
            },
            Qt::QueuedConnection);
    });
    return true;
}
