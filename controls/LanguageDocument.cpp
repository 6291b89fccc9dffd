#include "controls/LanguageDocument.h"

#include "platform/XmlFile.h"

#include <tinyxml.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <tuple>

#include <sys/stat.h>

namespace {

using Clock = std::chrono::system_clock;

// What tells one version of a file from another: a rewrite through a renamed temporary
// file gives a new inode, a write in place a new change time.
struct FileVersion {
    dev_t device = 0;
    ino_t inode = 0;
    off_t sizeBytes = 0;
    Clock::time_point modified;
    Clock::time_point changed;

    bool operator==(const FileVersion&) const = default;
};

// File times advance by the kernel's clock tick (or by whole seconds on some file
// systems): a file written again within the tick of its last change keeps its times. A
// parse is therefore trusted only when it began this long after the file's last change.
constexpr std::chrono::seconds kSettledAfter{2};

Clock::time_point TimePoint(const timespec& time)
{
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(time.tv_sec)
                                                                         + std::chrono::nanoseconds(time.tv_nsec)));
}

std::optional<FileVersion> VersionOf(const std::string& path)
{
    struct stat status { };
    if (stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return FileVersion{status.st_dev, status.st_ino, status.st_size, TimePoint(status.st_mtim),
                       TimePoint(status.st_ctim)};
}

struct ParsedFile {
    std::string path;
    FileVersion version;
    Clock::time_point parsedAt;
    std::shared_ptr<const TiXmlDocument> document;

    bool holds(const std::string& wanted, const FileVersion& current) const
    {
        return document && path == wanted && version == current
            && parsedAt - std::max(version.modified, version.changed) >= kSettledAfter;
    }
};

} // namespace

std::shared_ptr<const TiXmlDocument> LoadLanguageDocument(const std::string& path)
{
    static std::mutex mutex;
    static ParsedFile parsed;

    const Clock::time_point now = Clock::now();
    const std::optional<FileVersion> version = VersionOf(path);
    if (!version)
        return nullptr;
    const std::lock_guard<std::mutex> lock(mutex);
    if (parsed.holds(path, *version))
        return parsed.document;
    auto document = std::make_shared<TiXmlDocument>();
    if (!LoadXmlFile(path, *document) || !document->RootElement())
        return nullptr;
    parsed = {path, *version, now, document};
    return document;
}
