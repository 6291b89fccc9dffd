#include "mainprogram/run/SourceStamps.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string_view>

namespace {

// Enough of a file's start and end to tell a picture or a film from another of its size and time.
constexpr off_t kFingerprintSpanBytes = 64 * 1024;

// The descriptors held files may take: a quarter of the process's limit leaves the rest to
// the run's workers, blocks and pipes, and to the window. A file beyond it is judged by its
// stamp and its fingerprint.
std::size_t HeldFileLimit()
{
    struct rlimit limit { };
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    return static_cast<std::size_t>(limit.rlim_cur / 4);
}

} // namespace

SourceStamps::Stamp SourceStamps::StampOf(const struct stat& status)
{
    return Stamp{status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
}

std::optional<std::size_t> SourceStamps::FingerprintOf(const std::string& path)
{
    // Not blocking: a named pipe is no file to read here.
    const FileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status { };
    if (!file.isOpen() || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    const off_t head = std::min(status.st_size, kFingerprintSpanBytes);
    const off_t tail = std::min(status.st_size - head, kFingerprintSpanBytes);
    std::string bytes(static_cast<std::size_t>(head + tail), '\0');
    const auto readAt = [&](char* into, off_t count, off_t offset) {
        for (off_t done = 0; done < count;) {
            const ssize_t got = pread(file.get(), into + done, static_cast<std::size_t>(count - done), offset + done);
            if (got <= 0)
                return false;
            done += got;
        }
        return true;
    };
    if (!readAt(bytes.data(), head, 0) || !readAt(bytes.data() + head, tail, status.st_size - tail))
        return std::nullopt;
    return std::hash<std::string_view>{}(bytes);
}

void SourceStamps::note(const std::string& path)
{
    if (m_stamps.contains(path))
        return;
    FileDescriptor held;
    if (m_heldCount < HeldFileLimit())
        held.reset(open(path.c_str(), O_PATH | O_CLOEXEC));
    struct stat status { };
    const bool there = held.isOpen() ? fstat(held.get(), &status) == 0 : stat(path.c_str(), &status) == 0;
    if (!there) {
        m_stamps.emplace(path, std::nullopt);
        return;
    }
    std::optional<std::size_t> fingerprint;
    if (held.isOpen())
        ++m_heldCount;
    else
        fingerprint = FingerprintOf(path);
    m_stamps.emplace(path, Noted{std::move(held), StampOf(status), fingerprint});
}

SourceStamps::Judgement SourceStamps::Judge(const std::string& path, const Noted& noted)
{
    struct stat now { };
    if (stat(path.c_str(), &now) != 0)
        return Judgement::Removed;
    Stamp expected = noted.stamp;
    if (noted.held.isOpen()) {
        // The held file's own number, which the path names as long as it names that file.
        struct stat held { };
        if (fstat(noted.held.get(), &held) != 0)
            return Judgement::Changed;
        std::get<0>(expected) = held.st_dev;
        std::get<1>(expected) = held.st_ino;
    } else if (noted.fingerprint) {
        // The number a disk may have made up anew; the bytes say whether it is the same file.
        std::get<1>(expected) = now.st_ino;
    }
    if (StampOf(now) != expected)
        return Judgement::Changed;
    return !noted.fingerprint || FingerprintOf(path) == noted.fingerprint ? Judgement::Same : Judgement::Changed;
}

std::optional<std::string> SourceStamps::change(const std::string& path, std::string_view what,
                                                std::string_view during) const
{
    const auto noted = m_stamps.find(path);
    if (noted == m_stamps.end() || !noted->second)
        return std::nullopt;
    const Judgement judgement = Judge(path, *noted->second);
    if (judgement == Judgement::Same)
        return std::nullopt;
    const std::string named = "the " + std::string(what) + " \"" + path + "\" ";
    return named + (judgement == Judgement::Changed ? "changed " : "was removed ") + std::string(during);
}

bool SourceStamps::unchanged(const std::string& path) const
{
    const auto noted = m_stamps.find(path);
    return noted != m_stamps.end() && noted->second && Judge(path, *noted->second) == Judgement::Same;
}
