#pragma once

#include <optional>
#include <string>
#include <vector>

// The chapter points of one title: the seconds, strictly inside the title's range and in
// ascending order, at which its chapters after the first begin.
struct ChapterRange {
    int start = 0;
    int end = 0;
    bool operator==(const ChapterRange&) const = default;
};

// Adds point when start < point < end and it is not there yet; false when it changes nothing.
bool AddChapterPoint(std::vector<int>& points, int start, int end, int point);

// The points that split start..end into count even chapters, the first chapters one
// second longer while a rest remains; none for count 1 or a range shorter than count.
// nullopt (the list stays as it was) for count 0 or less.
std::optional<std::vector<int>> SplitChaptersByNumber(int start, int end, int count);

// The points start + interval, start + 2 interval, ... below end; nullopt (the list stays)
// for an interval of 0 or not shorter than the range.
std::optional<std::vector<int>> SplitChaptersByInterval(int start, int end, int interval);

// The chapters between the points: from start to the first point, point to point, the
// last point to end.
std::vector<ChapterRange> ChapterRanges(int start, int end, const std::vector<int>& points);

// "HH:MM:SS" of whole seconds.
std::string FormatChapterTime(int seconds);

// Seconds of the six digits "HHMMSS" a time edit gives; placeholders count as 0.
int SecondsOfTimeDigits(const std::string& digits);
