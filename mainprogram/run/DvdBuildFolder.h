#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

// The names of the hidden folder a DVD is built in, in the folder it then moves to, and the
// note its move leaves there. Both outlive a kill, so the next Start into that folder can
// tell a build whose run has gone, and what of its DVD had moved.
namespace DvdBuildFolder {

// ".QvDiscoriaDvd-<random>-<the run's process mark>": a new name nothing else takes, which
// names the process that builds in it. Empty when no random name can be had.
std::string MakeName();
// True for a name MakeName gave, whatever process it names.
bool IsBuildName(const std::string& name);
// The process mark in a build folder's name; empty when it holds none.
std::string OwnerMark(const std::string& name);
// The name a build folder the user is to see takes: without its dot and its process mark.
std::string VisibleName(const std::string& name);

// In a build folder while its finished DVD moves out of it.
inline constexpr char kMoveNoteName[] = "QvDiscoriaMove";

// What the build made, as its move's note holds it: each DVD folder, with the size of each of
// its files.
using DvdFiles = std::map<std::string, std::map<std::string, std::uint64_t>>;

// Notes what the open build folder holds in its AUDIO_TS and VIDEO_TS before they move. An
// entry the note cannot name (no plain file, a name with a line break) is left out, so what
// moved never matches it. False when the disk holds no whole note; a note cut short stays,
// and reads as one that says nothing.
bool WriteMoveNote(int build);
// The note of the open build folder, when one was written whole.
std::optional<DvdFiles> ReadMoveNote(int build);

} // namespace DvdBuildFolder
