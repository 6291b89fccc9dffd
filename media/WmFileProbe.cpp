/*
 * Opens a file's header through the demuxer, turns away containers other than ASF, and copies the
 * stated stream bitrates into the two integers the caller lent by reference, which must outlive
 * the probe.
 */
#include "media/WmFileProbe.h"

#include "media/MediaFacts.h"

#include <limits>

WmFileProbe::WmFileProbe(int32_t& audioBitrateOut, int32_t& videoBitrateOut)
    : m_audioBitrateOut(audioBitrateOut)
    , m_videoBitrateOut(videoBitrateOut)
{
}

MediaError WmFileProbe::Open(const std::string& path)
{
    // The ASF header holds every stream and its bitrate; no packet needs reading.
    if (const MediaError error = m_demuxer.open(path, Demuxer::kDefaultTimeoutMs, Demuxer::StreamInfo::HeaderOnly);
        error != MediaError::None)
        return error;
    // The demuxer may have opened another kind of container, so the check comes after the open and
    // the refused file is closed here.
    if (!IsAsfContainer(m_demuxer)) {
        Close();
        return MediaError::OpenFailed;
    }
    return ReadStreamBitrates();
}

MediaError WmFileProbe::ReadStreamBitrates()
{
    // This method is public and can be called without a successful Open before it.
    if (!m_demuxer.context())
        return MediaError::NoStream;
    for (const StreamFacts& stream : ReadMediaFacts(m_demuxer).streams) {
        // A rate above 2147483647 bit/s would not fit the cast below, so it is passed over like an
        // unstated one.
        if (!stream.bitsPerSecond || *stream.bitsPerSecond > std::numeric_limits<int32_t>::max())
            continue;
        if (stream.kind == StreamKind::Video)
            m_videoBitrateOut = static_cast<int32_t>(*stream.bitsPerSecond);
        else if (stream.kind == StreamKind::Audio)
            m_audioBitrateOut = static_cast<int32_t>(*stream.bitsPerSecond);
    }
    return MediaError::None;
}

void WmFileProbe::Close()
{
    m_demuxer.close();
}

bool IsWindowsMediaFile(const std::string& path)
{
    int32_t audioBitrate = 0;
    int32_t videoBitrate = 0;
    // The bitrates serve only as places for the probe to write; the answer is whether Open
    // succeeds.
    WmFileProbe probe(audioBitrate, videoBitrate);
    return probe.Open(path) == MediaError::None;
}
