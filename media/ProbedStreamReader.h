#pragma once

#include "media/Demuxer.h"
#include "media/MediaError.h"

extern "C" {
#include <libavutil/rational.h>
}

#include <cstdint>
#include <string>

struct AVFormatContext;
struct AVPacket;

// The packets of one stream of a file another demuxer has probed, read through a demuxer of
// its own that reads no more than the file's header: the probe's facts stand for the
// stream's, so the file is probed once however many readers it has. A file without a header
// (an MPEG program stream) shows its streams as their packets come, in the order they come:
// the stream is known by its id, and found by reading up to its first packet.
class ProbedStreamReader {
public:
    // NoStream when the stream does not show up in the file.
    MediaError open(const std::string& path, const AVFormatContext& probed, int streamIndex,
                    int timeoutMs = Demuxer::kDefaultTimeoutMs);
    void restartDeadline(int timeoutMs) { m_demuxer.restartDeadline(timeoutMs); }
    // From the key frame at or before `seconds` after the probed file's start.
    MediaError seek(double seconds);
    // The stream's next packet (its alone), its stamps in the probed stream's time base;
    // EndOfStream at the end.
    MediaError process(AVPacket* packet);

private:
    // The reader's stream that is the probed one, or -1 while it has not shown up; the
    // streams that are not it are passed over unread from then on.
    int streamOfTheProbe();

    Demuxer m_demuxer;
    int m_probedIndex = -1;
    int m_id = 0;
    AVRational m_timeBase{1, 1};
    int64_t m_probedStart = 0; // in AV_TIME_BASE
    int m_streamIndex = -1; // in the reader
    unsigned m_streamsLookedAt = 0;
};
