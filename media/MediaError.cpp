/*
 * Turns a media error, with an optional system error number, into a lower-case phrase for a longer
 * message. The overload with a number builds on the plain one and adds the system's text after a
 * colon.
 */
#include "media/MediaError.h"

#include <system_error>

std::string MediaErrorText(MediaError error)
{
    switch (error) {
    case MediaError::None:
        return "no error";
    case MediaError::EndOfStream:
        return "the stream ended early";
    case MediaError::NotAFile:
        return "no regular file";
    case MediaError::OpenFailed:
        return "no known media format";
    case MediaError::TimedOut:
        return "it took too long";
    case MediaError::ReadFailed:
        return "it cannot be read";
    case MediaError::NoStream:
        return "no picture to convert";
    case MediaError::NoDecoder:
        return "no decoder for its picture or sound";
    case MediaError::DecodeFailed:
        return "its picture or sound cannot be decoded";
    case MediaError::ScaleFailed:
        return "its picture cannot be scaled";
    case MediaError::OutOfMemory:
        return "out of memory";
    case MediaError::FilterFailed:
        return "a filter refused the picture or sound";
    case MediaError::NoEncoder:
        return "the encoder refuses the target's settings";
    case MediaError::EncodeFailed:
        return "the encoder failed";
    case MediaError::WriteFailed:
        return "the output file cannot be written";
    }
    // Each enumerator returns above, so only a value cast from outside the enum gets here. A new
    // enumerator needs its own case or it reads as unknown.
    return "an unknown media error";
}

std::string MediaErrorText(MediaError error, int systemError)
{
    if (systemError == 0)
        return MediaErrorText(error);
    // WriteFailed with ENOSPC gives "the output file cannot be written: " and the system's words
    // for a full disk.
    return MediaErrorText(error) + ": " + std::system_category().message(systemError);
}
