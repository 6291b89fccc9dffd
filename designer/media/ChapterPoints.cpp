/*
 * Computes the points that divide a title into chapters, in whole seconds, either one at a time or
 * by splitting the range evenly. ChapterRanges turns the points into start and end pairs, and the
 * last two functions convert between seconds and clock text.
 */
#include "designer/media/ChapterPoints.h"

#include <algorithm>
#include <cstdio>

bool AddChapterPoint(std::vector<int>& points, int start, int end, int point)
{
    if (point <= start || point >= end)
        return false;
    // Needs points in ascending order. The one search finds both a duplicate and the place that
    // keeps the order.
    const auto place = std::lower_bound(points.begin(), points.end(), point);
    if (place != points.end() && *place == point)
        return false;
    points.insert(place, point);
    return true;
}

std::optional<std::vector<int>> SplitChaptersByNumber(int start, int end, int count)
{
    if (count <= 0)
        return std::nullopt;
    std::vector<int> points;
    const int length = (end - start) / count;
    const int rest = (end - start) % count;
    // A range of 5 seconds in 8 chapters gives length 0 and so an empty list, which unlike nullopt
    // is a valid result.
    if (length <= 0)
        return points;
    for (int k = 1; k < count; ++k)
        points.push_back(start + k * length + (k <= rest ? 1 : 0));
    return points;
}

std::optional<std::vector<int>> SplitChaptersByInterval(int start, int end, int interval)
{
    if (interval <= 0 || interval >= end - start)
        return std::nullopt;
    std::vector<int> points;
    // For 0 to 10 with interval 4 the points are 4 and 8; the last chapter gets the remaining 2
    // seconds.
    for (int point = start + interval; point < end; point += interval)
        points.push_back(point);
    return points;
}

std::vector<ChapterRange> ChapterRanges(int start, int end, const std::vector<int>& points)
{
    std::vector<ChapterRange> chapters;
    int from = start;
    for (const int point : points) {
        chapters.push_back({from, point});
        from = point;
    }
    chapters.push_back({from, end});
    return chapters;
}

std::string FormatChapterTime(int seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

int SecondsOfTimeDigits(const std::string& digits)
{
    // A character that is no digit still takes its decimal place: "01_530" reads as 1, 5 and 30,
    // which makes 3930 seconds. Pairs beyond the end of the text give 0.
    const auto pair = [&digits](std::size_t at) {
        int value = 0;
        for (std::size_t i = at; i < at + 2 && i < digits.size(); ++i)
            value = value * 10 + (digits[i] >= '0' && digits[i] <= '9' ? digits[i] - '0' : 0);
        return value;
    };
    return pair(0) * 3600 + pair(2) * 60 + pair(4);
}
