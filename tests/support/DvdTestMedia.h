#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Inputs and checks of the tests that build real DVD-Video folders: clips made by ffmpeg
// at test time, read back with lsdvd and dvdunauthor.

// An MPEG program stream as a DVD takes it, for a TvSystem: a test picture and a tone, made once per build;
// tests only read it.
std::filesystem::path SharedDvdClip(std::int32_t tvSystem, int seconds);
// The 6-s NTSC clip above with one AC-3 packet, 2 s in, stamped a frame late, as ffmpeg's
// DVD muxer stamps one now and then: two packets then carry about the same time.
std::filesystem::path SharedLateStampedDvdClip();

// One title as lsdvd lists it.
struct ListedTitle {
    int chapters = 0;
    std::string length; // "00:00:03.000"
    int audioStreams = 0;
};
std::vector<ListedTitle> ListTitles(const std::filesystem::path& dvdFolder);

// What dvdunauthor reads back from a DVD-Video folder; commands with their blanks folded.
struct UnauthoredMenu {
    std::vector<std::string> buttons;
    std::string pre;
    std::string post;
};

struct UnauthoredDvd {
    std::string firstPlay;
    std::vector<UnauthoredMenu> managerMenus;
    std::vector<std::vector<UnauthoredMenu>> titleSetMenus;
    std::vector<std::vector<std::string>> titlePosts;
};
UnauthoredDvd Unauthor(const std::filesystem::path& dvdFolder);
