#pragma once

#include "media/Demuxer.h"
#include "media/MediaFacts.h"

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
    // An empty file in the thumbnail folder whose path fits the record.
    std::optional<std::string> ReserveThumbnail(const std::string& name, const std::string& stamp,
                                                const std::string& tail) const;
    bool SetThumbnailPath(const std::string& path);

    std::string m_programFolder;
    std::string m_thumbFolder;
    MediaRecord* m_record = nullptr;
    Demuxer m_demuxer;
    MediaFacts m_facts;
    double m_videoLength = 1.0;
    double m_audioLength = 1.0;
    int m_audioIndex = -1;
    int m_videoIndex = -1;
};
