#pragma once

#include "workers/pagerender/FrameExtractionPlan.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>

// One frame extraction: a thread of its own writes the pictures of a clip as numbered
// JPEG files ("0.jpg", "000001.jpg" ...) into the owner's frame folder while the driver
// or the page renderer waits for them. Each file is written under a temporary name and
// renamed, so a reader never sees half a picture. However the extraction ends (its count
// reached, the clip at its end, a clip that cannot be read, a stop), it marks its owner
// finished, so that no one waits for frames that will not come.
class ExtractionJob {
public:
    // Gets the frames written so far and the count; false stops the extraction.
    using FrameReport = std::function<bool(std::int64_t written, std::int64_t count)>;

    explicit ExtractionJob(std::atomic<std::int32_t>& ownerFinished, FrameReport report = {});
    // Stops the extraction.
    ~ExtractionJob();
    ExtractionJob(const ExtractionJob&) = delete;
    ExtractionJob& operator=(const ExtractionJob&) = delete;

    // Makes the frame folder and starts the thread. False, with the owner marked finished,
    // when there is nothing to extract, or the folder or the thread cannot be made.
    bool StartFrameExtraction(const std::optional<FrameExtractionPlan>& plan);
    // Ends the thread within a frame and waits for it; the files stay.
    void StopFrameExtraction();

private:
    void Extract(const FrameExtractionPlan& plan);
    // After each frame written; false once the extraction is to end.
    bool OnExtractedFrame(std::int64_t written, std::int64_t count);

    std::atomic<std::int32_t>& m_ownerFinished;
    const FrameReport m_report;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
