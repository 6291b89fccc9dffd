#pragma once

#include <cstdint>
#include <string>

// The values of the outside ffdshow decoder that the main program, the advanced settings
// dialog and QvTranscoder share, in the key store of the program folder (with a trailing
// '/'). Its resize values steered the decoder's own scaling; our pipeline scales once,
// to the target, so they are stored and shown but change no output. "flip" turns the
// source picture upside down before any other filter of a conversion.

inline constexpr char kFfdshowDefaultKey[] = "HKEY_CURRENT_USER\\Software\\GNU\\ffdshow\\default";

// The main program's resize values: at start-up (1), at exit (0), and again before a run.
void SetFfdshowResize(const std::string& programFolder, std::int32_t isResize, std::int32_t width, std::int32_t height);
// The advanced settings dialog's resize values: a 720 x 480 frame whatever the target.
void SetFfdshowResizeDefault(const std::string& programFolder, std::int32_t isResize);
void SetFfdshowFlip(const std::string& programFolder, std::int32_t flip);

// 0 when the value is missing. Reading creates nothing.
std::int32_t GetFfdshowResize(const std::string& programFolder);
std::int32_t GetFfdshowFlip(const std::string& programFolder);
