/*
 * Drives a FrameGrabJob to its end while the caller waits, by polling it between short turns of a
 * local event loop.
 */
#include "designer/media/BackgroundFrameGrab.h"

#include "controls/helpers/ScopedWaitCursor.h"
#include "jobs/FrameGrabJob.h"

#include <QEventLoop>
#include <QTimer>

#include <filesystem>

bool RunBackgroundFrameGrab(const std::string& hostFolder, const std::string& requestPath,
                            std::chrono::milliseconds limit)
{
    std::error_code error;
    if (!std::filesystem::exists(requestPath, error))
        return false;
    FrameGrabJob job(hostFolder, requestPath);
    if (!job.start())
        return false;
    const ScopedWaitCursor waitCursor;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool stopped = false;
    while (!job.poll()) {
        // Stopping is asked for once; the loop still goes on until poll reports the end.
        if (!stopped && std::chrono::steady_clock::now() > deadline) {
            job.stop();
            stopped = true;
        }
        // User input is held back, so no click can re-enter the caller during the wait.
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return job.outcome() == WorkerOutcome::Done;
}
