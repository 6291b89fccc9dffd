/*
 * Checks the parts that a DVD project is read into: navigation strings, chapter lists, button
 * rectangles and the XML project itself. The tests of the first three mostly run through tables
 * whose rows hold an input and its expected result. The two reader tests share one project text:
 * one reads it whole and checks the fields, the other damages it in one spot at a time and expects
 * a refusal with a reason.
 */
#include "tests/support/TemporaryFolder.h"
#include "workers/authoring/ButtonArea.h"
#include "workers/authoring/ChapterPoints.h"
#include "workers/authoring/DvdNavigation.h"
#include "workers/authoring/DvdProjectReader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>

namespace {

using Kind = DvdNavigation::Kind;

// Spaces around names, numbers and semicolons are allowed, and the last semicolon may be missing.
// A chapter needs a title before it, a second target is refused, and so is 99999999999, which is
// more than 32 bits can hold.
TEST(DvdNavigationTest, ParsesTheProjectsNavigationsAndRefusesTheRest)
{
    struct Row {
        const char* text;
        std::optional<DvdNavigation> expected;
    };
    const Row rows[] = {
        {"Menu=50000;", DvdNavigation{Kind::Menu, 50000, std::nullopt}},
        {"Title=1", DvdNavigation{Kind::Title, 1, std::nullopt}},
        {"Title=3; Chapter =4", DvdNavigation{Kind::Title, 3, 4}},
        {" Title = 2 ; ", DvdNavigation{Kind::Title, 2, std::nullopt}},
        {"", std::nullopt},
        {"Menu=;", std::nullopt},
        {"Menu=1;Title=2;", std::nullopt},
        {"Chapter=2;", std::nullopt},
        {"Title=1;Title=2", std::nullopt},
        {"Scene=1", std::nullopt},
        {"Title=1.5", std::nullopt},
        {"Menu=99999999999;", std::nullopt},
        {"Title", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ParseDvdNavigation(row.text), row.expected) << row.text;
}

// A project chapter counts the points as written, from 1; chapterFor turns that number into the
// chapter kept on the disc. For points at 0, 30, 30 and 10 seconds the kept starts are 0 and 30:
// the third point repeats the second and maps to chapter 2, and the fourth, at 10 seconds, lies
// within chapter 1. Without a duration nothing is cut at the end.
TEST(ChapterPointsTest, PointsAreMadeIncreasingAndInsideTheTitle)
{
    struct Row {
        const char* points;
        std::optional<double> durationSeconds;
        std::vector<double> starts;
        std::vector<std::int32_t> chapterOfProjectChapter;
        const char* list;
    };
    const Row rows[] = {
        {"00:00:00;00:01:05;01:06:10;", std::nullopt, {0, 65, 3970}, {1, 2, 3}, "0:00:00,0:01:05,1:06:10"},
        // Past the end: the chapter plays from the last chapter before it.
        {"00:00:00;00:01:05;01:06:10;", 100.0, {0, 65}, {1, 2, 2}, "0:00:00,0:01:05"},
        {"00:00:00;00:00:30;00:00:30;00:00:10;", std::nullopt, {0, 30}, {1, 2, 2, 1}, "0:00:00,0:00:30"},
        // The title's start is always a chapter.
        {"00:00:05;", std::nullopt, {0, 5}, {2}, "0:00:00,0:00:05"},
        {"", std::nullopt, {0}, {}, "0:00:00"},
        // A chapter must start half a second before the end.
        {"00:00:00;00:00:01;00:00:02;00:00:03;", 3.0, {0, 1, 2}, {1, 2, 3, 3}, "0:00:00,0:00:01,0:00:02"},
        {"00:00:00; 00:00:01.500;", std::nullopt, {0, 1.5}, {1, 2}, "0:00:00,0:00:01.500"},
    };
    for (const Row& row : rows) {
        const std::optional<ChapterPoints> points = ChapterPoints::Make(row.points, row.durationSeconds);
        ASSERT_TRUE(points) << row.points;
        EXPECT_EQ(points->startSeconds(), row.starts) << row.points;
        // The row without points has nothing to check in this loop; the calls for 0 and 1000 below
        // still cover it.
        for (std::size_t index = 0; index < row.chapterOfProjectChapter.size(); ++index)
            EXPECT_EQ(points->chapterFor(std::int32_t(index) + 1), row.chapterOfProjectChapter[index]) << row.points;
        EXPECT_EQ(points->dvdauthorList(), row.list);
        // Numbers outside the list are clamped: 0 gives the first chapter and 1000 the last one
        // kept.
        EXPECT_EQ(points->chapterFor(0), 1);
        EXPECT_EQ(points->chapterFor(1000), std::int32_t(row.starts.size())) << row.points;
    }
    // The points left out for the video's end are named as written, for the build's refusal.
    EXPECT_EQ(ChapterPoints::Make("00:00:00;00:01:05;01:06:10;", 100.0)->pastTheEnd(),
              std::vector<std::string>{"01:06:10"});
    // 2.8 lies inside the 3 seconds but less than half a second before their end, so it is named
    // too, without the spaces around it.
    EXPECT_EQ(ChapterPoints::Make("00:00:01; 00:00:02.800 ;00:00:03;", 3.0)->pastTheEnd(),
              (std::vector<std::string>{"00:00:02.800", "00:00:03"}));
    // The point at 10 seconds is dropped for its order, which does not count as past the end.
    EXPECT_TRUE(ChapterPoints::Make("00:00:00;00:00:30;00:00:10;", std::nullopt)->pastTheEnd().empty());
    // One bad point refuses the whole list, even after a good one as in "00:00:00;x;".
    for (const char* invalid : {"00:00;", "aa:00:00;", "00:-1:00;", "00:00:1e3;", "00:00:00;x;", "99999999:00:00;"})
        EXPECT_FALSE(ChapterPoints::Make(invalid, std::nullopt)) << invalid;
}

// The input is 120 points one second apart, from 00:00:00 to 00:01:59. Project chapter 99 keeps
// its number, and chapter 120, which is not kept, plays from chapter 99.
TEST(ChapterPointsTest, AtMostNinetyNineChaptersAreKept)
{
    std::string points;
    // Minutes and seconds are padded to two digits: second 75 becomes "00:01:15;".
    for (int second = 0; second < 120; ++second)
        points += "00:" + std::string(second / 60 < 10 ? "0" : "") + std::to_string(second / 60) + ":"
            + (second % 60 < 10 ? "0" : "") + std::to_string(second % 60) + ";";
    const std::optional<ChapterPoints> chapters = ChapterPoints::Make(points, std::nullopt);
    ASSERT_TRUE(chapters);
    EXPECT_EQ(chapters->startSeconds().size(), ChapterPoints::kMaxChapters);
    EXPECT_EQ(chapters->chapterFor(99), 99);
    EXPECT_EQ(chapters->chapterFor(120), 99);
}

TEST(ButtonAreaTest, RectanglesAreClampedToTheFrameWithEvenLines)
{
    const FrameSize ntsc = FrameSizeOf(VideoStandard::Ntsc);
    const FrameSize pal = FrameSizeOf(VideoStandard::Pal);
    struct Row {
        std::int32_t left, top, width, height;
        FrameSize frame;
        std::optional<ButtonArea> expected;
    };
    // The rectangle with top 552 fits PAL's 576 lines but starts below NTSC's 480, so the same
    // numbers give an area in one frame and none in the other. In the row of INT_MAX values the
    // right and bottom edges are beyond what an int can hold.
    const Row rows[] = {
        {100, 101, 50, 49, ntsc, ButtonArea{100, 100, 150, 150}},
        {0, 3, 10, 4, ntsc, ButtonArea{0, 2, 10, 8}},
        {700, 470, 100, 100, ntsc, ButtonArea{700, 470, 720, 480}},
        {700, 552, 100, 120, pal, ButtonArea{700, 552, 720, 576}},
        {700, 552, 100, 120, ntsc, std::nullopt},
        {-10, -10, 30, 30, ntsc, ButtonArea{0, 0, 20, 20}},
        {800, 100, 10, 10, ntsc, std::nullopt},
        {100, 100, 0, 10, ntsc, std::nullopt},
        {100, 100, -5, 10, ntsc, std::nullopt},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX, ntsc, std::nullopt},
        {INT_MIN, 0, INT_MAX, 10, ntsc, std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ClampButtonArea(row.left, row.top, row.width, row.height, row.frame), row.expected)
            << row.left << "," << row.top << " " << row.width << "x" << row.height;
    }
}

// The file names hold XML escapes, which the reader has to decode, and a contrast is one
// hexadecimal digit. The damage table further down looks for pieces of this text literally, so an
// edit here may need the same edit there.
constexpr char kProject[] = R"(<?xml version="1.0" encoding="utf-8"?>
<dvd version="1.1.0.1" xmlns="urn:qvsoft:dvd-project">
  <videoManager firstPlayNavigate="Menu=50000;">
    <menus>
      <menu id="50000" entry="title">
        <background file="/clips/guide &amp; more.mpg"/>
        <mask file="/data/ntscmask.bmp" patternColor="#000000" backgroundColor="#FFFFFF"
              emphasisColor1="#00FF00" emphasisColor2="#0000FF"/>
        <display patternColor="#FFFFFF" patternContrast="F" backgroundColor="#FFFFFF" backgroundContrast="0"/>
        <selection patternColor="#FFFFFF" patternContrast="6" backgroundColor="#000000" backgroundContrast="6"/>
        <action emphasis2Color="#123456" emphasis2Contrast="a"/>
        <button left="-5" top="20" width="30" height="40" navigate="Title=1;"/>
      </menu>
    </menus>
  </videoManager>
  <titleSet>
    <menus/>
    <titles>
      <title id="1" postNavigate="Title=2" chapters="00:00:00;">
        <videoObject file="/titles/1&#10;.mpg"/>
      </title>
    </titles>
  </titleSet>
</dvd>
)";

TEST(DvdProjectReaderTest, ReadsEveryPartOfTheProject)
{
    TemporaryFolder folder;
    WriteBytes(folder / "createdvd.xml", kProject);
    const DvdProjectReading reading = ReadDvdProject((folder / "createdvd.xml").string());
    ASSERT_TRUE(reading.project) << reading.problem;
    const DvdProject& project = *reading.project;
    EXPECT_EQ(project.firstPlayNavigate, "Menu=50000;");
    ASSERT_EQ(project.managerMenus.size(), 1u);
    const DvdMenu& menu = project.managerMenus[0];
    EXPECT_EQ(menu.id, 50000);
    EXPECT_EQ(menu.entry, "title");
    EXPECT_EQ(menu.backgroundFile, "/clips/guide & more.mpg");
    EXPECT_EQ(menu.mask.file, "/data/ntscmask.bmp");
    // The roles stand in the order pattern, background, emphasis 1, emphasis 2, each colour as
    // 0xRRGGBB.
    EXPECT_EQ(menu.mask.roleColors, (std::array<std::uint32_t, 4>{0x000000, 0xFFFFFF, 0x00FF00, 0x0000FF}));
    ASSERT_TRUE(menu.display[int(MaskRole::Pattern)]);
    EXPECT_EQ(menu.display[int(MaskRole::Pattern)]->contrast, 15);
    // The display element names no emphasis colour, so this role stays empty rather than becoming
    // black.
    EXPECT_FALSE(menu.display[int(MaskRole::Emphasis1)]);
    EXPECT_EQ(menu.selection[int(MaskRole::Background)]->rgb, 0x000000u);
    EXPECT_EQ(menu.action[int(MaskRole::Emphasis2)]->rgb, 0x123456u);
    EXPECT_EQ(menu.action[int(MaskRole::Emphasis2)]->contrast, 10);
    ASSERT_EQ(menu.buttons.size(), 1u);
    // The reader keeps the rectangle as written, even left of the frame; ClampButtonArea is what
    // cuts it.
    EXPECT_EQ(menu.buttons[0].left, -5);
    EXPECT_EQ(menu.buttons[0].height, 40);
    EXPECT_EQ(menu.buttons[0].navigate, "Title=1;");
    ASSERT_EQ(project.titleSets.size(), 1u);
    EXPECT_TRUE(project.titleSets[0].menus.empty());
    ASSERT_EQ(project.titleSets[0].titles.size(), 1u);
    EXPECT_EQ(project.titleSets[0].titles[0].postNavigate, "Title=2");
    // The escape &#10; is a line feed, which must survive in the file name.
    EXPECT_EQ(project.titleSets[0].titles[0].videoFile, "/titles/1\n.mpg");
}

// A missing file is told by its system error, ENOENT. A file that can be read but holds no valid
// project gives system error 0 and a problem text instead.
TEST(DvdProjectReaderTest, MissingOrInvalidProjects)
{
    TemporaryFolder folder;
    EXPECT_EQ(ReadDvdProject((folder / "none.xml").string()).systemError, ENOENT);

    const std::string project = kProject;
    // In turn: a colour given by name, a contrast of two digits, an id in exponent form, a menu
    // without background, a title with two video objects, an empty number, a wrong root element, a
    // missing end tag, and a colour without its contrast.
    const std::pair<std::string, std::string> damages[] = {
        {"patternColor=\"#000000\"", "patternColor=\"black\""},
        {"patternContrast=\"F\"", "patternContrast=\"16\""},
        {"id=\"50000\"", "id=\"5e4\""},
        {"<background file=\"/clips/guide &amp; more.mpg\"/>", ""},
        {"<videoObject file=\"/titles/1&#10;.mpg\"/>", "<videoObject file=\"a\"/><videoObject file=\"b\"/>"},
        {"width=\"30\"", "width=\"\""},
        {"<dvd ", "<disc "},
        {"</dvd>", ""},
        {"emphasis2Contrast=\"a\"", ""},
    };
    for (const auto& [from, to] : damages) {
        std::string damaged = project;
        // Each round damages a fresh copy, and only at the first match. When find gives npos,
        // replace throws, so a pair that no longer matches the project text fails the test instead
        // of going unnoticed.
        damaged.replace(damaged.find(from), from.size(), to);
        WriteBytes(folder / "createdvd.xml", damaged);
        const DvdProjectReading reading = ReadDvdProject((folder / "createdvd.xml").string());
        EXPECT_FALSE(reading.project) << to;
        EXPECT_EQ(reading.systemError, 0);
        EXPECT_FALSE(reading.problem.empty()) << to;
    }
}

} // namespace
