#pragma once

#include "media/MediaError.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Demuxer;

// Kinds of source, numbered as the media workers' records expect them.
enum class SourceKind { Media = 0, WindowsMedia = 2, StillImage = 11 };

// Cover art and other attached pictures count as Other, not Video.
enum class StreamKind { Other, Video, Audio };

// Facts of one stream; a value the file does not give stays empty.
struct StreamFacts {
    StreamKind kind = StreamKind::Other;
    std::optional<double> lengthSeconds;
    int width = 0;
    int height = 0;
    std::optional<double> frameRate;
    std::optional<int64_t> bitsPerSecond;
    std::optional<int> sampleRateHz;
    std::optional<int> channels;
};

struct MediaFacts {
    SourceKind kind = SourceKind::Media;
    std::vector<StreamFacts> streams;
    // The streams a conversion takes (SourceStreams.h); -1 for none.
    int pictureStream = -1;
    int soundStream = -1;
    std::optional<int64_t> totalBitsPerSecond;
    std::optional<int64_t> fileSizeBytes;
};

// Facts of a file opened with its stream information read.
MediaFacts ReadMediaFacts(const Demuxer& demuxer);
// Opens the file within the demuxer's default bound and reads its facts, reading a raw
// stream to its end for its length (PacketLengths.h).
MediaError ReadMediaFacts(const std::string& path, MediaFacts& facts);

// True for the ASF container (WMV, WMA, ASF).
bool IsAsfContainer(const Demuxer& demuxer);
