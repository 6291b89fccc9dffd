/*
 * Reduces a file's facts to a video length and an audio flag.
 */
#include "media/ProbeMediaLength.h"

#include "media/MediaFacts.h"
#include "media/TruncateToInt32.h"

int32_t ProbeMediaLength(int32_t& seconds, int32_t& hasAudio, const std::string& path)
{
    MediaFacts facts;
    if (ReadMediaFacts(path, facts) != MediaError::None || facts.streams.empty())
        return -1;
    for (const StreamFacts& stream : facts.streams) {
        // Nothing here sets hasAudio to 0, so the caller clears it first; without video, seconds
        // also stays untouched.
        if (stream.kind == StreamKind::Video)
            seconds = stream.lengthSeconds ? TruncateToInt32(*stream.lengthSeconds) : -1;
        else if (stream.kind == StreamKind::Audio)
            hasAudio = 1;
    }
    return 0;
}
