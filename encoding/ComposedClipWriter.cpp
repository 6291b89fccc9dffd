/*
 * Encodes pictures composed in memory, and their sound, into one target file. open() settles the
 * geometry and opens the writer; each picture then runs from QImage through an AVFrame and the
 * filter chain to the writer, while sound goes to the writer directly. A failure is kept in
 * m_failure and stops further pictures and sound until finish() or close(). finish() flushes the
 * chain, completes the file and resets the object for another open().
 */
#include "encoding/ComposedClipWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

namespace {

// Start times reach the filter chain in this unit; a picture shown for 1/25 s spans 400000 ticks.
constexpr AVRational kTickTimeBase{1, static_cast<int>(ComposedClipWriter::kTicksPerSecond)};
// Below this the record holds no size of its own.
constexpr int kSmallestPicture = 16;

// Composed pictures are whole frames: they fill the target frame as they are.
TargetSettings WholeFrameTarget(const TargetSettings& target)
{
    // Works on a copy, so the caller's target is unchanged. With stretch set, PlanOutputPicture
    // leaves out the black borders.
    TargetSettings whole = target;
    whole.stretch = true;
    return whole;
}

} // namespace

QSize ComposedClipWriter::PictureSize(const TargetSettings& target, int recordWidth, int recordHeight)
{
    SourcePicture source;
    source.width = recordWidth;
    source.height = recordHeight;
    // Applies only to targets that keep the source's size: a record of 0 by 0 would give no usable
    // picture, so the standard's default size stands in, if there is a standard.
    if (!target.resize && (recordWidth < kSmallestPicture || recordHeight < kSmallestPicture) && target.standard) {
        source.width = target.standard->defaultSize.width;
        source.height = target.standard->defaultSize.height;
    }
    const OutputPicture picture = PlanOutputPicture(WholeFrameTarget(target), source);
    return QSize(picture.width, picture.height);
}

MediaError ComposedClipWriter::open(const TargetSettings& target, QSize pictureSize, int audioChannels,
                                    const std::string& outputPath)
{
    // Drops a file still in progress, so open() can be called again at any time.
    close();
    if (pictureSize.isEmpty())
        return MediaError::NoEncoder;
    m_target = WholeFrameTarget(target);
    m_source.width = pictureSize.width();
    m_source.height = pictureSize.height();
    // Planned before the writer opens, because the encoder is set up from this picture and the
    // filter chain must later deliver exactly its size.
    m_picture = PlanOutputPicture(m_target, m_source);
    // The picture is drawn in the target's own pixels, whatever their shape.
    m_source.pixelAspect = m_picture.pixelAspect;
    if (const MediaError error = m_writer.open(m_target, m_picture, audioChannels, outputPath);
        error != MediaError::None)
        return error;
    // Set only after the writer has opened; until then the other calls answer WriteFailed.
    m_open = true;
    return MediaError::None;
}

MediaError ComposedClipWriter::openFilter()
{
    // The sample carries no pixels. It only tells the chain the size, format and pixel shape of
    // the frames to come, and it is freed whether or not the chain opens.
    AVFrame* sample = av_frame_alloc();
    if (!sample)
        return MediaError::OutOfMemory;
    sample->width = m_source.width;
    sample->height = m_source.height;
    sample->format = AV_PIX_FMT_RGB32;
    sample->sample_aspect_ratio = m_source.pixelAspect;
    const MediaError opened
        = m_filter.open(*sample, kTickTimeBase, VideoFilterDescription(m_target, m_source, m_picture));
    av_frame_free(&sample);
    // Doubles as the sign that a picture has arrived, which finish() and hasPictures() rely on.
    m_filterOpen = opened == MediaError::None;
    return opened;
}

MediaError ComposedClipWriter::addPicture(const QImage& picture, int64_t startTicks)
{
    if (!m_open)
        return MediaError::WriteFailed;
    if (m_failure != MediaError::None)
        return m_failure;
    if (picture.isNull())
        return m_failure = MediaError::FilterFailed;
    // The chain is built with the first picture, so a file that never gets one can be recognised
    // in finish().
    if (!m_filterOpen && (m_failure = openFilter()) != MediaError::None)
        return m_failure;
    // QImage's RGB32 is FFmpeg's RGB32: 0xAARRGGBB words in the machine's byte order.
    QImage shaped = picture.convertToFormat(QImage::Format_RGB32);
    if (shaped.width() != m_source.width || shaped.height() != m_source.height)
        shaped = shaped.scaled(m_source.width, m_source.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    // The frame only borrows the pixels of shaped, which must therefore live until process()
    // returns.
    AVFrame* frame = av_frame_alloc();
    if (!frame)
        return m_failure = MediaError::OutOfMemory;
    frame->width = shaped.width();
    frame->height = shaped.height();
    frame->format = AV_PIX_FMT_RGB32;
    frame->sample_aspect_ratio = m_source.pixelAspect;
    // The chain copies the pixels, since the frame does not own them.
    frame->data[0] = const_cast<uint8_t*>(shaped.constBits());
    frame->linesize[0] = static_cast<int>(shaped.bytesPerLine());
    frame->pts = startTicks;
    const AVRational outputTimeBase = m_filter.outputTimeBase();
    // One picture may yield several frames or none, depending on the target's frame rate.
    // Returning false from the callback stops the chain after a write error.
    const MediaError filtered = m_filter.process(*frame, [this, outputTimeBase](AVFrame& out) {
        return (m_failure = m_writer.writeVideo(out, outputTimeBase)) == MediaError::None;
    });
    av_frame_free(&frame);
    // A write error was stored by the callback and is the real cause, so the chain's own result
    // counts only when there is none.
    if (m_failure == MediaError::None && filtered != MediaError::None)
        m_failure = filtered;
    return m_failure;
}

MediaError ComposedClipWriter::addSound(AVFrame& frame)
{
    if (!m_open || !m_writer.hasAudio())
        return MediaError::WriteFailed;
    // The encoder reads the samples as its own format says, whatever the frame holds.
    const Encoder& encoder = m_writer.audioEncoder();
    if (frame.format != encoder.sampleFormat()
        || frame.ch_layout.nb_channels != encoder.context()->ch_layout.nb_channels
        || frame.sample_rate != encoder.context()->sample_rate)
        return m_failure = MediaError::EncodeFailed;
    if (m_failure == MediaError::None)
        m_failure = m_writer.writeAudio(frame, AVRational{1, frame.sample_rate});
    return m_failure;
}

MediaError ComposedClipWriter::finish(int64_t endTicks)
{
    if (!m_open)
        return MediaError::WriteFailed;
    MediaError result = m_failure;
    // A file needs at least one picture.
    if (!m_filterOpen) {
        close();
        return result != MediaError::None ? result : MediaError::EncodeFailed;
    }
    // After a failure midway, what was written is still completed before the failure
    // is reported.
    const AVRational outputTimeBase = m_filter.outputTimeBase();
    MediaError written = MediaError::None;
    // endTicks gives the last picture its length, since no later picture does. The write error is
    // kept in a local variable so that it cannot replace an earlier m_failure.
    const MediaError filtered = m_filter.finish(endTicks, [this, outputTimeBase, &written](AVFrame& out) {
        written = m_writer.writeVideo(out, outputTimeBase);
        return written == MediaError::None;
    });
    // The earliest cause wins: first a failure from before finish(), then a write error, then the
    // chain's own.
    if (result == MediaError::None)
        result = written != MediaError::None ? written : filtered;
    const MediaError finished = m_writer.finish();
    if (finished != MediaError::None)
        m_writer.complete();
    if (result == MediaError::None)
        result = finished;
    // close() clears m_failure, which is why the result is held in a local variable.
    close();
    return result;
}

void ComposedClipWriter::close()
{
    m_writer.close();
    m_filter.close();
    m_filterOpen = false;
    m_open = false;
    m_failure = MediaError::None;
}
