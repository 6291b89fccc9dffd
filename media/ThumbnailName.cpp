/*
 * Builds thumbnail paths that keep within a file name's bytes and a path's UTF-16 units, and
 * claims them on disk. ThumbnailStem cuts the source's name to the room left; ReserveUniqueFile
 * takes that stem and creates the file. ThumbnailFolderFits runs the same sum with an empty name.
 * No slash is put between folder and name, so the folder must end in its own.
 */
#include "media/ThumbnailName.h"

#include "platform/MakeTimeStamp.h"
#include "platform/WholeFile.h"
#include "platform/WideText.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

namespace {

constexpr int kMaxAttempts = 10000;
// The longest counter ReserveUniqueFile adds: "-10000".
constexpr std::size_t kCounterBytes = 6;

// Bytes of the UTF-8 character that starts with this byte; 1 for a byte that starts none.
std::size_t CharacterBytes(char first)
{
    const auto byte = static_cast<unsigned char>(first);
    if (byte >= 0xF0)
        return 4;
    if (byte >= 0xE0)
        return 3;
    if (byte >= 0xC0)
        return 2;
    return 1;
}

} // namespace

std::optional<std::string> ReserveUniqueFile(const std::string& stem, const std::string& tail)
{
    for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
        const std::string path = attempt == 1 ? stem + tail : stem + "-" + std::to_string(attempt) + tail;
        // O_EXCL makes the check and the creation one step, so two processes cannot both get the
        // same name.
        const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (descriptor >= 0) {
            close(descriptor);
            return path;
        }
        // Only a taken name is worth another counter; a missing folder, say, would fail again.
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> ThumbnailStem(const std::string& folder, std::string_view name, const std::string& stamp,
                                         std::string_view tail, std::size_t maxPathUnits)
{
    // Stamp, counter and tail are ASCII: as many units as bytes.
    const std::size_t besideBytes = stamp.size() + kCounterBytes + tail.size();
    const std::size_t besideUnits = WideFromUtf8(folder).size() + besideBytes;
    if (besideBytes + kWholeFileTemporaryTailBytes > NAME_MAX || besideUnits > maxPathUnits)
        return std::nullopt;
    const std::size_t nameBytes = NAME_MAX - besideBytes - kWholeFileTemporaryTailBytes;
    const std::size_t nameUnits = maxPathUnits - besideUnits;
    std::size_t bytes = 0;
    std::size_t units = 0;
    while (bytes < name.size()) {
        const std::size_t length = CharacterBytes(name[bytes]);
        // A character past the basic plane takes two units.
        const std::size_t characterUnits = length == 4 ? 2 : 1;
        // Both limits are tested before a character is taken, so none is split. An "é" costs two
        // bytes but one unit, an emoji four bytes and two units.
        if (bytes + length > nameBytes || units + characterUnits > nameUnits)
            break;
        bytes += length;
        units += characterUnits;
    }
    return folder + std::string(name.substr(0, bytes)) + stamp;
}

bool ThumbnailFolderFits(const std::string& folder, std::size_t maxPathUnits)
{
    // The still tail is the longer of the two, so a folder that passes has room for video
    // thumbnails too.
    const std::string longestStamp(kLongestTimeStampBytes, '9');
    return ThumbnailStem(folder, {}, longestStamp, kStillThumbnailTail, maxPathUnits).has_value();
}
