/*
 * Runs decoded frames through a picture chain and a sound chain and passes what comes out to the
 * next stage. A chain is opened on its stream's first frame and again when a frame no longer fits
 * it, after the old chain is drained. Frames and samples put out are counted, so that a new chain
 * starts at the time the last one reached. With subtitles, a picture is held back until its
 * successor or the stream's end arrives.
 */
#include "workers/transcoder/TitleFilters.h"

#include "media/Encoder.h"
#include "media/SubtitleOverlay.h"

#include <cmath>
#include <utility>

TitleFilters::TitleFilters(const TargetSettings& target, const SourcePicture& source, const OutputPicture& picture,
                           const Encoder* audioEncoder, std::optional<double> endSeconds, BurntSubtitles subtitles,
                           bool flipSource, int scalerThreads)
    : m_target(target)
    , m_source(source)
    , m_picture(picture)
    , m_audioEncoder(audioEncoder)
    , m_endSeconds(endSeconds)
    , m_subtitles(subtitles)
    , m_flipSource(flipSource)
{
    m_video.limitThreads(scalerThreads);
    // The sound chain is light: threads of its own would only wait.
    m_audio.limitThreads(1);
}

// The handler refers to graph and push, so it may be used only during the process call that made
// it. It returns false when memory, the overlay or the next stage fails it; the cause is kept in
// m_handOnError or m_refused, since a bool cannot carry it.
FilterGraph::FrameHandler TitleFilters::handOn(StageItem::Stream stream, const FilterGraph& graph, const Push& push)
{
    return [this, stream, &graph, &push](AVFrame& frame) {
        FramePtr taken(av_frame_alloc());
        if (!taken) {
            m_handOnError = MediaError::OutOfMemory;
            return false;
        }
        av_frame_move_ref(taken.get(), &frame);
        StageItem item{stream, std::move(taken), graph.outputTimeBase(), 0};
        if (stream == StageItem::Stream::Audio) {
            m_audioSamplesOut += item.frame->nb_samples;
            return pushOn(std::move(item), push);
        }
        // Counted before the picture is held, so a chain opened meanwhile starts after the held
        // picture too.
        ++m_videoFramesOut;
        if (!m_subtitles.overlay)
            return pushOn(std::move(item), push);
        // A picture waits for the next: only the stream's end tells the title's last.
        std::optional<StageItem> before = std::exchange(m_heldPicture, std::move(item));
        return !before || burnAndPush(std::move(*before), 0, push);
    };
}

bool TitleFilters::burnAndPush(StageItem picture, int64_t spanMs, const Push& push)
{
    // A pts of 50 at 1/25 s, with the output starting 60 s into the source, asks for the cues at
    // 62000 ms.
    const double sourceSeconds = picture.frame->pts * av_q2d(picture.timeBase) + m_subtitles.sourceStartSeconds;
    m_handOnError = m_subtitles.overlay->process(*picture.frame, std::llround(sourceSeconds * 1000), spanMs);
    return m_handOnError == MediaError::None && pushOn(std::move(picture), push);
}

bool TitleFilters::pushOn(StageItem item, const Push& push)
{
    if (push(std::move(item)))
        return true;
    m_refused = true;
    return false;
}

MediaError TitleFilters::process(StageItem& item, const Push& push)
{
    // A refusal is no error: later items are dropped quietly, and the caller learns the reason
    // from its own push.
    if (m_refused)
        return MediaError::None;
    const MediaError error
        = item.stream == StageItem::Stream::Video ? processVideo(item, push) : processAudio(item, push);
    // The handler's own error goes first, as it says why the chain was stopped.
    return m_handOnError != MediaError::None ? m_handOnError : error;
}

MediaError TitleFilters::processVideo(StageItem& item, const Push& push)
{
    const FilterGraph::FrameHandler handler = handOn(StageItem::Stream::Video, m_video, push);
    if (!item.frame) {
        const MediaError error = m_videoOpen ? m_video.finish(item.endTime, handler) : MediaError::None;
        if (error != MediaError::None || m_refused || !m_heldPicture)
            return error;
        // The last picture shows for one frame's time of the output.
        const int64_t spanMs
            = m_subtitles.lastPictureEndsTitle ? std::llround(1000 * av_q2d(av_inv_q(m_target.frameRate))) : 0;
        // Taken only after the drain above, which may have handed on the picture held before and
        // left a later one in its place.
        StageItem last = std::move(*m_heldPicture);
        m_heldPicture.reset();
        burnAndPush(std::move(last), spanMs, push);
        return MediaError::None;
    }
    const AVFrame& frame = *item.frame;
    if (!m_video.accepts(frame)) {
        // The old chain ends at the new frame's time. It has to be drained before the start of the
        // new chain is worked out from the frames put out.
        if (m_videoOpen)
            if (const MediaError error = m_video.finish(frame.pts, handler); error != MediaError::None || m_refused)
                return error;
        const SourcePicture shape{frame.width, frame.height,
                                  frame.sample_aspect_ratio.num > 0 ? frame.sample_aspect_ratio : m_source.pixelAspect,
                                  m_source.frameRate};
        OutputPicture picture = m_picture;
        // A picture of another size than planned goes into the output picture already chosen.
        if (shape.width != m_source.width || shape.height != m_source.height) {
            TargetSettings fitted = m_target;
            fitted.resize = true;
            fitted.frameSize = {m_picture.width, m_picture.height};
            fitted.pixelAspect = m_picture.pixelAspect;
            picture = PlanOutputPicture(fitted, shape);
        }
        // 250 frames out at 25 a second make the new chain start at 10 s.
        const double startSeconds = m_videoFramesOut * av_q2d(av_inv_q(m_target.frameRate));
        const std::string description = std::string(m_flipSource ? "vflip," : "")
            + VideoFilterDescription(m_target, shape, picture, startSeconds);
        if (const MediaError error = m_video.open(frame, item.timeBase, description); error != MediaError::None)
            return error;
        m_videoOpen = true;
    }
    return m_video.process(frame, handler);
}

MediaError TitleFilters::processAudio(StageItem& item, const Push& push)
{
    if (!m_audioEncoder)
        return MediaError::None;
    const FilterGraph::FrameHandler handler = handOn(StageItem::Stream::Audio, m_audio, push);
    if (!item.frame)
        return m_audioOpen ? m_audio.finish(item.endTime, handler) : MediaError::None;
    const AVFrame& frame = *item.frame;
    if (!m_audio.accepts(frame)) {
        if (m_audioOpen)
            if (const MediaError error = m_audio.finish(frame.pts, handler); error != MediaError::None || m_refused)
                return error;
        // 96000 samples out at 48000 Hz make the new chain start at 2 s; the count is complete
        // only after the finish above.
        const double startSeconds = double(m_audioSamplesOut) / m_target.sampleRateHz;
        const std::string description = AudioFilterDescription(m_target, *m_audioEncoder, m_endSeconds, startSeconds);
        if (const MediaError error = m_audio.open(frame, item.timeBase, description, m_audioEncoder->frameSamples());
            error != MediaError::None)
            return error;
        m_audioOpen = true;
    }
    return m_audio.process(frame, handler);
}
