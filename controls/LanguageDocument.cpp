#include "controls/LanguageDocument.h"

#include "platform/FileVersion.h"
#include "platform/XmlFile.h"

#include <tinyxml.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <tuple>

namespace {

using Clock = FileVersion::Clock;

// File times advance by the kernel's clock tick (or by whole seconds on some file
// systems): a file written again within the tick of its last change keeps its times. A
// parse is therefore trusted only when it began this long after the file's last change.
constexpr std::chrono::seconds kSettledAfter{2};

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
    const std::optional<FileVersion> version = FileVersionOf(path);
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
