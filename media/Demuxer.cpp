/*
 * Opens a local file with FFmpeg and hands out its packets under a time limit. FFmpeg polls
 * Interrupt during blocking work, and after a failure the methods ask the same Deadline whether
 * time ran out, to tell TimedOut from other errors. open starts the limit itself; it keeps running
 * through later reads and seeks until restartDeadline is called.
 */
#include "media/Demuxer.h"

#include "platform/CoreWait.h"
#include "platform/WholeFile.h"

#include <utility>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

Demuxer::Demuxer(RunTimeWatch::CoreWaitSource coreWait)
{
    m_deadline->watch = RunTimeWatch(std::move(coreWait));
}

Demuxer::~Demuxer()
{
    close();
}

Demuxer& Demuxer::operator=(Demuxer&& other) noexcept
{
    // The context holds a raw pointer to its Deadline, so the two must change owner together.
    std::swap(m_context, other.m_context);
    std::swap(m_deadline, other.m_deadline);
    other.close();
    return *this;
}

bool Demuxer::Deadline::passed() const
{
    if (latched.load())
        return true;
    if (!watch.reached(std::chrono::steady_clock::now(), timeout))
        return false;
    latched.store(true);
    return true;
}

int Demuxer::Interrupt(void* deadline)
{
    return static_cast<const Deadline*>(deadline)->passed() ? 1 : 0;
}

void Demuxer::restartDeadline(int timeoutMs)
{
    m_deadline->timeout = std::chrono::milliseconds(timeoutMs);
    // The watch is given the calling thread's id, so restart from the thread that will do the
    // reading.
    m_deadline->watch.start(std::chrono::steady_clock::now(), CoreWait::CurrentThreadId());
    m_deadline->latched.store(false);
}

bool Demuxer::deadlinePassed() const
{
    return m_deadline->passed();
}

MediaError Demuxer::open(const std::string& path, int timeoutMs, StreamInfo streamInfo)
{
    close();
    if (!IsExistingFile(path))
        return MediaError::NotAFile;

    m_context = avformat_alloc_context();
    if (!m_context)
        return MediaError::OutOfMemory;
    restartDeadline(timeoutMs);
    // Set before the file is opened, since opening can already block.
    m_context->interrupt_callback = {&Demuxer::Interrupt, m_deadline.get()};

    // The path names one local file: no other protocol may be reached from its content
    // (playlists), and a '%' in its name is no image-sequence pattern.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "pattern_type", "none", 0);
    // The prefix keeps a colon in the path from being read as the end of a protocol name.
    const std::string url = "file:" + path;
    const int opened = avformat_open_input(&m_context, url.c_str(), nullptr, &options);
    // FFmpeg leaves the options it did not use in the dictionary, so it is freed on success and
    // failure alike.
    av_dict_free(&options);
    if (opened < 0) {
        m_context = nullptr; // freed by avformat_open_input
        return deadlinePassed() ? MediaError::TimedOut : MediaError::OpenFailed;
    }
    if (streamInfo == StreamInfo::Read && avformat_find_stream_info(m_context, nullptr) < 0) {
        const MediaError error = deadlinePassed() ? MediaError::TimedOut : MediaError::OpenFailed;
        close();
        return error;
    }
    // Both calls can succeed after the limit has passed; the file is closed then, so None means
    // opened in time.
    if (deadlinePassed()) {
        close();
        return MediaError::TimedOut;
    }
    return MediaError::None;
}

MediaError Demuxer::process(AVPacket* packet)
{
    if (!m_context)
        return MediaError::ReadFailed;
    const int result = av_read_frame(m_context, packet);
    if (result >= 0)
        return MediaError::None;
    // Asked before the code is looked at, so a read cut short is not taken for the end of the
    // file.
    if (deadlinePassed())
        return MediaError::TimedOut;
    return result == AVERROR_EOF ? MediaError::EndOfStream : MediaError::ReadFailed;
}

MediaError Demuxer::seek(double seconds)
{
    if (!m_context)
        return MediaError::ReadFailed;
    // Timestamps need not begin at 0: with a start of 1400000 microseconds, 2.5 seconds becomes
    // 3900000.
    const int64_t start = m_context->start_time == AV_NOPTS_VALUE ? 0 : m_context->start_time;
    const int64_t target = start + static_cast<int64_t>(seconds * AV_TIME_BASE);
    // Stream -1 makes the bounds count in AV_TIME_BASE units; the target as upper bound rules out
    // landing after it.
    if (avformat_seek_file(m_context, -1, INT64_MIN, target, target, 0) < 0)
        return deadlinePassed() ? MediaError::TimedOut : MediaError::ReadFailed;
    return MediaError::None;
}

void Demuxer::close()
{
    // avformat_close_input nulls the pointer, so closing again does nothing.
    if (m_context)
        avformat_close_input(&m_context);
}

long long Demuxer::fileSizeBytes() const
{
    if (!m_context || !m_context->pb)
        return 0;
    // avio_size returns a negative error code when the size cannot be told, reported here as 0.
    const int64_t size = avio_size(m_context->pb);
    return size > 0 ? size : 0;
}
