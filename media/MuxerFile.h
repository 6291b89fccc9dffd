#pragma once

#include "platform/FileDescriptor.h"

#include <cstdint>
#include <string>

struct AVIOContext;

// The file a muxer writes, through a descriptor of our own: the end of the furthest byte
// written is known, a header patched after a seek back (AVI) counted once, so the file can be
// measured against it; and its close is checked.
class MuxerFile {
public:
    MuxerFile() = default;
    ~MuxerFile();
    MuxerFile(const MuxerFile&) = delete;
    MuxerFile& operator=(const MuxerFile&) = delete;

    // Opens the existing file at path for writing, and the muxer's context over it: 0, or the
    // system's error number.
    int open(const std::string& path);
    AVIOContext* context() const { return m_context; }
    // Flushes the context and closes the file: 0, or the system's error number of the close.
    // A write's error stays in the context's error until then.
    int close();
    // Lets go of the file unchecked.
    void discard();
    // The size of the file as written.
    std::uint64_t writtenBytes() const { return static_cast<std::uint64_t>(m_end); }

private:
    static int Write(void* opaque, uint8_t* bytes, int size);
    static int64_t Seek(void* opaque, int64_t offset, int whence);
    void freeContext();

    FileDescriptor m_file;
    AVIOContext* m_context = nullptr;
    int64_t m_position = 0;
    int64_t m_end = 0;
};
