/*
 * Checks the arithmetic that cuts a title into chapters and the XML file that hands those chapters
 * on. Points are whole seconds strictly inside the title's start and end; ChapterRanges turns them
 * into touching ranges, and WriteChapterRequest writes one button per range. The cases build on
 * plain values, so only the request file test touches the disk.
 */
#include "designer/media/ChapterPoints.h"
#include "designer/media/ChapterRequestFile.h"

#include "platform/XmlFile.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Points = std::vector<int>;

TEST(ChapterPoints, SplitRulesFollowTheTable)
{
    // Two outcomes must stay apart here: an empty list means a valid split with no inner point,
    // while nullopt means the request gave no new list. Into 1 yields the first, into 0 the
    // second.
    struct Case {
        const char* what;
        std::optional<Points> points;
        std::optional<Points> expected;
    };
    // For 0 to 100 in three, the points 34 and 66 make pieces of 34, 32 and 34 seconds. For 10 to
    // 610 every 120, the next value after 490 is 610, the end itself, so it is left out.
    const Case cases[] = {
        {"100 s into 3: the rest goes to the first", SplitChaptersByNumber(0, 100, 3), Points{34, 66}},
        {"30 s into 3", SplitChaptersByNumber(0, 30, 3), Points{10, 20}},
        {"into 1: no point", SplitChaptersByNumber(0, 30, 1), Points{}},
        {"more chapters than seconds: no point", SplitChaptersByNumber(10, 12, 5), Points{}},
        {"into 0: the list stays", SplitChaptersByNumber(0, 30, 0), std::nullopt},
        {"into a negative number: the list stays", SplitChaptersByNumber(0, 30, -2), std::nullopt},
        {"every 2 min from 10 s: the end is no point", SplitChaptersByInterval(10, 610, 120),
         Points{130, 250, 370, 490}},
        {"an interval as long as the title: the list stays", SplitChaptersByInterval(0, 600, 600), std::nullopt},
        {"a zero interval: the list stays", SplitChaptersByInterval(0, 600, 0), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.points, c.expected) << c.what;
}

TEST(ChapterPoints, TypedPointsStayInsideSortedAndSingle)
{
    Points points;
    EXPECT_TRUE(AddChapterPoint(points, 0, 100, 60));
    EXPECT_TRUE(AddChapterPoint(points, 0, 100, 30));
    // Refused because 30 is already in the list; the two calls below fail because a point may
    // equal neither bound.
    EXPECT_FALSE(AddChapterPoint(points, 0, 100, 30));
    EXPECT_FALSE(AddChapterPoint(points, 0, 100, 0));
    EXPECT_FALSE(AddChapterPoint(points, 0, 100, 100));
    EXPECT_TRUE(AddChapterPoint(points, 0, 100, 45));
    EXPECT_EQ(points, (Points{30, 45, 60}));
}

TEST(ChapterPoints, RangesShareTheirBoundsAndTimesReadAsTyped)
{
    EXPECT_EQ(ChapterRanges(0, 100, {34, 66}), (std::vector<ChapterRange>{{0, 34}, {34, 66}, {66, 100}}));
    EXPECT_EQ(ChapterRanges(5, 50, {}), (std::vector<ChapterRange>{{5, 50}}));
    EXPECT_EQ(FormatChapterTime(3723), "01:02:03");
    EXPECT_EQ(SecondsOfTimeDigits("010203"), 3723);
    // Blanks of the input mask count as zero, so 00, _1 and __ read as 0 h, 1 min and 0 s.
    EXPECT_EQ(SecondsOfTimeDigits("00_1__"), 60);
}

TEST(ChapterRequestFile, WritesTheSourceAndOneButtonPerChapter)
{
    TemporaryFolder folder;
    const std::string path = (folder / "splitchapterInfo.xml").string();
    // An existing file at the path shows that writing replaces the content instead of adding to
    // it.
    WriteBytes(path, "<old/>");
    ASSERT_TRUE(WriteChapterRequest(path, "/v/a & b.mp4", ChapterRanges(0, 30, {10, 20})));
    EXPECT_EQ(ReadBytes(path),
              "<chapter>\n"
              "    <source>/v/a &amp; b.mp4</source>\n"
              "    <button starttime=\"0\" endtime=\"10\" />\n"
              "    <button starttime=\"10\" endtime=\"20\" />\n"
              "    <button starttime=\"20\" endtime=\"30\" />\n"
              "</chapter>\n");
    EXPECT_EQ(ChapterRequestSource(path), "/v/a & b.mp4");
    // A well-formed file without a source element gives nullopt, the same answer as a file that
    // does not exist.
    WriteBytes(path, "<chapter><button/></chapter>");
    EXPECT_EQ(ChapterRequestSource(path), std::nullopt);
    EXPECT_EQ(ChapterRequestSource((folder / "none.xml").string()), std::nullopt);
}

} // namespace
