#pragma once

#include "media/MediaError.h"
#include "platform/RunTimeWatch.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

struct AVFormatContext;
struct AVPacket;

// The input stage: one media file opened for reading packets. Every open, read and seek
// runs under a deadline through FFmpeg's interrupt callback, so no input can hold a
// worker longer than the bound its caller gives. The bound counts the time the thread that
// gave it could run: on a busy machine a read may wait many seconds for a core, and only a
// file that keeps it waiting is given up on.
class Demuxer {
public:
    enum class StreamInfo { HeaderOnly, Read };

    static constexpr int kDefaultTimeoutMs = 10000;

    Demuxer() = default;
    // Measures the deadlines with this thread's core wait.
    explicit Demuxer(RunTimeWatch::CoreWaitSource coreWait);
    ~Demuxer();
    Demuxer(const Demuxer&) = delete;
    Demuxer& operator=(const Demuxer&) = delete;
    // Takes the other's file; the other gets this one's, closed.
    Demuxer& operator=(Demuxer&& other) noexcept;

    // Opens a regular file; with StreamInfo::Read also reads ahead until every stream's
    // facts are known.
    MediaError open(const std::string& path, int timeoutMs = kDefaultTimeoutMs,
                    StreamInfo streamInfo = StreamInfo::Read);
    // Gives the reads and seeks that follow a fresh bound.
    void restartDeadline(int timeoutMs);
    // Once passed, passed until the next restart: what FFmpeg was told is what the caller hears.
    bool deadlinePassed() const;

    // The next packet of any stream; EndOfStream at the end.
    MediaError process(AVPacket* packet);
    // Positions the reads at the key frame at or before `seconds` from the file's start.
    MediaError seek(double seconds);
    void close();

    AVFormatContext* context() const { return m_context; }
    // Size of the file in bytes, 0 when unknown.
    long long fileSizeBytes() const;

private:
    struct Deadline {
        RunTimeWatch watch;
        std::chrono::milliseconds timeout{0};
        // A thread's run time is read from the kernel at each ask and may step back under
        // load: the first "passed" holds.
        mutable std::atomic<bool> latched = false;

        bool passed() const;
    };

    static int Interrupt(void* deadline);

    AVFormatContext* m_context = nullptr;
    // FFmpeg keeps copies of the interrupt callback: the deadline it reads stays in place
    // when the file moves to another demuxer.
    std::unique_ptr<Deadline> m_deadline = std::make_unique<Deadline>();
};
