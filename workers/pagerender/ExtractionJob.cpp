/*
 * Writes a clip's frames as numbered JPEG files on a thread of its own. The thread reads until
 * enough frames are written, a save fails, the report refuses or m_stop is set. The owner's flag
 * is 0 while it works and 1 once it has ended or could not start.
 */
#include "workers/pagerender/ExtractionJob.h"

#include "controls/helpers/ImageFile.h"
#include "workers/pagerender/ClipFrameReader.h"
#include "workers/pagerender/FrameFolder.h"

#include <filesystem>
#include <system_error>

ExtractionJob::ExtractionJob(std::atomic<std::int32_t>& ownerFinished, FrameReport report)
    : m_ownerFinished(ownerFinished)
    , m_report(std::move(report))
{
}

ExtractionJob::~ExtractionJob()
{
    StopFrameExtraction();
}

bool ExtractionJob::StartFrameExtraction(const std::optional<FrameExtractionPlan>& plan)
{
    // The old thread must be joined before m_stop is cleared, or it could miss the stop; assigning
    // to a joinable std::thread would also end the program.
    StopFrameExtraction();
    m_stop = false;
    std::error_code error;
    // A folder that already exists gives false without an error and is accepted.
    if (!plan || (!std::filesystem::create_directory(plan->folder, error) && error)) {
        m_ownerFinished = 1;
        return false;
    }
    m_ownerFinished = 0;
    try {
        m_thread = std::thread([this, work = *plan] { Extract(work); });
    } catch (const std::system_error&) {
        m_ownerFinished = 1;
        return false;
    }
    return true;
}

void ExtractionJob::StopFrameExtraction()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void ExtractionJob::Extract(const FrameExtractionPlan& plan)
{
    ClipFrameReader reader;
    if (reader.open(plan.clipPath, plan.startSeconds, plan.frameRate, plan.frameSize) == MediaError::None) {
        std::int64_t written = 0;
        reader.process(
            [&](const QImage& frame) {
                if (!SaveJpegImage(frame, QString::fromStdString(FrameFileName(plan.folder, written))))
                    return false;
                ++written;
                return OnExtractedFrame(written, plan.frameCount);
            },
            m_stop);
    }
    m_ownerFinished = 1;
}

bool ExtractionJob::OnExtractedFrame(std::int64_t written, std::int64_t count)
{
    if (m_report && !m_report(written, count))
        m_stop = true;
    // For a count of 3 the files are numbered 0 to 2, and the third call, with written at 3, ends
    // the read.
    return !m_stop && written < count;
}
