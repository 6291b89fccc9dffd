#pragma once

#include <sys/resource.h>

// Makes every write of this process past sizeBytes fail with EFBIG, as a full disk or a disk's
// largest file does, until the object goes away.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t sizeBytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
};
