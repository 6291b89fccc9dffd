/*
 * Measures how long an MPEG program stream plays without decoding it. It reads up to 1 MiB from
 * each end of the file, collects the video time stamps found there and subtracts the earliest of
 * the head from the latest of the tail.
 */
#include "workers/authoring/MpegVideoLength.h"

#include "platform/FileDescriptor.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Enough of each end for hundreds of video packets.
constexpr off_t kScanBytes = 1 << 20;
// Presentation time stamps tick at 90 kHz.
constexpr double kClockHz = 90000.0;

std::vector<std::uint8_t> ReadAt(int descriptor, off_t offset, off_t size)
{
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::size_t total = 0;
    while (total < bytes.size()) {
        // pread may deliver less than asked, so it is repeated until the range is full; the end of
        // the file or an error leaves a shorter result.
        const ssize_t count = pread(descriptor, bytes.data() + total, bytes.size() - total, offset + off_t(total));
        if (count <= 0)
            break;
        total += static_cast<std::size_t>(count);
    }
    bytes.resize(total);
    return bytes;
}

// Presentation time stamps of the video PES packets (stream ids 0xE0 to 0xEF) in the bytes.
std::vector<std::int64_t> VideoTimeStamps(const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::int64_t> stamps;
    // 00 00 01 Ex, length (2), flags (2), header length (1), PTS (5).
    for (std::size_t at = 0; at + 14 <= bytes.size(); ++at) {
        // The loop bound keeps all 14 bytes up to p[13] inside the buffer.
        const std::uint8_t* p = bytes.data() + at;
        if (p[0] != 0 || p[1] != 0 || p[2] != 1 || (p[3] & 0xF0) != 0xE0)
            continue;
        // MPEG-2 PES header ('10' marker) carrying a PTS whose marker bits are set.
        if ((p[6] & 0xC0) != 0x80 || (p[7] & 0x80) == 0 || p[8] < 5 || (p[9] & 0x01) == 0 || (p[11] & 0x01) == 0
            || (p[13] & 0x01) == 0)
            continue;
        // The 33 bits lie in groups of 3, 8, 7, 8 and 7. Bytes 21 00 05 BF 21 (hex) give 2 << 15
        // plus 191 << 7 plus 16, which is 90000 or one second.
        const std::int64_t stamp = (std::int64_t(p[9] >> 1) & 0x07) << 30 | std::int64_t(p[10]) << 22
            | std::int64_t(p[11] >> 1) << 15 | std::int64_t(p[12]) << 7 | std::int64_t(p[13] >> 1);
        stamps.push_back(stamp);
    }
    return stamps;
}

} // namespace

std::optional<double> MpegVideoLengthSeconds(const std::string& path)
{
    // O_NONBLOCK keeps the open from waiting on a named pipe, which the regular file test then
    // turns away.
    const FileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status { };
    if (file.get() < 0 || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    const off_t size = status.st_size;
    const std::vector<std::int64_t> head = VideoTimeStamps(ReadAt(file.get(), 0, std::min(size, kScanBytes)));
    // A file below 1 MiB is read whole both times.
    const off_t tailStart = std::max<off_t>(0, size - kScanBytes);
    const std::vector<std::int64_t> tail = VideoTimeStamps(ReadAt(file.get(), tailStart, size - tailStart));
    if (head.empty() || tail.empty())
        return std::nullopt;
    // Packets come in decoding order, so the first stamp need not be the earliest, nor the last
    // one the latest.
    const std::int64_t first = *std::min_element(head.begin(), head.end());
    const std::int64_t last = *std::max_element(tail.begin(), tail.end());
    if (last <= first)
        return std::nullopt;
    return double(last - first) / kClockHz;
}
