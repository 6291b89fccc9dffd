#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The arithmetic of trimming a title, in 64-bit integers so no typed time overflows: the
// time edits' "hh:mm:ss" texts, the range slider's units (10000 over the whole title) and
// the checks that accept or refuse a range. A title whose duration is 0 (a still image)
// never divides: every range of it is refused.
namespace TrimTimes {

inline constexpr std::int64_t kSliderUnits = 10000;

enum class Verdict {
    Accepted,
    Refused, // silently: no duration to trim against
    ErrorStartTime, // the start is not before the end
    TimeOverflow, // the end lies past the title's duration
};

// Characters 0-1, 3-4 and 6-7 as hours, minutes and seconds; a pair stops at its first
// non-digit.
std::int64_t ParseTimeEdit(std::string_view text);
// The six digits a time edit is set with: "%02d%02d%02d" of hours, minutes and seconds.
std::string TimeEditDigits(std::int64_t seconds);
// "hh:mm:ss" for the time labels.
std::string TimeLabelText(std::int64_t seconds);

// The slider value of a second, t x 10000 / duration; none for a duration of 0.
std::optional<std::int64_t> SliderValue(std::int64_t seconds, std::int64_t durationSeconds);
// The second of a slider value, trunc(v x duration x 0.0001).
std::int64_t SecondOfSliderValue(double value, std::int64_t durationSeconds);

// Typed start and end taken into the slider (277, 279): refused when the start's slider
// value is not below the end's.
Verdict CheckTypedRange(std::int64_t start, std::int64_t end, std::int64_t durationSeconds);
// A play position as the new start (278): refused unless its slider value lies before the
// right marker.
Verdict CheckPositionAsStart(double position, double rightMarker, std::int64_t durationSeconds);
// A play position as the new end (280): refused unless its slider value lies past the left marker.
Verdict CheckPositionAsEnd(double position, double leftMarker, std::int64_t durationSeconds);
// A typed duration after the typed start (281): the end may reach the duration exactly.
Verdict CheckDuration(std::int64_t start, std::int64_t length, std::int64_t durationSeconds);
// Done on a video title (282): the start before the end, and the end within the title.
Verdict CheckDone(std::int64_t start, std::int64_t end, std::int64_t durationSeconds);

} // namespace TrimTimes
