#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Checks of clips meant for a DVD, with the tools a DVD is made and read with.

// "video:mpeg2video", "audio:ac3" ... one per picture or sound stream, as ffprobe names
// the codecs.
std::vector<std::string> StreamCodecs(const std::filesystem::path& clip);

// The length of the clip's picture: its frames, counted by ffprobe, over their rate.
// (ffprobe's own duration of a program stream leaves out the last frame.)
std::optional<double> VideoSeconds(const std::filesystem::path& clip);

// A title clip as a DVD takes it, made with ffmpeg's DVD target: a test pattern with a
// tone, 720 x 576 at 25 frames per second for PAL, else 720 x 480 at 29.97.
void MakeDvdTitleClip(const std::filesystem::path& clip, bool pal, int seconds);

struct DvdBuild {
    bool succeeded = false;
    std::string log; // dvdauthor's standard output and error
};

// dvdauthor makes a DVD-Video folder at `folder` of one titleset whose titles are the
// title clips, with the menu clip (when given) as the first-play menu that starts
// title 1.
DvdBuild BuildDvdFolder(const std::filesystem::path& folder, const std::filesystem::path& menuClip,
                        const std::vector<std::filesystem::path>& titleClips, bool pal);

// What lsdvd says of a DVD-Video folder; empty when it cannot read it.
std::string ListDvd(const std::filesystem::path& folder);

// Mean loudness of the clip's sound from `start` for `seconds`, in dB as ffmpeg's
// volumedetect measures it (-91 for digital silence); none without sound.
std::optional<double> MeanVolumeDb(const std::filesystem::path& clip, double start, double seconds);
