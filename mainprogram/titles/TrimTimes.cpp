/*
 * Converts between typed times, seconds and slider units, and judges trim ranges without touching
 * any title. Each function works from its arguments alone, so they can be called in any order.
 * Each check first refuses a duration of 0 or less, which also keeps the divisions from meeting a
 * zero.
 */
#include "mainprogram/titles/TrimTimes.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace TrimTimes {

namespace {

// Stops at the end of the text as well, so "7" gives 7 and a missing pair gives 0.
std::int64_t ParsePair(std::string_view text, std::size_t at)
{
    std::int64_t value = 0;
    for (std::size_t i = at; i < at + 2 && i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            break;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

std::string Format(const char* format, std::int64_t seconds)
{
    // A negative time is shown as zero.
    if (seconds < 0)
        seconds = 0;
    char text[64];
    // 3725 seconds split into 1, 2 and 5; hours are not wrapped, so 100 hours take three digits.
    std::snprintf(text, sizeof text, format, seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

} // namespace

std::int64_t ParseTimeEdit(std::string_view text)
{
    return ParsePair(text, 0) * 3600 + ParsePair(text, 3) * 60 + ParsePair(text, 6);
}

std::string TimeEditDigits(std::int64_t seconds)
{
    return Format("%02" PRId64 "%02" PRId64 "%02" PRId64, seconds);
}

std::string TimeLabelText(std::int64_t seconds)
{
    return Format("%02" PRId64 ":%02" PRId64 ":%02" PRId64, seconds);
}

std::optional<std::int64_t> SliderValue(std::int64_t seconds, std::int64_t durationSeconds)
{
    if (durationSeconds <= 0)
        return std::nullopt;
    // Multiplied before the integer division to keep the fraction: 30 of 120 seconds gives 2500,
    // while 30 / 120 alone would be 0.
    return seconds * kSliderUnits / durationSeconds;
}

std::int64_t SecondOfSliderValue(double value, std::int64_t durationSeconds)
{
    // 2500 over 120 seconds gives 30; a fraction of a second is dropped.
    return static_cast<std::int64_t>(std::trunc(value * static_cast<double>(durationSeconds) * 0.0001));
}

Verdict CheckTypedRange(std::int64_t start, std::int64_t end, std::int64_t durationSeconds)
{
    const std::optional<std::int64_t> left = SliderValue(start, durationSeconds);
    const std::optional<std::int64_t> right = SliderValue(end, durationSeconds);
    if (!left || !right)
        return Verdict::Refused;
    // Compared in slider units, not seconds: over 20000 seconds, 0 and 1 both fall on unit 0, so
    // that range is refused.
    return *left < *right ? Verdict::Accepted : Verdict::ErrorStartTime;
}

Verdict CheckPositionAsStart(double position, double rightMarker, std::int64_t durationSeconds)
{
    if (durationSeconds <= 0)
        return Verdict::Refused;
    // The position keeps its fraction here, unlike a typed second; landing exactly on the marker
    // is refused.
    return position * kSliderUnits / static_cast<double>(durationSeconds) < rightMarker ? Verdict::Accepted
                                                                                        : Verdict::ErrorStartTime;
}

Verdict CheckPositionAsEnd(double position, double leftMarker, std::int64_t durationSeconds)
{
    if (durationSeconds <= 0)
        return Verdict::Refused;
    return position * kSliderUnits / static_cast<double>(durationSeconds) > leftMarker ? Verdict::Accepted
                                                                                       : Verdict::ErrorStartTime;
}

Verdict CheckDuration(std::int64_t start, std::int64_t length, std::int64_t durationSeconds)
{
    if (durationSeconds <= 0)
        return Verdict::Refused;
    return start + length > durationSeconds ? Verdict::TimeOverflow : Verdict::Accepted;
}

Verdict CheckDone(std::int64_t start, std::int64_t end, std::int64_t durationSeconds)
{
    if (durationSeconds <= 0)
        return Verdict::Refused;
    // Order is judged before length, so a range that fails both reports the start time.
    if (start >= end)
        return Verdict::ErrorStartTime;
    return end > durationSeconds ? Verdict::TimeOverflow : Verdict::Accepted;
}

} // namespace TrimTimes
