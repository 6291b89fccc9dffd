#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One still-image title of the job file as its dialog edits it: the slideshow's length,
// its pictures in order and its music.
struct SlideshowImage {
    std::string thumbnailPath; // "bk", a JPEG of at most 300 x 200
    std::string sourcePath; // the picture itself
    bool operator==(const SlideshowImage&) const = default;
};

struct StillImageTitle {
    int duration = 0; // whole seconds
    std::vector<SlideshowImage> images;
    std::string musicPath; // empty without music
};

enum class StillImageJobFault {
    None,
    Unreadable, // the job file is missing or no XML
    NoSuchTitle, // no title of the root has the id
    NotWritten, // the new file could not be written; the old one stays
};

struct StillImageTitleRead {
    StillImageJobFault fault = StillImageJobFault::None;
    StillImageTitle title;
};

// The first title of the job file whose id is titleId. Of its images only those with
// both a thumbnail and a source text count; a later music element replaces an earlier.
StillImageTitleRead ReadStillImageTitle(const std::string& jobFilePath, std::int32_t titleId);

// Rewrites that title: its duration attribute (the others stay), then as its only
// children its old output text, the images in order and the music, left empty when the
// music path names no existing file.
StillImageJobFault RewriteStillImageTitle(const std::string& jobFilePath, std::int32_t titleId,
                                          const StillImageTitle& title);

// Seconds of "HH:MM:SS" (characters 0-1, 3-4 and 6-7; anything else counts as 0).
int SecondsOfDurationText(const std::string& text);
// The six digits "HHMMSS" a time edit takes.
std::string DurationDigits(int seconds);

// Whether a slideshow takes the file: a .jpg, .jpeg, .bmp, .png or .tiff, in any case.
bool IsSlideshowImageFile(const std::string& path);

// Makes the thumbnail of an added picture in thumbnailFolder (ending in '/'): the
// picture's file name, a time stamp and ".jpeg", made unique. Empty, with no file left
// behind, when no name could be had or the picture cannot be read.
std::string MakeSlideshowThumbnail(const std::string& thumbnailFolder, const std::string& imagePath);
