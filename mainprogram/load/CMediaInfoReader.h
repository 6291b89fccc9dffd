#pragma once

#include <memory>
#include <string>

class LoadedLibrary;

// The MediaInfo library's usual file name, loaded by name like the system's own copy.
inline constexpr char kMediaInfoLibraryName[] = "libmediainfo.so.0";

// What IsDvdCompliantMpeg checks of the TV standard and the display aspect.
enum DvdTvSystem : int { DvdNtsc = 0, DvdPal = 1, DvdAnyTvSystem = 2 };
enum DvdAspect : int { DvdAspect16x9 = 0, DvdAspect4x3 = 1, DvdAnyAspect = 2 };

// The media facts of one file at a time, as text, from the MediaInfo library. The
// library is loaded by name when the reader is made; when it is missing nothing opens,
// every getter gives the empty string and no file counts as DVD-compliant.
class CMediaInfoReader {
public:
    explicit CMediaInfoReader(const std::string& libraryName = kMediaInfoLibraryName);
    ~CMediaInfoReader();
    CMediaInfoReader(const CMediaInfoReader&) = delete;
    CMediaInfoReader& operator=(const CMediaInfoReader&) = delete;

    bool IsLibraryLoaded() const;

    // Reads the file's facts; false when the library is missing or the file cannot be read.
    // The file is read by this process, so any path the system can open works. Only a
    // regular file is read, never a named pipe or a device, and at most 64 MiB of it.
    bool Open(const std::string& path);
    void Close();

    // General stream.
    std::string GetFormat();
    std::string GetFileSize();
    std::string GetDuration();
    std::string GetVideoStreamCount();
    std::string GetAudioStreamCount();
    std::string GetTextStreamCount();
    // Video stream k, from 0.
    std::string GetVideoFormat(int k);
    std::string GetVideoFormatVersion(int k);
    std::string GetVideoWidth(int k);
    std::string GetVideoHeight(int k);
    std::string GetVideoFrameRate(int k);
    std::string GetVideoBitRate(int k);
    std::string GetVideoDisplayAspectRatio(int k);
    std::string GetVideoStandard(int k);
    // Audio stream k, from 0.
    std::string GetAudioFormat(int k);
    std::string GetAudioFormatVersion(int k);
    std::string GetAudioFormatProfile(int k);
    std::string GetAudioBitRate(int k);
    std::string GetAudioChannels(int k);
    std::string GetAudioSamplingRate(int k);

    // True when the file is an MPEG-2 program stream that goes onto a DVD unconverted:
    // one 720-wide MPEG-2 video stream of the asked standard and aspect, at most one
    // audio stream in a DVD audio format at 48 kHz, at most one text stream.
    bool IsDvdCompliantMpeg(const std::string& path, int tvSystem, int aspect);

private:
    struct Library;
    std::string Get(int streamKind, int streamNumber, const wchar_t* parameter);
    bool Feed(const std::string& path);

    std::unique_ptr<Library> m_library;
    void* m_handle = nullptr;
    bool m_open = false;
};
