#pragma once

#include <cstddef>
#include <cstdint>

// The blocks of one file load, shared by the main program and the media probe workers.
// Layouts are raw little-endian memory images; every size and offset is pinned below.

// Progress of a load: created and zero-filled by the main program, counters added to
// atomically by up to two probe workers.
inline constexpr char kProbeProgressBlockName[] = "QV_LOAD_FILE_PROCESS_INFO_MAPPING_NAME_DISCORIA_V4.00";

// The record array of a load: record i starts at byte i * kMediaRecordSpacing; the
// block holds kMediaRecordArrayBytesPerFile bytes per file plus one more file's worth,
// so the record after the last file always exists with an empty sourcePath.
inline constexpr char kMediaRecordArrayName[] = "QvProbe_LoadMediaInfo_Mapping_Name_DISCORIA_V4.00";

inline constexpr std::size_t kMediaPathUnits = 260;

struct ProbeProgressBlock {
    int32_t loadedCount; // files probed successfully so far
    int32_t failedCount; // files that failed so far
    int32_t totalCount; // files of the load, set before the workers start
    char16_t lastLoadedPath[kMediaPathUnits]; // last file finished with success, zero-terminated
};

static_assert(offsetof(ProbeProgressBlock, loadedCount) == 0);
static_assert(offsetof(ProbeProgressBlock, failedCount) == 4);
static_assert(offsetof(ProbeProgressBlock, totalCount) == 8);
static_assert(offsetof(ProbeProgressBlock, lastLoadedPath) == 12);
static_assert(sizeof(ProbeProgressBlock) == 532, "ABI compatibility");

// The facts of one loaded file. The same layout is the shared record of a load and
// the main program's private copy of a title's facts.
struct MediaRecord {
    int32_t titleNumber; // 1-based row of the title (private copy only); 0 in the shared array
    uint8_t isStillImage;
    uint8_t inPreview; // private copy only
    uint8_t previewPaused; // private copy only
    uint8_t done; // worker finished this record, with or without success
    uint8_t failed;
    uint8_t reserved9;
    uint8_t probed; // worker probed a video or audio file and chose its thumbnail
    uint8_t reserved11[5];
    int32_t audioChannels;
    int32_t width;
    int32_t height;
    int32_t durationMs; // the length to the millisecond, within durationSeconds' second; 0 when not probed
    double videoKbps; // 0 when the file does not give it
    double frameRate; // 0 when the file does not give it
    double audioKbps; // 0 when the file does not give it
    double audioKHz; // 0 when the file does not give it
    int32_t startSeconds; // start of the used range
    int32_t endSeconds; // end of the used range; the worker writes the duration
    int32_t durationSeconds;
    uint8_t hasVideo; // 1 for still images too
    uint8_t hasAudio;
    uint8_t supportSetEndTime;
    uint8_t supportSeeking;
    char16_t thumbnailPath[kMediaPathUnits];
    char16_t sourcePath[kMediaPathUnits]; // written by the main program in the shared array
    char16_t fileName[kMediaPathUnits]; // the name part of sourcePath
};

static_assert(offsetof(MediaRecord, titleNumber) == 0);
static_assert(offsetof(MediaRecord, isStillImage) == 4);
static_assert(offsetof(MediaRecord, inPreview) == 5);
static_assert(offsetof(MediaRecord, previewPaused) == 6);
static_assert(offsetof(MediaRecord, done) == 7);
static_assert(offsetof(MediaRecord, failed) == 8);
static_assert(offsetof(MediaRecord, reserved9) == 9);
static_assert(offsetof(MediaRecord, probed) == 10);
static_assert(offsetof(MediaRecord, reserved11) == 11);
static_assert(offsetof(MediaRecord, audioChannels) == 16);
static_assert(offsetof(MediaRecord, width) == 20);
static_assert(offsetof(MediaRecord, height) == 24);
static_assert(offsetof(MediaRecord, durationMs) == 28);
static_assert(offsetof(MediaRecord, videoKbps) == 32);
static_assert(offsetof(MediaRecord, frameRate) == 40);
static_assert(offsetof(MediaRecord, audioKbps) == 48);
static_assert(offsetof(MediaRecord, audioKHz) == 56);
static_assert(offsetof(MediaRecord, startSeconds) == 64);
static_assert(offsetof(MediaRecord, endSeconds) == 68);
static_assert(offsetof(MediaRecord, durationSeconds) == 72);
static_assert(offsetof(MediaRecord, hasVideo) == 76);
static_assert(offsetof(MediaRecord, hasAudio) == 77);
static_assert(offsetof(MediaRecord, supportSetEndTime) == 78);
static_assert(offsetof(MediaRecord, supportSeeking) == 79);
static_assert(offsetof(MediaRecord, thumbnailPath) == 80);
static_assert(offsetof(MediaRecord, sourcePath) == 600);
static_assert(offsetof(MediaRecord, fileName) == 1120);
static_assert(sizeof(MediaRecord) == 1640, "ABI compatibility");

inline constexpr std::size_t kMediaRecordSpacing = 1640;
inline constexpr std::size_t kMediaRecordArrayBytesPerFile = 2904;
static_assert(kMediaRecordSpacing == sizeof(MediaRecord));

// The most files one load probes.
inline constexpr std::size_t kMaxLoadFiles = 1000;

// Byte size of the record array for a load of fileCount files.
constexpr std::size_t MediaRecordArraySize(std::size_t fileCount)
{
    return (fileCount + 1) * kMediaRecordArrayBytesPerFile;
}
