/*
 * Turns the project's chapter list into start times the DVD can hold, plus a map from project
 * chapter numbers to the chapters kept. Make does the work in one pass: it parses each point,
 * keeps or drops it, and records which kept chapter plays it. chapterFor and dvdauthorList then
 * only read those results, so the numbers used in jumps agree with the list given to dvdauthor.
 */
#include "workers/authoring/ChapterPoints.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// Far beyond any disc; keeps every time within a whole count of milliseconds.
constexpr double kLongestTimeSeconds = 1e9;

// "hh:mm:ss" with an optional fraction of the seconds; hours may have any number of digits.
std::optional<double> ParseTime(std::string_view text)
{
    double parts[3] = {};
    // The first two parts end at a colon and the third takes the rest, so "1:02:03.5" gives 3600 +
    // 120 + 3.5 = 3723.5. Minutes and seconds may exceed 59: "0:90:00" is 5400.
    for (int index = 0; index < 3; ++index) {
        const std::size_t end = index < 2 ? text.find(':') : text.size();
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string_view part = text.substr(0, end);
        double value = 0;
        const auto [last, error]
            = std::from_chars(part.data(), part.data() + part.size(), value, std::chars_format::fixed);
        // Parsing must consume the whole part, which rejects a third colon, inner spaces and
        // exponents such as "1e3". A decimal point is accepted in the seconds only.
        if (part.empty() || error != std::errc() || last != part.data() + part.size() || value < 0
            || (index < 2 && part.find('.') != std::string_view::npos))
            return std::nullopt;
        parts[index] = value;
        text.remove_prefix(index < 2 ? end + 1 : end);
    }
    const double seconds = parts[0] * 3600 + parts[1] * 60 + parts[2];
    if (seconds > kLongestTimeSeconds)
        return std::nullopt;
    return seconds;
}

} // namespace

std::optional<ChapterPoints> ChapterPoints::Make(std::string_view points, std::optional<double> durationSeconds)
{
    ChapterPoints chapters;
    // The start is there before any point is read, so kept.back() is valid and a listed "00:00:00"
    // adds no second chapter.
    chapters.m_startSeconds.push_back(0);
    while (!points.empty()) {
        const std::size_t end = points.find(';');
        std::string_view part = points.substr(0, end);
        points.remove_prefix(end == std::string_view::npos ? points.size() : end + 1);
        while (!part.empty() && part.front() == ' ')
            part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ')
            part.remove_suffix(1);
        // Skips the empty piece between two semicolons; it gets no project chapter number either.
        if (part.empty())
            continue;
        const std::optional<double> start = ParseTime(part);
        if (!start)
            return std::nullopt;

        std::vector<double>& kept = chapters.m_startSeconds;
        // For a 60-second video, 59.5 is still inside and 59.6 is not. With an unknown length
        // every point counts as inside.
        const bool inside = !durationSeconds || *start + kEndMarginSeconds <= *durationSeconds;
        if (!inside)
            chapters.m_pastTheEnd.emplace_back(part);
        // Comparing with the last kept start alone is enough to keep the list strictly increasing;
        // a repeated or earlier point is dropped, as is any beyond the 99th chapter.
        if (*start > kept.back() && inside && kept.size() < kMaxChapters)
            kept.push_back(*start);
        // Dropped points get an entry too, so the index stays the project's chapter number. With
        // 0, 60 and 120 kept, a late point at 90 maps to chapter 2, which starts at 60. The start
        // at 0 keeps the result at 1 or more.
        const auto after = std::upper_bound(kept.begin(), kept.end(), *start);
        chapters.m_chapterOfProjectChapter.push_back(static_cast<std::int32_t>(after - kept.begin()));
    }
    return chapters;
}

std::int32_t ChapterPoints::chapterFor(std::int32_t projectChapter) const
{
    if (projectChapter < 1)
        return 1;
    // With no points in the project the map is empty, and every number gives chapter 1, the only
    // one kept.
    if (static_cast<std::size_t>(projectChapter) > m_chapterOfProjectChapter.size())
        return static_cast<std::int32_t>(m_startSeconds.size());
    return m_chapterOfProjectChapter[static_cast<std::size_t>(projectChapter) - 1];
}

std::string ChapterPoints::dvdauthorList() const
{
    std::string list;
    for (const double start : m_startSeconds) {
        // Rounding comes before the split into fields, so 59.9996 seconds becomes "0:01:00" and
        // not 59 seconds with 1000 milliseconds.
        const long long totalMilliseconds = std::llround(start * 1000);
        const long long wholeSeconds = totalMilliseconds / 1000;
        const long long milliseconds = totalMilliseconds % 1000;
        char text[64];
        if (milliseconds == 0)
            std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", wholeSeconds / 3600, wholeSeconds / 60 % 60,
                          wholeSeconds % 60);
        else
            std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%03lld", wholeSeconds / 3600, wholeSeconds / 60 % 60,
                          wholeSeconds % 60, milliseconds);
        if (!list.empty())
            list += ',';
        list += text;
    }
    return list;
}
