#pragma once

#include "media/Demuxer.h"
#include "media/MediaFacts.h"

#include <QImage>

#include <optional>
#include <string>

struct MediaRecord;

// Fills one media record with the facts of its file and makes the file's thumbnail.
class CMediaProbe {
public:
    // programFolder: for the stock thumbnails; thumbFolder: where thumbnails go. Both end in '/'.
    CMediaProbe(std::string programFolder, std::string thumbFolder);

    // False when the file cannot be probed; the caller then marks the record failed.
    bool ProbeFile(const std::u16string& path, MediaRecord& record);
    // Why the last ProbeFile failed: the system's words where it has them.
    const std::string& failureReason() const { return m_failureReason; }

private:
    bool ProbeStillImage(const std::string& path, const std::string& name, const std::string& stamp);
    bool ReadMediaInfo(const std::string& path);
    void ReadAudioVideoInfo();
    void ReadWindowsMediaInfo(const std::string& path);
    void ReadAudioOnlyInfo();
    void ReadVideoOnlyInfo();
    void ReadAudioStreamInfo();
    void ReadVideoFrameInfo(const StreamFacts& video);
    void SetStillImageFacts();
    bool GrabFrameToJpeg(const std::string& path, const std::string& name, const std::string& stamp, double seconds);
    // An empty file in the thumbnail folder whose path fits the record; nullopt, with the
    // reason, when there is none.
    std::optional<std::string> ReserveThumbnail(const std::string& name, const std::string& stamp,
                                                const std::string& tail);
    // Right after the thumbnail was written into the reserved file, or was not (errno
    // then saying why, 0 when the file system is not to blame): false, the file gone,
    // with the reason.
    bool KeepThumbnail(bool written, const std::string& reserved);
    bool SetThumbnailPath(const std::string& path);
    bool fail(std::string reason);

    std::string m_programFolder;
    std::string m_thumbFolder;
    std::string m_failureReason;
    MediaRecord* m_record = nullptr;
    Demuxer m_demuxer;
    MediaFacts m_facts;
    double m_videoLength = 1.0;
    double m_audioLength = 1.0;
    int m_audioIndex = -1;
    int m_videoIndex = -1;
};
