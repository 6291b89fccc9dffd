#pragma once

#include "media/Decoder.h"
#include "media/Demuxer.h"
#include "media/MediaError.h"

extern "C" {
#include <libavutil/rational.h>
}

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

// The source stage of every seek and grab: the pictures of a file's first moving-picture
// stream from a time a user gives on. A user's time counts from the first picture the file
// shows, whatever stamps the file itself carries (in whole frames from the file's start
// when the picture begins a frame or more after the sound), and every frame and packet
// comes out stamped in it.
//
// A seek aims a lead before the time, so that the key frame leading into it is read. When
// it lands where nothing decodes up to the time (no key frame before it, a decoder that
// gives nothing, a first picture after it), the read starts again twice as far before,
// and at last from the file's start: slower, but the right picture. Once the file has shown
// that it marks its key frames, a read decodes nothing before its first key frame, and one
// whose first key frame lies past the time starts again at once: a read that lands too late
// costs little, so the first aims at the time itself (where an index leads to the key frame)
// and the next ones a short lead before it.
class VideoFrameSource {
public:
    // Gets each picture, its pts in the user's time in timeBase(); false ends the read.
    using FrameHandler = std::function<bool(const AVFrame& frame)>;
    // Gets the packets of the file's other streams, their times in the user's time in their
    // own stream's time base; false ends the read.
    using PacketHandler = std::function<bool(const AVPacket& packet)>;

    VideoFrameSource() = default;
    ~VideoFrameSource();
    VideoFrameSource(const VideoFrameSource&) = delete;
    VideoFrameSource& operator=(const VideoFrameSource&) = delete;

    // Opens the file and the decoder of its picture; NoStream when it has none (sound alone,
    // cover art). Every read and seek that follows gets timeoutMs. threadCount as for Decoder.
    MediaError open(const std::string& path, int threadCount = 1, int timeoutMs = Demuxer::kDefaultTimeoutMs);
    // As open(path), with the file `probed` has opened with its streams read: the source
    // takes it once the decoder of its picture opens, and leaves it to `probed` otherwise.
    MediaError open(Demuxer& probed, const std::string& path, int threadCount = 1,
                    int timeoutMs = Demuxer::kDefaultTimeoutMs);
    // Sets the time the read leads to; the pictures before it that lead into it come too.
    void seek(double seconds);
    // As seek(), to the time of a key frame keyFrameAtOrBefore() gave: the read starts right
    // at it, without a lead (and falls back to seek()'s leads should it not lead there).
    void seekToKeyFrame(double seconds);
    // The time of the key frame the file's index leads to for the time, found by a seek and
    // the first key-frame packet after it (not always at or before the time: some indexes
    // keep decoding times); none when the file has none there. A read starts again at the
    // time last sought.
    std::optional<double> keyFrameAtOrBefore(double seconds);
    // Off: the picture's packets are passed over undecoded and no picture comes; the read
    // hands on only the other streams' packets, from where it lands.
    void setPicturesWanted(bool wanted) { m_picturesWanted = wanted; }
    // As Decoder's; for a reader that has fallen behind the time it shows the pictures at.
    void setSkippingFramesNothingRefersTo(bool skipping) { m_skippingAsked = skipping; }
    // On, the frames nothing refers to that lie two frames or more before the time a read
    // leads to are passed over undecoded, and do not come: for a reader that wants only the
    // picture at the time and those after it.
    void setSkippingOnTheWayToTheTime(bool skipping) { m_skippingOnTheWay = skipping; }
    // Reads from the seek until the end of the file, a refusal or a stop, and at the end
    // hands on the pictures the decoder still holds. Damage that ends the file early ends
    // the read there. DecodeFailed: the picture's packets gave no picture at all.
    MediaError process(const FrameHandler& onFrame, const std::atomic<bool>& stop,
                       const PacketHandler& onOtherPacket = {});
    void close();

    // The opened file, for the facts of its streams.
    AVFormatContext& format() const;
    const AVStream& stream() const;
    AVRational timeBase() const { return m_timeBase; }
    // The stream's average rate, else its base rate, else 25.
    AVRational frameRate() const { return m_frameRate; }
    // One frame at frameRate() in timeBase().
    int64_t frameStep() const { return m_frameStep; }
    // A user's time in timeBase().
    int64_t stampOf(double seconds) const;
    // The user's time 0 in seconds after the file's start, as Demuxer::seek counts.
    double originAfterFileStart() const { return m_originAfterFileStart; }

private:
    struct PacketDeleter {
        void operator()(AVPacket* packet) const;
    };
    using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
    struct FrameDeleter {
        void operator()(AVFrame* frame) const;
    };

    // Starts the next read towards the time: the first a lead before it, each following
    // one twice as far, then from the file's start.
    MediaError startRead();
    MediaError readFromTheStart();
    bool takeFrame(const AVFrame& decoded);
    void handOnOther(AVPacket& packet);
    // The read is known to lead to the time: the packets held until now go on.
    bool settle();
    // The read has passed the time by a lead without a picture.
    bool nothingDecodes(const AVPacket& videoPacket) const;
    // Hands the picture's packet to the decoder, unless the read waits for its first key frame.
    void decode(const AVPacket& videoPacket);

    std::string m_path;
    int m_timeoutMs = Demuxer::kDefaultTimeoutMs;
    Demuxer m_demuxer;
    Decoder m_decoder;
    int m_streamIndex = -1;
    AVRational m_timeBase{1, 1};
    AVRational m_frameRate{25, 1};
    int64_t m_frameStep = 1;
    int64_t m_origin = 0; // the user's time 0 in timeBase()
    double m_originAfterFileStart = 0; // seconds, as Demuxer seeks from the file's start
    int64_t m_firstPicture = 0; // in the user's time

    double m_targetSeconds = 0;
    int64_t m_target = 0;
    double m_leadSeconds = 0; // of the next read that starts before the time
    bool m_startTried = false; // this search has tried a seek to the file's start
    bool m_readPending = false; // a seek waits for the next process()
    bool m_movedSinceOpen = false; // the read may have left the file's first byte
    bool m_settled = true; // the read is known to lead to the time
    bool m_picturesWanted = true;
    bool m_restart = false; // the read cannot lead to the time; start another
    bool m_keyFramesMarked = false; // a key frame of the picture was seen marked as one
    bool m_awaitingKeyFrame = false; // the read decodes nothing before its first key frame
    bool m_skippingAsked = false;
    bool m_skippingOnTheWay = false;
    int64_t m_readStart = 0; // where the read began, in the user's time
    int64_t m_lastTime = 0;
    bool m_haveLastTime = false;
    bool m_delivered = false;
    bool m_damaged = false;
    std::vector<PacketPtr> m_heldPackets; // other streams' packets until the read settles

    const Decoder::FrameHandler m_take = [this](const AVFrame& decoded) { return takeFrame(decoded); };
    std::unique_ptr<AVFrame, FrameDeleter> m_frame;
    const FrameHandler* m_onFrame = nullptr;
    const PacketHandler* m_onOtherPacket = nullptr;
    bool m_refused = false;
    MediaError m_error = MediaError::None;
};
