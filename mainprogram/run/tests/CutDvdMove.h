#pragma once

#include <filesystem>
#include <functional>

class RunOutputFiles;

// The scenes a run the program's end cut short leaves of its DVD, for the next Start to find.

// The build folder a run that has ended made in label: the run was a child that made it and
// ended. Empty when none was made.
std::filesystem::path BuildFolderOfAnEndedRun(const std::filesystem::path& label);
// A run in a child process takes its steps and is killed, as by a power cut, so nothing of its
// own end runs. False when a step failed or the child did not end killed.
bool KilledRunAfter(const std::function<bool(RunOutputFiles& files)>& steps);
// A finished DVD in a build folder: its AUDIO_TS, and in its VIDEO_TS a menu and one title.
void WriteBuiltDvd(const std::filesystem::path& build);
// What a kill leaves where the disk takes a folder file by file: the move's note written,
// AUDIO_TS across, and of VIDEO_TS the title's VOB moved and the empty file the move makes
// under the next name, VTS_01_0.IFO, before its rename. False when the scene cannot be set.
bool BeginMoveAndCutIt(const std::filesystem::path& build, const std::filesystem::path& label);
