/*
 * Reads whole files or their beginnings, replaces files by way of a temporary one, and answers
 * simple questions about paths. Both kinds of write fill a temporary file beside the target, flush
 * it and rename it over the target, with the reason in errno on failure. WriteMarkedWholeFile puts
 * the process's mark into the temporary name, and RemoveKilledWrites later parses that name to
 * delete what an ended process left. The layout of the name must therefore change in both
 * together.
 */
#include "platform/WholeFile.h"

#include "platform/FileDescriptor.h"
#include "platform/FolderNames.h"
#include "platform/MarkedLeftover.h"
#include "platform/ProcessMark.h"
#include "platform/WideText.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Every byte or false; write(2) may stop short (full disk, file size limit).
bool WriteAll(int fd, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t count = write(fd, bytes, size);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        bytes += count;
        size -= static_cast<std::size_t>(count);
    }
    return true;
}

} // namespace

// Returns the count read, which is less than size when the file is shorter, or -1 when the path
// cannot be opened or is not a regular file. A read error ends the loop with the bytes got so far.
long ReadFilePrefix(const std::string& path, void* buffer, std::size_t size)
{
    // Not blocking, so a named pipe is refused instead of waited on; a regular file reads
    // the same either way.
    const FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat status { };
    if (!file.isOpen() || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return -1;
    char* bytes = static_cast<char*>(buffer);
    std::size_t total = 0;
    while (total < size) {
        const ssize_t count = read(file.get(), bytes + total, size - total);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        total += static_cast<std::size_t>(count);
    }
    return static_cast<long>(total);
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t maxBytes)
{
    const FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat status { };
    if (!file.isOpen() || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)
        || static_cast<std::uintmax_t>(status.st_size) > maxBytes)
        return std::nullopt;
    // One byte more than the bound tells a file that grew meanwhile.
    std::string bytes(static_cast<std::size_t>(status.st_size) + 1, '\0');
    std::size_t total = 0;
    while (true) {
        // A full buffer has not yet met the end of the file. With maxBytes 10 and a file of 3
        // bytes that keeps growing, the buffer goes 4, 8, 11; eleven bytes filled prove the file
        // too long, while ten leave room for the read that returns 0.
        if (total == bytes.size()) {
            if (bytes.size() > maxBytes)
                return std::nullopt;
            bytes.resize(std::min(bytes.size() * 2, maxBytes + 1));
        }
        const ssize_t count = read(file.get(), bytes.data() + total, bytes.size() - total);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        total += static_cast<std::size_t>(count);
    }
    bytes.resize(total);
    return bytes;
}

namespace {

// The tail of a marked temporary file's name before the mark.
constexpr char kMarkedTemporaryInfix[] = ".tmp.";

// Writes through a temporary file whose name is temporaryStem, ".", and an attempt's number.
bool WriteWholeFileThrough(const std::string& path, const std::string& temporaryStem, const void* bytes,
                           std::size_t size)
{
    // A path that is not valid UTF-8 would name a file no other program finds.
    if (path.empty() || path.back() == '/' || !IsValidUtf8(path)) {
        errno = EINVAL;
        return false;
    }
    std::string temporaryPath;
    FileDescriptor file;
    // O_EXCL refuses a name that exists, so a leftover or another writer's file is not
    // overwritten; only EEXIST moves on to the next number, from 0 to 99.
    for (int attempt = 0; !file.isOpen() && attempt < 100; ++attempt) {
        temporaryPath = temporaryStem + "." + std::to_string(attempt);
        file.reset(open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!file.isOpen() && errno != EEXIST)
            return false;
    }
    if (!file.isOpen())
        return false;
    // The first failure is the one to tell; a write that takes nothing without an error
    // counts as a full disk.
    errno = 0;
    // fsync comes before the rename, so that the target's name does not come to stand for data
    // that has not reached the disk.
    bool written = WriteAll(file.get(), static_cast<const char*>(bytes), size) && fsync(file.get()) == 0;
    int failure = written ? 0 : (errno != 0 ? errno : ENOSPC);
    if (!file.close() && written) {
        written = false;
        failure = errno;
    }
    // The temporary file lies in the target's folder, so the rename replaces the target in one
    // step: a reader opens the old file or the new one.
    if (written && rename(temporaryPath.c_str(), path.c_str()) == 0)
        return true;
    if (written)
        failure = errno;
    // unlink may set errno itself, so the saved failure is put back after it.
    unlink(temporaryPath.c_str());
    errno = failure;
    return false;
}

} // namespace

bool WriteWholeFile(const std::string& path, const void* bytes, std::size_t size)
{
    return WriteWholeFileThrough(path, path + ".tmp" + std::to_string(getpid()), bytes, size);
}

// Without a mark the name falls back to the process number, as in WriteWholeFile;
// RemoveKilledWrites does not match such a name and leaves it.
bool WriteMarkedWholeFile(const std::string& path, const void* bytes, std::size_t size)
{
    const std::string mark = ThisProcessMark();
    return WriteWholeFileThrough(
        path, mark.empty() ? path + ".tmp" + std::to_string(getpid()) : path + kMarkedTemporaryInfix + mark, bytes,
        size);
}

void RemoveKilledWrites(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return;
    const FileDescriptor folder(open(path.substr(0, slash + 1).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::vector<std::string> names;
    if (!folder.isOpen() || ListFolderNames(folder.get(), names) != 0)
        return;
    const std::string prefix = path.substr(slash + 1) + kMarkedTemporaryInfix;
    for (const std::string& name : names) {
        // "<file>.tmp.<mark>.<attempt>"
        const std::size_t attempt = name.rfind('.');
        // For b.txt the prefix "b.txt.tmp." has 10 characters. In "b.txt.tmp.M.0" the last dot is
        // at 11, so the mark is the one character at 10 and the attempt is 0. In "b.txt.tmp.0" the
        // last dot is at 9, so there is no mark and the name is skipped.
        if (!name.starts_with(prefix) || attempt <= prefix.size() || attempt + 1 == name.size()
            || name.find_first_not_of("0123456789", attempt + 1) != std::string::npos)
            continue;
        const std::string_view mark = std::string_view(name).substr(prefix.size(), attempt - prefix.size());
        if (JudgeMarkedLeftover(folder.get(), name, mark, path.substr(0, slash + 1) + name,
                                "a file whose writer was killed")
            == MarkedProcess::Ended)
            unlinkat(folder.get(), name.c_str(), 0);
    }
}

bool WriteWholeFile(const std::string& path, const std::string& bytes)
{
    return WriteWholeFile(path, bytes.data(), bytes.size());
}

bool IsExistingFile(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// Two files that exist are compared by device and inode, so hard links and symbolic links to one
// file count as the same. When either cannot be examined, the resolved paths are compared, which
// lets a file not yet created match another spelling of its path.
bool IsSameFile(const std::string& first, const std::string& second)
{
    if (first.empty() || second.empty())
        return false;
    struct stat firstStatus { };
    struct stat secondStatus { };
    if (stat(first.c_str(), &firstStatus) == 0 && stat(second.c_str(), &secondStatus) == 0)
        return firstStatus.st_dev == secondStatus.st_dev && firstStatus.st_ino == secondStatus.st_ino;
    const auto resolved = [](const std::string& path) {
        std::error_code error;
        const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
        return error ? std::filesystem::absolute(path, error).lexically_normal() : canonical;
    };
    return resolved(first) == resolved(second);
}

std::optional<std::string> RegularFileFault(const std::string& path)
{
    if (IsExistingFile(path))
        return std::nullopt;
    std::error_code error;
    // Both checks follow symbolic links: a directory gives the first text, a dangling link the
    // second.
    return std::filesystem::exists(path, error) ? "is not a regular file" : "is missing";
}
