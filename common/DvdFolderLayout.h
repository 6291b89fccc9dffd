#pragma once

#include <cstdint>
#include <string_view>

// What QvAuthoring writes into the folder it builds a DVD in: the DVD-Video layout, and a
// work folder of its own that it removes when it ends.
inline constexpr char kVideoTsFolderName[] = "VIDEO_TS";
inline constexpr char kAudioTsFolderName[] = "AUDIO_TS";
inline constexpr char kAuthoringWorkFolderName[] = ".QvAuthoringWork";

// Every file of the VIDEO_TS folder is whole sectors of this size.
inline constexpr std::uint64_t kDvdSectorBytes = 2048;

// A file of the VIDEO_TS folder: "VIDEO_TS" or "VTS_nn_n", then ".IFO", ".BUP" or ".VOB".
bool IsDvdVideoFileName(std::string_view name);
