#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The chapters of one title as the DVD will have them. dvdauthor drops chapter points
// that do not increase or that lie past the end of the video, and a jump to a chapter it
// dropped fails the whole build; so the points are made strictly increasing and inside
// the title here, and every chapter the project names is mapped to one that exists.
// Points past the end are named, so the build can refuse them rather than pass them over.
class ChapterPoints {
public:
    // The DVD holds at most 99 chapters per title.
    static constexpr std::size_t kMaxChapters = 99;
    // A chapter must start this long before the end of the video to get a cell of its own.
    static constexpr double kEndMarginSeconds = 0.5;

    // points: the project's "hh:mm:ss;" list (empty: one chapter at the start);
    // durationSeconds: the video's length, when known. Empty when a point is not a time.
    static std::optional<ChapterPoints> Make(std::string_view points, std::optional<double> durationSeconds);

    // Starts of the kept chapters in seconds; the first is always 0.
    const std::vector<double>& startSeconds() const { return m_startSeconds; }
    // The kept chapter (from 1) that plays the project's chapter (from 1): the last kept
    // chapter that starts at or before it. A number past the list gives the last chapter.
    std::int32_t chapterFor(std::int32_t projectChapter) const;
    // dvdauthor's "chapters" attribute: "0:00:00,0:01:05".
    std::string dvdauthorList() const;
    // The project's points, as written, that start too near or past the video's end.
    const std::vector<std::string>& pastTheEnd() const { return m_pastTheEnd; }

private:
    std::vector<double> m_startSeconds;
    std::vector<std::string> m_pastTheEnd;
    std::vector<std::int32_t> m_chapterOfProjectChapter;
};
