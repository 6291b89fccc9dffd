#pragma once

#include <string>

// What a media stage reports. None is success; EndOfStream ends a read or a drain.
enum class MediaError {
    None,
    EndOfStream,
    NotAFile, // missing, unreadable, or not a regular file (a FIFO would block the open)
    OpenFailed, // no demuxer recognises the content
    TimedOut, // the stage's time bound passed
    ReadFailed,
    NoStream,
    NoDecoder,
    DecodeFailed,
    ScaleFailed,
    OutOfMemory,
    FilterFailed, // a filter graph refused its description or a frame
    NoEncoder, // the encoder is missing or refuses its settings
    EncodeFailed,
    WriteFailed, // the output file cannot be created, written or completed
};

// The error in words, for a worker's failure line.
std::string MediaErrorText(MediaError error);
// The same, followed by the system's own words for the error number behind it (0: none).
std::string MediaErrorText(MediaError error, int systemError);
