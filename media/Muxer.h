#pragma once

#include "media/MediaError.h"
#include "media/MuxerFile.h"
#include "platform/PendingFile.h"

extern "C" {
#include <libavutil/rational.h>
}

#include <atomic>
#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVPacket;

struct MuxerSettings {
    std::string formatName; // "dvd", "vcd", "svcd", "vob", "mpeg", "avi"
    int packetSizeBytes = 0; // 0: the muxer's own
    int muxRateBitsPerSecond = 0; // 0: the muxer works it out from the streams
    int preloadMicroseconds = -1; // -1: the muxer's own
    int maxDelayMicroseconds = 700000;
};

// The mux stage: encoded packets of several streams into one file, interleaved by time.
// The file is written under a pending name beside the target and renamed over the
// target only once complete and the disk holds it whole (flushed, closed, of the size
// written), so no half-written file ever carries the target's name.
class Muxer {
public:
    Muxer() = default;
    ~Muxer();
    Muxer(const Muxer&) = delete;
    Muxer& operator=(const Muxer&) = delete;

    // Creates the pending file; WriteFailed when it cannot be created.
    MediaError open(const MuxerSettings& settings, const std::string& targetPath);
    // Whether encoders must keep their headers apart (AV_CODEC_FLAG_GLOBAL_HEADER).
    bool wantsGlobalHeader() const;
    // A stream shaped like the opened encoder; its index, or -1.
    int addStream(const AVCodecContext& encoder);
    // Writes the header once every stream was added.
    MediaError begin();
    // Writes one packet stamped in the encoder's timeBase.
    MediaError process(AVPacket& packet, int streamIndex, AVRational timeBase);
    // Completes the file and gives it the target's name once the disk holds it whole.
    MediaError finish();
    // Removes the pending file unless finish() succeeded.
    void close();
    // The system's error number behind the last WriteFailed (a full disk: ENOSPC); 0 when
    // the file itself took every byte. Read from any thread.
    int systemError() const { return m_systemError; }
    // Why the disk refused the last WriteFailed where the error's number hides it (a full
    // fusefat disk, a FAT disk's largest file, a file the disk kept less of and said nothing),
    // judged at the unfinished file; null otherwise. Read from any thread.
    const char* failureWords() const { return m_failureWords; }

private:
    // Notes the error of the file's writes, if any; returns whether there was none.
    bool fileWritten();

    AVFormatContext* m_context = nullptr;
    PendingFile m_pendingFile;
    MuxerFile m_file;
    bool m_headerWritten = false;
    std::atomic<int> m_systemError = 0;
    std::atomic<const char*> m_failureWords = nullptr;
};
