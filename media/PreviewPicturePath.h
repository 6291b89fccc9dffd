#pragma once

#include "media/Demuxer.h"
#include "media/FilterGraph.h"
#include "media/MediaError.h"
#include "media/Scaler.h"
#include "media/VideoFrameSource.h"

extern "C" {
#include <libavutil/rational.h>
}

#include <QImage>

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>

class PreviewTransport;
struct AVFrame;

// The preview's pictures: a thread that reads and decodes them from each seek on through
// VideoFrameSource into a queue, and a thread that shows each when the clock reaches it,
// through the picture chain. Pictures that fall behind the clock give way: one whose time
// has passed is dropped unshown, unless none has been shown for a few frames' time, and
// while behind, the decoder skips the frames nothing refers to until it catches up.
class PreviewPicturePath {
public:
    // The decoded pictures' shape, and the time the read starts at after a seek.
    struct Shape {
        int width = 0;
        int height = 0;
        AVRational pixelAspect{1, 1};
        AVRational frameRate{25, 1};
        double startSeconds = 0;
    };
    // The picture chain in FFmpeg's filter language for frames of that shape ("": none).
    using Chain = std::function<std::string(const Shape&)>;
    // Gets each picture to show at its time, on the showing thread.
    using Handler = std::function<void(QImage& picture, double seconds, int read)>;

    PreviewPicturePath(PreviewTransport& transport, Chain chain, Handler show);
    ~PreviewPicturePath();
    PreviewPicturePath(const PreviewPicturePath&) = delete;
    PreviewPicturePath& operator=(const PreviewPicturePath&) = delete;

    // Takes the file `probed` has opened with its streams read, if it has a moving picture;
    // NoStream when it has none, and `probed` keeps the file.
    MediaError open(Demuxer& probed, const std::string& path);
    AVFormatContext& format() const { return m_source.format(); }
    // The user's time 0 in seconds after the file's start, for the sound to agree with.
    double originSeconds() const { return m_source.originAfterFileStart(); }

    // Reads each read the transport starts; onReadEnd gets a read, on the showing thread, once
    // its last picture is shown or dropped.
    void start(std::function<void(int read)> onReadEnd);
    // After the transport's close.
    void join();

private:
    struct FrameDeleter {
        void operator()(AVFrame* frame) const;
    };
    using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
    struct Queued {
        int read = 0;
        double readSeconds = 0; // where the read started
        double seconds = 0;
        std::size_t bytes = 0;
        FramePtr frame;
    };

    void readLoop();
    bool queuePicture(const AVFrame& frame, int read);
    bool push(Queued picture);
    // True when the time of the read's picture after the one just taken has come, waiting
    // for the read to give it if the one taken is late; false for the read's last.
    bool nextIsDue(int read);
    void showLoop();
    enum class Next { Picture, ReadEnd, Quit };
    // The next picture to show, or the end of the read `picture.read` once all its pictures
    // are taken.
    Next takeNext(Queued& picture);
    // The picture through the chain, opened for its read and shape; null when the chain
    // gives none for it.
    QImage chained(const Queued& picture);
    QImage imageOf(const AVFrame& frame);

    PreviewTransport& m_transport;
    const Chain m_chain;
    const Handler m_show;
    std::function<void(int)> m_onReadEnd;
    std::thread m_readThread;
    std::thread m_showThread;
    std::atomic<bool> m_interrupt{false};
    double m_frameSeconds = 0.04;

    // The read thread's.
    VideoFrameSource m_source;
    int64_t m_targetStamp = 0;
    double m_readSeconds = 0;
    bool m_queuedSinceSeek = false;
    double m_lastPushedSeconds = 0; // of the read's last picture queued
    bool m_skipping = false;
    Queued m_lastBehind; // the last picture dropped behind the clock, queued if it ends the read

    // Under the transport's mutex.
    std::deque<Queued> m_pictures;
    std::size_t m_pictureBytes = 0;
    double m_lastQueuedSeconds = 0;
    int m_endedRead = 0; // the read whose pictures are all queued
    int m_toldEndedRead = 0; // the read whose end the showing thread has told
    double m_lastTakenSeconds = 0; // by the showing thread

    // The showing thread's.
    int m_shownRead = -1; // the read a picture was last shown of
    double m_lastShownSeconds = 0;
    int m_chainRead = -1; // the read the picture chain was set up for
    Scaler m_scaler;
    FilterGraph m_filter;
    bool m_filterOpen = false;
    std::string m_filterDescription;
    // The chain is given the pictures' stamps less the gaps dropped pictures left.
    bool m_chainFed = false; // since the chain opened
    int64_t m_chainShift = 0;
    int64_t m_lastChainedStamp = 0;
    FramePtr m_chainOutput; // the last picture the chain gave for the one it was given
};
