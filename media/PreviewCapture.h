#pragma once

#include <QObject>

#include <atomic>
#include <string>
#include <thread>

// How a capture of the preview ended: the picture is saved, the source shows no picture
// (sound alone), or the source or the file failed.
enum class CaptureResult { Failed, CannotCapture, Written };

// The picture the preview shows at seconds, read on a reader of its own bounded to 5 s,
// saved in the format the file's suffix names: JPEG for ".jpg" and ".jpeg", else BMP.
// Once stop is set it ends early and saves nothing.
CaptureResult CapturePreviewFrame(const std::string& sourcePath, double seconds, const std::string& outputPath);
CaptureResult CapturePreviewFrame(const std::string& sourcePath, double seconds, const std::string& outputPath,
                                  const std::atomic<bool>& stop);

// One capture at a time on a thread of its own: opening a long source and reading up to a
// picture far from a key frame takes a while, and the window keeps painting meanwhile.
class PreviewCaptureThread : public QObject {
    Q_OBJECT
public:
    explicit PreviewCaptureThread(QObject* parent = nullptr);
    // A capture still running is stopped and waited for; it sends nothing more.
    ~PreviewCaptureThread() override;

    // False while a capture runs.
    bool start(std::string sourcePath, double seconds, std::string outputPath);
    bool isRunning() const { return m_thread.joinable(); }

signals:
    // On the thread this object lives in.
    void finished(CaptureResult result);

private:
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
};
