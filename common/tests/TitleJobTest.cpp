/*
 * Checks how ReadTitleJob and ReadJobFile turn an XML job file into title records. The tests write
 * raw bytes to a real file through the fixture and read them back by path, so encoding and blanks
 * are tested along with the fields. ReadTitleJob picks one title by its id and comes back empty
 * when it can't deliver one, while ReadJobFile returns the whole list. Defaults for absent
 * attributes and elements are checked beside the values that are present.
 */
#include "common/TitleJob.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so no job file is carried over from one test to
// the next.
class TitleJobReader : public ::testing::Test {
protected:
    std::string write(const std::string& bytes)
    {
        // The file name is the same on each call, so a test has to finish reading one job file
        // before it writes the next.
        const auto path = m_folder / "alltitles.xml";
        WriteBytes(path, bytes);
        return path.string();
    }

    TemporaryFolder m_folder;
};

TEST_F(TitleJobReader, FindsTheFirstTitleWithTheIdWhateverItsElementName)
{
    // Two titles carry id 7, and the first sits under another element name. Their output paths
    // differ, so the result shows which one was picked.
    const std::string path = write(
        "<alltitles>\n"
        "    <title id=\"5\" bStillImage=\"0\"><output>/tmp/5.mpg</output></title>\n"
        "    <anything id=\"7\" bStillImage=\"0\" starttime=\"3\" endtime=\"60\" supportsetendtime=\"0\" "
        "bneedtoconvert=\"0\" duration=\"61\"><output>/tmp/first.mpg</output><source>/v/a.mpg</source></anything>\n"
        "    <title id=\"7\"><output>/tmp/second.mpg</output></title>\n"
        "</alltitles>\n");
    const auto title = ReadTitleJob(path, 7);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->outputPath, "/tmp/first.mpg");
    EXPECT_EQ(title->sourcePath, "/v/a.mpg");
    EXPECT_EQ(title->startTime, 3);
    EXPECT_EQ(title->endTime, 60);
    EXPECT_EQ(title->duration, 61);
    // The file says 0 here, which has to win over the value 1 that a title without this attribute
    // gets.
    EXPECT_EQ(title->needConvert, 0);
    EXPECT_FALSE(title->subtitle);

    // Four failures give the same empty result: an id between two existing ones, a file that isn't
    // there, an empty file, and XML that is never closed although title 7 was already opened.
    EXPECT_FALSE(ReadTitleJob(path, 6));
    EXPECT_FALSE(ReadTitleJob((m_folder / "missing.xml").string(), 7));
    EXPECT_FALSE(ReadTitleJob(write(""), 7));
    EXPECT_FALSE(ReadTitleJob(write("<alltitles><title id=\"7\">"), 7));
}

TEST_F(TitleJobReader, TitleWithoutConversionFlagIsConverted)
{
    // This title has no output or source either, and still counts as found.
    const auto title = ReadTitleJob(write("<alltitles><title id=\"9\" bStillImage=\"1\" /></alltitles>"), 9);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->needConvert, 1);
    EXPECT_EQ(title->isStillImage, 1);
}

TEST_F(TitleJobReader, ReadsStillImagesInOrderWithTheirMusic)
{
    // Within an image, bk becomes the thumbnail path and source the picture's own path.
    const auto title
        = ReadTitleJob(write("<alltitles><title id=\"3\" bStillImage=\"1\" duration=\"2\"><output>/t/3.mpg</output>"
                             "<image><bk>/t/a.jpeg</bk><source>/p/a.jpg</source></image>"
                             "<image><bk>/t/b.jpeg</bk><source>/p/b.jpg</source></image>"
                             "<music>/m/song.mp3</music></title></alltitles>"),
                       3);
    ASSERT_TRUE(title);
    ASSERT_EQ(title->images.size(), 2u);
    EXPECT_EQ(title->images[0].thumbnailPath, "/t/a.jpeg");
    EXPECT_EQ(title->images[1].sourcePath, "/p/b.jpg");
    EXPECT_EQ(title->musicPath, "/m/song.mp3");
    // The source elements here belong to the images, so they must not end up as the source of the
    // title itself.
    EXPECT_TRUE(title->sourcePath.empty());
}

// TinyXML folds runs of blanks by default, which turned "my  clip.mpg" into a file
// that does not exist.
TEST_F(TitleJobReader, BlanksInPathsSurviveReading)
{
    // Covers a leading blank, a double blank and blanks right behind an entity, which must be
    // decoded to a plain ampersand without losing them.
    const auto title = ReadTitleJob(write("<alltitles><title id=\"1\"><output> /t/two  blanks .mpg</output>"
                                          "<source>/v/a &amp;  b.mpg</source></title></alltitles>"),
                                    1);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->outputPath, " /t/two  blanks .mpg");
    EXPECT_EQ(title->sourcePath, "/v/a &  b.mpg");
}

TEST_F(TitleJobReader, ReadsUtf8AndFallsBackToWindows1252)
{
    const auto utf8 = ReadJobFile(
        write("<alltitles><title id=\"1\"><source>/v/\xC3\xA9t\xC3\xA9.mpg</source></title></alltitles>"));
    ASSERT_TRUE(utf8);
    ASSERT_EQ(utf8->size(), 1u);
    EXPECT_EQ((*utf8)[0].sourcePath, "/v/été.mpg");

    // A job file written by the Windows system in its 8-bit code page.
    const auto windows = ReadJobFile(
        write("<alltitles><title id=\"2\"><source>C:\\Vid\xE9os\\f\xEAte.mpg</source></title></alltitles>"));
    ASSERT_TRUE(windows);
    ASSERT_EQ(windows->size(), 1u);
    // The byte E9 followed by a plain letter can't be UTF-8, so the text is read as Windows-1252,
    // where E9 is é and EA is ê.
    EXPECT_EQ((*windows)[0].sourcePath, "C:\\Vidéos\\fête.mpg");
}

TEST_F(TitleJobReader, ReadsSubtitleSettings)
{
    const auto title = ReadTitleJob(
        write("<alltitles><title id=\"4\"><output>/t/4.mpg</output><source>/v/a.avi</source>"
              "<subtitle bBoldFont=\"1\" bViewBK=\"1\" clrFont=\"16777215\" clrFontBK=\"255\" lFontSize=\"14\" "
              "lSourceHeight=\"576\" lSourceWidth=\"720\" lfCharSet=\"134\" lfClipPrecision=\"2\" lfEscapement=\"0\" "
              "lfHeight=\"-19\" lfItalic=\"1\" lfOrientation=\"0\" lfOutPrecision=\"3\" lfPitchAndFamily=\"34\" "
              "lfQuality=\"1\" lfStrikeOut=\"0\" lfUnderline=\"1\" lfWeight=\"700\" lfWidth=\"0\">"
              "<fontname>SimSun</fontname><srtfilename>/v/a.srt</srtfilename></subtitle></title></alltitles>"),
        4);
    // Both the title and its optional subtitle must be there before the next line dereferences
    // them.
    ASSERT_TRUE(title && title->subtitle);
    const TitleJobSubtitle& subtitle = *title->subtitle;
    EXPECT_EQ(subtitle.bBoldFont, 1);
    // The file holds colours as decimal numbers: 16777215 is 0xFFFFFF.
    EXPECT_EQ(subtitle.clrFont, 0xFFFFFFu);
    EXPECT_EQ(subtitle.clrFontBK, 255u);
    EXPECT_EQ(subtitle.lSourceWidth, 720);
    EXPECT_EQ(subtitle.font.lfCharSet, 134);
    EXPECT_EQ(subtitle.font.lfItalic, 1);
    // The height is signed and must keep its minus. The lf attributes go into the nested font,
    // while the other settings lie directly in the subtitle.
    EXPECT_EQ(subtitle.font.lfHeight, -19);
    EXPECT_EQ(subtitle.font.lfWeight, 700);
    EXPECT_EQ(subtitle.font.lfPitchAndFamily, 34);
    EXPECT_EQ(subtitle.fontName, "SimSun");
    EXPECT_EQ(subtitle.srtFileName, "/v/a.srt");
}

} // namespace
