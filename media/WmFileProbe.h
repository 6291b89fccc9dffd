#pragma once

#include "media/Demuxer.h"
#include "media/MediaError.h"

#include <cstdint>
#include <string>

// Tells whether a file is a Windows Media file (its container is ASF: WMV, WMA, ASF) and
// reads the bitrates that the container states for its video and audio streams.
class WmFileProbe {
public:
    // The two values receive bit/s; a value stays as the caller left it when the file
    // has no such stream or the container does not state its bitrate.
    WmFileProbe(int32_t& audioBitrateOut, int32_t& videoBitrateOut);

    // Opens the file's header; OpenFailed when the file is no Windows Media file.
    MediaError Open(const std::string& path);
    // A later stream of one kind overwrites an earlier one.
    MediaError ReadStreamBitrates();
    void Close();

private:
    int32_t& m_audioBitrateOut;
    int32_t& m_videoBitrateOut;
    Demuxer m_demuxer;
};

bool IsWindowsMediaFile(const std::string& path);
