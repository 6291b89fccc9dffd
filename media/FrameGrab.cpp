#include "FrameGrab.h"

#include "Decoder.h"
#include "Demuxer.h"
#include "FrameImage.h"
#include "ImageFile.h"
#include "Scaler.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <memory>

namespace {

struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

MediaError ToImage(const AVFrame& frame, QImage& image)
{
    Scaler scaler;
    MediaError error = scaler.open(frame, frame.width, frame.height, AV_PIX_FMT_RGB24);
    if (error == MediaError::None)
        error = scaler.process(frame);
    if (error == MediaError::None)
        image = CopyRgbFrameToImage(scaler.output());
    return error;
}

} // namespace

int FindGrabbableVideoStream(const Demuxer& demuxer)
{
    const AVFormatContext* context = demuxer.context();
    if (!context)
        return -1;
    for (unsigned index = 0; index < context->nb_streams; ++index) {
        const AVStream* stream = context->streams[index];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO
            && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return static_cast<int>(index);
    }
    return -1;
}

namespace {

// Decodes from the current read position up to the first frame at or after `target`
// (stream time base), keeping it in `latest`: the frame the ffmpeg command gives for -ss.
struct NearestFrameSearch {
    int64_t target = 0;
    int64_t frameStep = 0;               // one frame in stream time base, 0 when unknown
    AVFrame* latest = nullptr;
    bool found = false;
    bool haveLatest = false;
    bool damaged = false;
    int64_t latestTime = AV_NOPTS_VALUE;
    int64_t firstTime = AV_NOPTS_VALUE;  // of the first frame after the seek

    bool take(const AVFrame& decoded)
    {
        int64_t time = decoded.best_effort_timestamp;
        // MPEG program streams stamp only some packets; a frame without a time follows the last.
        if (time == AV_NOPTS_VALUE && latestTime != AV_NOPTS_VALUE && frameStep > 0)
            time = latestTime + frameStep;
        if (firstTime == AV_NOPTS_VALUE)
            firstTime = time;
        found = time == AV_NOPTS_VALUE || time >= target;
        av_frame_unref(latest);
        haveLatest = av_frame_ref(latest, &decoded) >= 0;
        latestTime = time;
        return haveLatest && !found;
    }

    // The first frame came after the target: the read started past the key frame that
    // leads to it (a seek in a file without an index lands on any picture).
    bool startedLate() const { return firstTime != AV_NOPTS_VALUE && firstTime > target; }
};

MediaError Search(Demuxer& demuxer, Decoder& decoder, int streamIndex, NearestFrameSearch& search)
{
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    if (!packet)
        return MediaError::OutOfMemory;
    const Decoder::FrameHandler take = [&search](const AVFrame& decoded) { return search.take(decoded); };
    while (!search.found) {
        if (demuxer.deadlinePassed())
            return MediaError::TimedOut;
        const MediaError read = demuxer.process(packet.get());
        if (read == MediaError::TimedOut)
            return read;
        if (read != MediaError::None) {
            // End of data, or a read error in a damaged file: take what the decoder holds.
            decoder.process(nullptr, take);
            return MediaError::None;
        }
        if (packet->stream_index == streamIndex && decoder.process(packet.get(), take) == MediaError::DecodeFailed)
            search.damaged = true;
        av_packet_unref(packet.get());
    }
    return MediaError::None;
}

} // namespace

MediaError GrabVideoFrame(Demuxer& demuxer, double seconds, QImage& frame, int timeoutMs)
{
    frame = QImage();
    const int streamIndex = FindGrabbableVideoStream(demuxer);
    if (streamIndex < 0)
        return demuxer.context() ? MediaError::None : MediaError::ReadFailed;
    AVFormatContext* context = demuxer.context();
    const AVStream* stream = context->streams[streamIndex];

    Decoder decoder;
    if (const MediaError error = decoder.open(*stream); error != MediaError::None)
        return error;
    std::unique_ptr<AVFrame, FrameDeleter> latest(av_frame_alloc());
    if (!latest)
        return MediaError::OutOfMemory;
    if (seconds < 0)
        seconds = 0;
    const int64_t start = context->start_time == AV_NOPTS_VALUE ? 0 : context->start_time;
    const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;

    demuxer.restartDeadline(timeoutMs);
    NearestFrameSearch search;
    // Each retry starts twice as far before the target, down to the file's start.
    for (double before = 0;; before = before == 0 ? 1 : before * 2) {
        search = NearestFrameSearch();
        search.target = av_rescale_q(start + static_cast<int64_t>(seconds * AV_TIME_BASE), AV_TIME_BASE_Q,
                                     stream->time_base);
        search.frameStep = rate.num > 0 && rate.den > 0 ? av_rescale_q(1, av_inv_q(rate), stream->time_base) : 0;
        search.latest = latest.get();
        const double from = seconds - before > 0 ? seconds - before : 0;
        // A file that cannot seek is read from the start; earlier frames are passed over.
        demuxer.seek(from);
        decoder.flush();
        if (const MediaError error = Search(demuxer, decoder, streamIndex, search); error != MediaError::None)
            return error;
        if (!search.startedLate() || from == 0)
            break;
    }
    if (!search.haveLatest)
        return search.damaged ? MediaError::DecodeFailed : MediaError::None;
    return ToImage(*latest, frame);
}

GrabResult GrabFrameToJpeg(Demuxer& demuxer, const std::string& outputPath, double seconds)
{
    QImage frame;
    if (GrabVideoFrame(demuxer, seconds, frame) != MediaError::None)
        return GrabResult::Failed;
    if (frame.isNull())
        return GrabResult::NoFrame;
    return SaveJpegImage(frame, QString::fromStdString(outputPath)) ? GrabResult::Written : GrabResult::Failed;
}

GrabResult GrabFrameToJpeg(const std::string& sourcePath, const std::string& outputPath, double seconds)
{
    Demuxer demuxer;
    if (demuxer.open(sourcePath) != MediaError::None)
        return GrabResult::Failed;
    return GrabFrameToJpeg(demuxer, outputPath, seconds);
}
