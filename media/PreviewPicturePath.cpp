#include "media/PreviewPicturePath.h"

#include "media/FrameImage.h"
#include "media/PlaybackClock.h"
#include "media/PreviewTransport.h"
#include "platform/CoreWait.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
}

#include <algorithm>
#include <cmath>

namespace {

// The read stays this far ahead of the clock, and holds no more than this many bytes of
// pictures.
constexpr double kReadAheadSeconds = 1.0;
constexpr std::size_t kMostPictureBytes = 128u << 20;
// A late picture is dropped only while one no further back than this came before it: a
// machine too slow for the file still shows its pictures now and then, however late.
constexpr double kLongestUnshownSeconds = 0.2;

std::size_t FrameBytes(const AVFrame& frame)
{
    const int bytes = av_image_get_buffer_size(static_cast<AVPixelFormat>(frame.format), frame.width, frame.height, 1);
    return bytes > 0 ? std::size_t(bytes) : 0;
}

} // namespace

void PreviewPicturePath::FrameDeleter::operator()(AVFrame* frame) const
{
    av_frame_free(&frame);
}

PreviewPicturePath::PreviewPicturePath(PreviewTransport& transport, Chain chain, Handler show)
    : m_transport(transport)
    , m_chain(std::move(chain))
    , m_show(std::move(show))
{
}

PreviewPicturePath::~PreviewPicturePath()
{
    join();
}

MediaError PreviewPicturePath::open(Demuxer& probed, const std::string& path)
{
    const MediaError opened = m_source.open(probed, path, Decoder::kThreadsByPictureWeight);
    if (opened == MediaError::None)
        m_frameSeconds = av_q2d(av_inv_q(m_source.frameRate()));
    // Only the picture at a seek's time and those after it are shown.
    m_source.setSkippingOnTheWayToTheTime(true);
    return opened;
}

void PreviewPicturePath::start(std::function<void(int read)> onReadEnd)
{
    m_onReadEnd = std::move(onReadEnd);
    m_transport.addInterrupt(m_interrupt);
    m_readThread = std::thread([this] { readLoop(); });
    m_showThread = std::thread([this] { showLoop(); });
}

void PreviewPicturePath::join()
{
    if (m_readThread.joinable())
        m_readThread.join();
    if (m_showThread.joinable())
        m_showThread.join();
}

void PreviewPicturePath::readLoop()
{
    m_transport.clock().setPictureThread(CoreWait::CurrentThreadId());
    int read = 0;
    while (m_transport.waitForRead(read, read, m_readSeconds, m_interrupt)) {
        // The pictures of the read before are freed after the lock, which the sound shares.
        std::deque<Queued> older;
        {
            const std::lock_guard lock(m_transport.mutex());
            std::swap(older, m_pictures);
            m_pictureBytes = 0;
        }
        older.clear();
        m_source.seek(m_readSeconds);
        m_targetStamp = m_source.stampOf(m_readSeconds);
        m_queuedSinceSeek = false;
        m_skipping = false;
        m_lastBehind = {};
        m_source.setSkippingFramesNothingRefersTo(false);
        m_source.process([&](const AVFrame& frame) { return queuePicture(frame, read); }, m_interrupt);
        if (m_interrupt)
            continue;
        // The file's last picture is shown, however late.
        if (m_lastBehind.frame && !push(std::move(m_lastBehind)))
            continue;
        {
            const std::lock_guard lock(m_transport.mutex());
            m_endedRead = read;
        }
        m_transport.wakeAll();
    }
}

bool PreviewPicturePath::queuePicture(const AVFrame& frame, int read)
{
    if (frame.pts < m_targetStamp)
        return !m_interrupt;
    const double seconds = double(frame.pts) * av_q2d(m_source.timeBase());
    // Behind the clock: the picture is dropped, unless the last one queued is a few frames
    // back, and the frames nothing refers to are not decoded until the pictures catch up.
    const bool behind = m_queuedSinceSeek && seconds + m_frameSeconds < m_transport.clock().seconds();
    if (behind != m_skipping) {
        m_skipping = behind;
        m_source.setSkippingFramesNothingRefersTo(behind);
    }
    Queued picture{read, m_readSeconds, seconds, FrameBytes(frame), FramePtr(av_frame_clone(&frame))};
    if (!picture.frame)
        return !m_interrupt;
    if (behind && seconds < m_lastPushedSeconds + kLongestUnshownSeconds) {
        m_lastBehind = std::move(picture);
        return !m_interrupt;
    }
    m_lastBehind = {};
    return push(std::move(picture));
}

bool PreviewPicturePath::push(Queued picture)
{
    const int read = picture.read;
    std::unique_lock lock(m_transport.mutex());
    for (;;) {
        if (!m_transport.isCurrentLocked(read))
            return false;
        const bool ahead = !m_pictures.empty()
            && (m_lastQueuedSeconds - m_transport.clock().seconds() >= kReadAheadSeconds
                || m_pictureBytes >= kMostPictureBytes);
        if (!ahead)
            break;
        m_transport.waitAWhile(lock);
    }
    m_queuedSinceSeek = true;
    m_lastPushedSeconds = picture.seconds;
    m_pictureBytes += picture.bytes;
    m_lastQueuedSeconds = picture.seconds;
    m_pictures.push_back(std::move(picture));
    m_transport.wakeAll();
    return true;
}

PreviewPicturePath::Next PreviewPicturePath::takeNext(Queued& picture)
{
    // The picture before, if it went unshown, is freed before the lock, which the sound shares.
    picture.frame.reset();
    std::unique_lock lock(m_transport.mutex());
    for (;;) {
        if (m_transport.quittingLocked())
            return Next::Quit;
        if (!m_pictures.empty())
            break;
        // The read's last picture is shown or dropped: its end is told after it, never
        // while a picture of it may still come.
        if (m_endedRead != m_toldEndedRead) {
            m_toldEndedRead = m_endedRead;
            picture.read = m_endedRead;
            return Next::ReadEnd;
        }
        m_transport.waitAWhile(lock);
    }
    picture = std::move(m_pictures.front());
    m_pictures.pop_front();
    m_lastTakenSeconds = picture.seconds;
    m_pictureBytes -= picture.bytes;
    m_transport.wakeAll();
    return Next::Picture;
}

bool PreviewPicturePath::nextIsDue(int read)
{
    std::unique_lock lock(m_transport.mutex());
    for (;;) {
        if (!m_transport.isCurrentLocked(read))
            return true;
        const double now = m_transport.clock().seconds();
        if (!m_pictures.empty())
            return now >= m_pictures.front().seconds;
        // Not late, or the read's last picture.
        if (now < m_lastTakenSeconds + m_frameSeconds || m_endedRead == read)
            return false;
        m_transport.waitAWhile(lock);
    }
}

void PreviewPicturePath::showLoop()
{
    Queued picture;
    for (Next next; (next = takeNext(picture)) != Next::Quit;) {
        const int read = picture.read;
        if (next == Next::ReadEnd) {
            m_onReadEnd(read);
            continue;
        }
        if (!m_transport.isCurrent(read))
            continue;
        // The first picture after a seek shows at once, paused too; a later one at its time,
        // unless the next one's time has come meanwhile and the last shown is only a few
        // frames back.
        if (read == m_shownRead) {
            if (!m_transport.waitForClock(picture.seconds, read))
                continue;
            if (picture.seconds < m_lastShownSeconds + kLongestUnshownSeconds && nextIsDue(read))
                continue;
        }
        QImage image = chained(picture);
        picture.frame.reset();
        if (image.isNull())
            continue;
        m_show(image, picture.seconds, read);
        m_shownRead = read;
        m_lastShownSeconds = picture.seconds;
    }
}

QImage PreviewPicturePath::chained(const Queued& picture)
{
    const AVFrame& frame = *picture.frame;
    if (picture.read != m_chainRead || !m_filterOpen || !m_filter.accepts(frame)) {
        // A chain with a frame rate would fill the jump with copies: each read gets its own.
        m_chainRead = picture.read;
        const AVRational pixelAspect = frame.sample_aspect_ratio.num > 0 ? frame.sample_aspect_ratio : AVRational{1, 1};
        const Shape shape{frame.width, frame.height, pixelAspect, m_source.frameRate(), picture.readSeconds};
        m_filterDescription = m_chain ? m_chain(shape) : std::string();
        m_filter.close();
        m_filterOpen = m_filterDescription.empty()
            || m_filter.open(frame, m_source.timeBase(), m_filterDescription) == MediaError::None;
        m_chainFed = false;
        m_chainShift = 0;
    }
    if (!m_filterOpen)
        return {};
    if (m_filterDescription.empty())
        return imageOf(frame);
    // Pictures dropped before the chain leave a gap, which a frame rate would fill with copies
    // of the picture before it, each filtered and none shown: the chain is given the stamps
    // with the gaps taken out, and the picture after a gap follows the one before.
    const int64_t frameStamps = std::max<int64_t>(std::llround(m_frameSeconds / av_q2d(m_source.timeBase())), 1);
    const bool gap = m_chainFed && frame.pts - m_chainShift > m_lastChainedStamp + frameStamps * 3 / 2;
    if (gap)
        m_chainShift = frame.pts - (m_lastChainedStamp + frameStamps);
    const FramePtr given(av_frame_clone(&frame));
    if (!given || (!m_chainOutput && !(m_chainOutput = FramePtr(av_frame_alloc()))))
        return {};
    given->pts = frame.pts - m_chainShift;
    const bool first = !m_chainFed;
    m_chainFed = true;
    m_lastChainedStamp = given->pts;
    // Of what the chain gives for a picture (a frame rate may give it more than once), only
    // the last is converted: it is the one shown.
    const FilterGraph::FrameHandler keepLast = [this](AVFrame& out) {
        av_frame_unref(m_chainOutput.get());
        av_frame_move_ref(m_chainOutput.get(), &out);
        return true;
    };
    m_filter.process(*given, keepLast);
    if (first || gap) {
        // A frame rate gives a picture once it sees the next: a copy a frame later makes it
        // give a read's first picture, or the picture after a gap, at once (not nothing, or
        // the one before); the next picture replaces the copy.
        given->pts += frameStamps;
        m_filter.process(*given, keepLast);
    }
    QImage image;
    if (m_chainOutput->buf[0])
        image = imageOf(*m_chainOutput);
    av_frame_unref(m_chainOutput.get());
    return image;
}

QImage PreviewPicturePath::imageOf(const AVFrame& frame)
{
    if (m_scaler.process(frame) != MediaError::None
        && (m_scaler.open(frame, frame.width, frame.height, AV_PIX_FMT_RGB24) != MediaError::None
            || m_scaler.process(frame) != MediaError::None))
        return {};
    return CopyRgbFrameToImage(m_scaler.output());
}
