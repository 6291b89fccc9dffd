/*
 * Writes encoded packets into a container file that gets its final name only at the end. The order
 * is open, addStream for each encoder, begin, process for each packet, then finish;
 * m_headerWritten refuses calls out of turn. Bytes go from libavformat through m_file into the
 * file m_pendingFile created. Failures leave their system number and words in two atomics, which
 * close() keeps and the next open() clears.
 */
#include "media/Muxer.h"

#include "platform/DiskFull.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
}

#include <cstring>

namespace {

// The encoder's buffer size and rates reach the muxer this way, as the ffmpeg command
// passes them: program stream muxers size their buffers from them.
bool CopyCodedSideData(const AVCodecContext& encoder, AVStream& stream)
{
    for (int index = 0; index < encoder.nb_coded_side_data; ++index) {
        const AVPacketSideData& data = encoder.coded_side_data[index];
        // The stream owns this copy, so the encoder may be freed before the muxer.
        uint8_t* copy = av_stream_new_side_data(&stream, data.type, data.size);
        if (!copy)
            return false;
        std::memcpy(copy, data.data, data.size);
    }
    return true;
}

// FFmpeg gives the error of a failed system call as AVERROR(errno); its own codes are far
// beyond the system's, which end at 4095.
int SystemErrorOf(int result)
{
    // AVERROR(ENOSPC) gives ENOSPC back; AVERROR_EOF, a tag far below -4096, gives 0.
    return result < 0 && result > -4096 ? AVUNERROR(result) : 0;
}

// The folder a file is written into.
std::string FolderOf(const std::string& path)
{
    const std::size_t separator = path.rfind('/');
    // "out.avi" gives ".", "/out.avi" gives "/" and "/a/out.avi" gives "/a". Without the middle
    // case a file in the root would give an empty folder.
    return separator == std::string::npos ? "." : separator == 0 ? "/" : path.substr(0, separator);
}

} // namespace

Muxer::~Muxer()
{
    close();
}

MediaError Muxer::open(const MuxerSettings& settings, const std::string& targetPath)
{
    close();
    m_systemError = 0;
    m_failureWords = nullptr;
    if (avformat_alloc_output_context2(&m_context, nullptr, settings.formatName.c_str(), nullptr) < 0 || !m_context)
        return MediaError::WriteFailed;
    if (!m_pendingFile.Create(targetPath)) {
        m_systemError = m_pendingFile.error();
        // Judged at the folder, as there is no pending file to judge at.
        m_failureWords = JudgeWriteFailureAt(m_systemError, FolderOf(targetPath)).wordsBeyondTheNumber();
        close();
        return MediaError::WriteFailed;
    }
    if (const int error = m_file.open(m_pendingFile.path())) {
        m_systemError = error;
        m_failureWords = JudgeWriteFailureAt(m_systemError, FolderOf(targetPath)).wordsBeyondTheNumber();
        close();
        return MediaError::WriteFailed;
    }
    m_context->pb = m_file.context();
    // Tells libavformat that pb belongs to the caller, so it neither opens nor closes it.
    m_context->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (settings.packetSizeBytes > 0)
        m_context->packet_size = static_cast<unsigned>(settings.packetSizeBytes);
    m_context->max_delay = settings.maxDelayMicroseconds;
    AVDictionary* options = nullptr;
    if (settings.muxRateBitsPerSecond > 0)
        av_dict_set_int(&options, "muxrate", settings.muxRateBitsPerSecond, 0);
    if (settings.preloadMicroseconds >= 0)
        av_dict_set_int(&options, "preload", settings.preloadMicroseconds, 0);
    // Options the muxer knows are taken out of the dictionary and the unknown ones stay. A
    // leftover means the format has no such setting, and open fails rather than ignore it.
    const int set = av_opt_set_dict(m_context->priv_data, &options);
    const bool allTaken = av_dict_count(options) == 0;
    av_dict_free(&options);
    if (set < 0 || !allTaken) {
        close();
        return MediaError::WriteFailed;
    }
    return MediaError::None;
}

bool Muxer::wantsGlobalHeader() const
{
    return m_context && (m_context->oformat->flags & AVFMT_GLOBALHEADER);
}

int Muxer::addStream(const AVCodecContext& encoder)
{
    if (!m_context || m_headerWritten)
        return -1;
    AVStream* stream = avformat_new_stream(m_context, nullptr);
    if (!stream || avcodec_parameters_from_context(stream->codecpar, &encoder) < 0
        || !CopyCodedSideData(encoder, *stream))
        return -1;
    // A hint the muxer may follow; AVI counts its frames in it.
    stream->time_base = encoder.time_base;
    if (encoder.codec_type == AVMEDIA_TYPE_VIDEO) {
        stream->avg_frame_rate = encoder.framerate;
        stream->sample_aspect_ratio = encoder.sample_aspect_ratio;
    }
    return stream->index;
}

MediaError Muxer::begin()
{
    // After a failure m_headerWritten stays false, so process() and finish() refuse as well.
    if (!m_context || m_headerWritten || avformat_write_header(m_context, nullptr) < 0) {
        if (m_context)
            fileWritten();
        return MediaError::WriteFailed;
    }
    m_headerWritten = true;
    return MediaError::None;
}

MediaError Muxer::process(AVPacket& packet, int streamIndex, AVRational timeBase)
{
    // m_headerWritten is true only while there is a context, so it must be tested before
    // nb_streams is read.
    if (!m_headerWritten || streamIndex < 0 || streamIndex >= static_cast<int>(m_context->nb_streams))
        return MediaError::WriteFailed;
    packet.stream_index = streamIndex;
    // Writing the header may change a stream's time base, so it is read here and not remembered
    // from addStream(). A time of 50 in 1/25 becomes 180000 in 1/90000.
    av_packet_rescale_ts(&packet, timeBase, m_context->streams[streamIndex]->time_base);
    // Takes over the packet's data and leaves the packet blank, even on failure. Packets are held
    // back for interleaving, so an error here may belong to an earlier one.
    if (av_interleaved_write_frame(m_context, &packet) < 0) {
        fileWritten();
        return MediaError::WriteFailed;
    }
    return MediaError::None;
}

MediaError Muxer::finish()
{
    if (!m_headerWritten)
        return MediaError::WriteFailed;
    // Also writes the packets still held for interleaving.
    const bool trailerWritten = av_write_trailer(m_context) >= 0;
    m_headerWritten = false;
    // The last buffered bytes must go out before fileWritten() looks, or their error would be
    // missed. Both must come before m_file.close(), which frees the context that holds the error.
    avio_flush(m_context->pb);
    const bool flushed = fileWritten();
    m_context->pb = nullptr;
    // A close that fails may have lost written bytes.
    const int closed = m_file.close();
    // An earlier write error is kept in preference to the close's own.
    if (flushed && closed != 0) {
        m_systemError = closed;
        m_failureWords = JudgeWriteFailureAt(m_systemError, m_pendingFile.path()).wordsBeyondTheNumber();
    }
    if (!trailerWritten || !flushed || closed != 0)
        return MediaError::WriteFailed;
    // writtenBytes() still holds after the close. Returns above this line leave the pending file
    // in place until close() or the destructor discards it.
    if (!m_pendingFile.Commit(WholeSize::Exactly(m_file.writtenBytes()))) {
        m_systemError = m_pendingFile.error();
        m_failureWords = m_pendingFile.refusal()->wordsBeyondTheNumber();
        return MediaError::WriteFailed;
    }
    return MediaError::None;
}

bool Muxer::fileWritten()
{
    // The context keeps its first failure as a negative code, so an error from an earlier write is
    // still found here. Without pb there is nothing to report.
    const int error = m_context->pb ? m_context->pb->error : 0;
    if (error < 0) {
        m_systemError = SystemErrorOf(error);
        m_failureWords = JudgeWriteFailureAt(m_systemError, m_pendingFile.path()).wordsBeyondTheNumber();
    }
    return error >= 0;
}

void Muxer::close()
{
    if (m_context) {
        // The I/O context belongs to m_file, which frees it in discard() below.
        m_context->pb = nullptr;
        avformat_free_context(m_context);
        m_context = nullptr;
    }
    m_file.discard();
    m_pendingFile.Discard();
    m_headerWritten = false;
}
