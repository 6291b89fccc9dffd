/*
 * Gives libavformat a buffered output context whose writes and seeks land in a file descriptor
 * held here. The context calls Write and Seek with this object as opaque. They keep m_position,
 * where the next byte goes, and m_end, the furthest byte written. close() flushes and reports the
 * close's error, while discard() drops what is still buffered.
 */
#include "media/MuxerFile.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {

// As FFmpeg's own file output writes.
constexpr int kBufferBytes = 32768;

} // namespace

MuxerFile::~MuxerFile()
{
    discard();
}

int MuxerFile::open(const std::string& path)
{
    discard();
    // Without O_CREAT a missing file is an error, so the caller must have created it.
    m_file.reset(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
    if (!m_file.isOpen())
        return errno;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
    if (buffer)
        m_context = avio_alloc_context(buffer, kBufferBytes, 1, this, nullptr, Write, Seek);
    if (!m_context) {
        // Reached when either allocation failed; av_free takes the null buffer of the first case.
        av_free(buffer);
        m_file.reset();
        return ENOMEM;
    }
    m_position = m_end = 0;
    return 0;
}

int MuxerFile::Write(void* opaque, uint8_t* bytes, int size)
{
    auto& file = *static_cast<MuxerFile*>(opaque);
    // pwrite may take only part of the bytes, so the loop goes on from done. m_position moves only
    // once the whole piece is written.
    for (int done = 0; done < size;) {
        const ssize_t written = pwrite(file.m_file.get(), bytes + done, static_cast<size_t>(size - done),
                                       static_cast<off_t>(file.m_position + done));
        if (written < 0 && errno == EINTR)
            continue;
        // A write that takes nothing and tells nothing is a full disk.
        if (written <= 0)
            return AVERROR(written < 0 ? errno : ENOSPC);
        done += static_cast<int>(written);
    }
    file.m_position += size;
    // After 1000 bytes, a seek to 4 and a 4-byte patch leave m_position at 8 and m_end at 1000.
    file.m_end = std::max(file.m_end, file.m_position);
    return size;
}

int64_t MuxerFile::Seek(void* opaque, int64_t offset, int whence)
{
    auto& file = *static_cast<MuxerFile*>(opaque);
    switch (whence & ~AVSEEK_FORCE) {
    // A question for the size, not a move: m_position stays.
    case AVSEEK_SIZE:
        return file.m_end;
    case SEEK_SET:
        break;
    case SEEK_CUR:
        offset += file.m_position;
        break;
    case SEEK_END:
        offset += file.m_end;
        break;
    default:
        return AVERROR(EINVAL);
    }
    if (offset < 0)
        return AVERROR(EINVAL);
    // A position past the end is allowed; m_end grows only when bytes are written there.
    file.m_position = offset;
    return offset;
}

int MuxerFile::close()
{
    if (m_context)
        avio_flush(m_context);
    freeContext();
    return !m_file.isOpen() || m_file.close() ? 0 : errno;
}

void MuxerFile::discard()
{
    freeContext();
    m_file.reset();
}

void MuxerFile::freeContext()
{
    if (m_context) {
        // Freeing the context does not free its buffer. The buffer is reached through the context
        // because FFmpeg may have replaced the one given in open().
        av_freep(&m_context->buffer);
        avio_context_free(&m_context);
    }
}
