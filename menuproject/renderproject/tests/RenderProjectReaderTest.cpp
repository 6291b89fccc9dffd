/*
 * Writes menu XML into a temporary folder, loads it into a RenderProject and checks the resulting
 * records. MenuXml assembles the sample document from Operated elements and shared font
 * attributes; tests vary its root attributes, cut it short or write their own XML. The fixture's
 * read() stores the XML where the loader looks, then runs a new RenderProjectReader through
 * LoadRenderProject. Reads within one test share m_project, so a second read also shows that the
 * earlier pages are replaced. Where the reader computes a value, such as the guide's clip name,
 * the XML holds a different one.
 */
#include "menuproject/renderproject/RenderProjectReader.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "menuproject/renderproject/ButtonRecord.h"
#include "menuproject/renderproject/ChapterPageRecord.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// The face name is missing here because it comes from each element's fontname child. The first
// piece ends in a space since adjacent literals join without one, and callers add their own spaces
// around the whole.
constexpr char kFont[]
    = R"(lfCharSet="0" lfClipPrecision="0" lfEscapement="0" lfHeight="-16" lfItalic="0" lfOrientation="0" )"
      R"(lfOutPrecision="0" lfPitchAndFamily="0" lfQuality="0" lfStrikeOut="0" lfUnderline="0" lfWeight="700" lfWidth="0")";

std::string Operated(const std::string& name,
                     const std::string& extra
                     = "disable=\"0\" opacity=\"1.50\" left=\"20\" top=\"10\" right=\"80\" bottom=\"21\"")
{
    return "<" + name + " " + extra + " colorfont=\"255\" " + kFont + "><background>/img/" + name
        + ".png</background><content>" + name + "</content><fontname>Arial</fontname></" + name + ">";
}

// A guide page with one text, a title page with a video title button (two chapter pages,
// the second under a foreign element name) and a still-image title button, and a second
// title page.
std::string MenuXml(const std::string& rootAttributes
                    = "enable=\"1\" currenteditmode=\"-4\" enableguide=\"1\" enabletitle=\"1\"")
{
    // The argument replaces all root attributes: passing only enableguide leaves out enable,
    // currenteditmode and enabletitle.
    std::string xml = "<menu " + rootAttributes + ">";
    xml += "<guide duration=\"12\" usevideoforbk=\"0\"><background>/img/guide.jpg</background>"
           "<outputbackground>/pages/page_guide.bmp</outputbackground><outputmedia>/elsewhere/evil.mpg</outputmedia>"
           "<backgroundmusic starttime=\"3.25\">/music/theme.mp3</backgroundmusic>";
    xml += "<text static=\"1\" opacity=\"0.50\" x=\"10\" y=\"100\" width=\"300\" height=\"50\" color=\"16777215\" ";
    xml += kFont;
    // The line break is written as character references because an XML parser turns a literal CR
    // LF into a single LF, and the record's text must hold both units.
    xml += " lineheight=\"30\"><background></background><content>Line one&#x0D;&#x0A;Line "
           "two</content><fontname>Arial</fontname></text>";
    xml += Operated("btnplay") + Operated("btnintotitle") + "</guide>";

    xml += "<title duration=\"20\" usevideoforbk=\"0\" currentedit=\"1\" enablechapter=\"1\"><background></background>"
           "<outputbackground>/pages/page_Title_00.bmp</outputbackground><outputmedia></outputmedia>"
           "<backgroundmusic starttime=\"0.00\"></backgroundmusic>";
    xml += Operated("btnprev") + Operated("btnnext")
        + Operated("btnback", "disable=\"1\" opacity=\"1.00\" left=\"1\" top=\"2\" right=\"3\" bottom=\"4\"")
        + Operated("btnplaymovie");
    // Id 517, width 150 and height 50 all go into the expected clip name. The opacity of 1.5 must
    // come back as 1, and the duration of 90 passes to the chapter buttons.
    xml += "<button id=\"517\" bStillImage=\"0\" ownertype=\"1\" opacity=\"1.5\" x=\"40\" y=\"100\" width=\"150\" "
           "height=\"50\" "
           "starttime=\"5\" endtime=\"20\" duration=\"90\" supportsetendtime=\"1\" supportseeking=\"1\" "
           "bDisableBK=\"0\" "
           "bUseOtherImageForBK=\"0\" previewstarttime=\"30\" clrfont=\"65280\" ";
    xml += kFont;
    // Six children come in a fixed order, ending with previewbkimage; what follows them is read as
    // chapter pages. The outputmedia x must give way to the designed clip name.
    xml += "><background>/thumbs/517.jpg</background><sourcemedia>/videos/movie.avi</sourcemedia><outputmedia>x</"
           "outputmedia>"
           "<fontname>Tahoma</fontname><text>Movie</text><previewbkimage>/img/other.jpg</previewbkimage>";
    // Both pages are nested in the title button, which is still open, and repeat its id. Their
    // buttons store duration 1, which must not survive the read.
    for (const char* name : {"chapter", "anything"}) {
        xml += std::string("<") + name
            + " duration=\"15\" usevideoforbk=\"0\" currentedit=\"0\"><background></background>"
              "<outputbackground></outputbackground><outputmedia></outputmedia><backgroundmusic "
              "starttime=\"0.00\"></backgroundmusic>"
              "<button id=\"517\" bStillImage=\"0\" ownertype=\"2\" opacity=\"0.8\" x=\"10\" y=\"10\" width=\"120\" "
              "height=\"80\" "
              "starttime=\"0\" endtime=\"30\" "
              "duration=\"1\"><background></background><sourcemedia>/videos/movie.avi</sourcemedia>"
              "<outputmedia></outputmedia></button>"
            + Operated("btnback") + "</" + name + ">";
    }
    xml += "</button>";
    xml += "<button id=\"9\" bStillImage=\"1\" ownertype=\"1\" opacity=\"1\" x=\"300\" y=\"100\" width=\"150\" "
           "height=\"100\" "
           "starttime=\"5\" endtime=\"1\" previewstarttime=\"0\" ";
    xml += kFont;
    xml += "><background></background><sourcemedia></sourcemedia><outputmedia></outputmedia><fontname>Arial</fontname>"
           "<text>Pictures</text><previewbkimage></previewbkimage></button>";
    xml += "</title>";
    // Standing between the two title pages, the template must neither count as a page nor end the
    // list of titles.
    xml += "<template>/templates/a.qvmt</template>";
    xml += "<title duration=\"8\" usevideoforbk=\"0\"><background></background><outputbackground></outputbackground>"
           "<outputmedia></outputmedia><backgroundmusic starttime=\"0.00\"></backgroundmusic></title>";
    xml += "</menu>";
    return xml;
}

class RenderProjectReaderTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(m_folder.path() / "menu" / "data"); }

    // Uses a new reader for each call but fills the same m_project, so take references into the
    // project again after every call. The result is that of LoadRenderProject.
    bool read(const std::string& xml, bool palScaling = false)
    {
        WriteBytes(MenuRenderProjectPath(m_folder.folder()), xml);
        RenderProjectReader reader(palScaling, m_folder.folder());
        return LoadRenderProject(m_project, reader, m_folder.folder());
    }

    // at() throws for a page that was not read, so a wrong index fails the test instead of
    // reaching past the vector.
    TitlePageRecord& title(std::size_t index) { return *m_project.titlePages.at(index); }

    TemporaryFolder m_folder;
    RenderProject m_project;
};

TEST_F(RenderProjectReaderTest, ReadsEveryPageUnderItsDesignedClipName)
{
    ASSERT_TRUE(read(MenuXml()));
    EXPECT_TRUE(m_project.hasPages);
    EXPECT_EQ(m_project.currenteditmode, 0);
    const GuidePageRecord& guide = *m_project.guide;
    EXPECT_EQ(guide.duration, 12);
    EXPECT_EQ(guide.outputbackground, "/pages/page_guide.bmp");
    EXPECT_DOUBLE_EQ(guide.musicStart, 3.25);
    EXPECT_EQ(guide.musicPath, "/music/theme.mp3");
    // Clips go only where the designed names put them.
    EXPECT_EQ(guide.outputmedia, GuidePageClipName(m_folder.folder()));
    ASSERT_EQ(guide.texts.size(), 1u);
    EXPECT_EQ(guide.texts[0].text, QStringLiteral("Line one\r\nLine two"));
    EXPECT_EQ(guide.texts[0].isStatic, 1);
    EXPECT_EQ(guide.texts[0].font.lfWeight, 700);
    EXPECT_EQ(guide.play.content, QStringLiteral("btnplay"));
    EXPECT_EQ(guide.intoTitle.background, "/img/btnintotitle.png");
    // A navigation button's opacity is kept as read; a button's is limited to 1.
    EXPECT_FLOAT_EQ(guide.play.opacity, 1.5f);

    ASSERT_EQ(m_project.titlePages.size(), 2u);
    TitlePageRecord& page = title(0);
    EXPECT_EQ(page.outputmedia, TitlePageClipName(m_folder.folder(), 0));
    ASSERT_EQ(page.buttons.size(), 2u);
    const ButtonRecord& movie = *page.buttons[0];
    EXPECT_FLOAT_EQ(movie.opacity, 1.0f);
    EXPECT_EQ(movie.caption, QStringLiteral("Movie"));
    EXPECT_EQ(movie.previewbkimage, "/img/other.jpg");
    EXPECT_EQ(std::u16string(movie.font.lfFaceName), u"Tahoma");
    EXPECT_EQ(movie.clrfont, 65280u);
    EXPECT_EQ(movie.outputmedia, TitleButtonClipName(m_folder.folder(), 150, 50, 517));
    // Whatever its element name, what follows previewbkimage is a chapter page.
    ASSERT_EQ(movie.chapterPages.size(), 2u);
    const ChapterPageRecord& chapter = *movie.chapterPages[1];
    EXPECT_EQ(chapter.chapterPageIndex, 1);
    // The page points back to the very record that holds it, so that record must keep its address
    // while the project lives.
    EXPECT_EQ(chapter.ownerButton, &movie);
    EXPECT_EQ(chapter.outputmedia, ChapterPageClipName(m_folder.folder(), 1, 517));
    ASSERT_EQ(chapter.buttons.size(), 1u);
    EXPECT_EQ(chapter.buttons[0]->duration, 90); // the owning title button's
    // The name is built from the button's size, 120 by 80, the title id 517, the chapter page
    // index 1 and the button's index 0 on that page.
    EXPECT_EQ(chapter.buttons[0]->outputmedia, ChapterButtonClipName(m_folder.folder(), 120, 80, 517, 1, 0));
    EXPECT_EQ(chapter.back.content, QStringLiteral("btnback"));
    // Clip starts stay as the file has them; the renderer moves them when it plans.
    EXPECT_EQ(movie.starttime, 5);
}

// A title page's back button is derived from enableguide and not from its stored flag: the stored
// 1 becomes 0 while the guide page is enabled and is 1 otherwise.
TEST_F(RenderProjectReaderTest, BackButtonFollowsTheGuidePageSwitch)
{
    ASSERT_TRUE(read(MenuXml()));
    EXPECT_EQ(title(0).back.disable, 0); // the file says 1
    ASSERT_TRUE(read(MenuXml("enableguide=\"0\"")));
    EXPECT_EQ(title(0).back.disable, 1);
    // Chapter pages keep their back button as read.
    EXPECT_EQ(title(0).buttons[0]->chapterPages[0]->back.disable, 0);
}

// The file stores disable 0 for the guide's button to the titles, yet it must read 1 when no title
// page follows. The play button beside it keeps its stored value.
TEST_F(RenderProjectReaderTest, TitleListButtonShowsOnlyWithATitlePage)
{
    ASSERT_TRUE(read(MenuXml()));
    EXPECT_EQ(m_project.guide->intoTitle.disable, 0);
    std::string guideOnly = MenuXml();
    // 8 is the length of the closing guide tag, so the cut keeps that tag and drops everything
    // behind it; the appended end tag closes the root again.
    guideOnly = guideOnly.substr(0, guideOnly.find("</guide>") + 8) + "</menu>";
    ASSERT_TRUE(read(guideOnly));
    EXPECT_TRUE(m_project.titlePages.empty());
    EXPECT_EQ(m_project.guide->intoTitle.disable, 1);
    EXPECT_EQ(m_project.guide->play.disable, 0);
}

// Vertical values grow by 6/5 while horizontal ones stay: y 100 becomes 120, height 50 becomes 60
// and x 10 stays 10. Results are whole numbers, so a bottom of 21 gives 25 and not 25.2.
TEST_F(RenderProjectReaderTest, PalPagesStretchVerticalValues)
{
    ASSERT_TRUE(read(MenuXml(), true));
    const TextRecord& text = m_project.guide->texts[0];
    EXPECT_EQ(text.y, 120);
    EXPECT_EQ(text.height, 60);
    EXPECT_EQ(text.x, 10);
    EXPECT_EQ(m_project.guide->play.top, 12);
    EXPECT_EQ(m_project.guide->play.bottom, 25);
    const ButtonRecord& movie = *title(0).buttons[0];
    EXPECT_EQ(movie.y, 120);
    EXPECT_EQ(movie.height, 60);
    // The motion clip keeps the name of the designed size.
    EXPECT_EQ(movie.outputmedia, TitleButtonClipName(m_folder.folder(), 150, 50, 517));
}

// The pictures come from the job file entry whose id equals the button's. Entry 4 comes first and
// must be passed over; entry 9 lists three images. The second names a source that does not exist
// and is left out, so c.jpg moves up to index 1.
TEST_F(RenderProjectReaderTest, StillImageTitleTakesExistingPicturesAndMusicFromTheJobFile)
{
    const fs::path pictureA = m_folder / "a.jpg";
    const fs::path pictureC = m_folder / "c.jpg";
    const fs::path music = m_folder / "music.mp3";
    WriteBytes(pictureA, "a");
    WriteBytes(pictureC, "c");
    WriteBytes(music, "m");
    // Only the source decides whether an image is kept: the third stays although its bk is empty.
    // The images also show that source and bk may come in either order.
    WriteBytes(m_folder / "menu" / "data" / "alltitles.xml",
               "<alltitles><title id=\"4\" bStillImage=\"1\" duration=\"3\"/>"
               "<title id=\"9\" bStillImage=\"1\" duration=\"40\"><output>/tmp/9.mpg</output>"
               "<image><source>"
                   + pictureA.string()
                   + "</source><bk>/thumbs/a.jpg</bk></image>"
                     "<image><bk>/thumbs/b.jpg</bk><source>"
                   + (m_folder / "missing.jpg").string()
                   + "</source></image>"
                     "<image><bk></bk><source>"
                   + pictureC.string()
                   + "</source></image>"
                     "<music>"
                   + music.string() + "</music></title></alltitles>");
    ASSERT_TRUE(read(MenuXml()));
    const ButtonRecord& still = *title(0).buttons[1];
    EXPECT_EQ(still.titleDuration, 40);
    ASSERT_EQ(still.images.size(), 2u);
    EXPECT_EQ(still.images[0].source, pictureA.string());
    EXPECT_EQ(still.images[0].bk, "/thumbs/a.jpg");
    EXPECT_EQ(still.images[1].source, pictureC.string());
    EXPECT_EQ(still.musicPath, music.string());

    fs::remove(music);
    ASSERT_TRUE(read(MenuXml()));
    EXPECT_TRUE(title(0).buttons[1]->musicPath.empty());
}

TEST_F(RenderProjectReaderTest, NumbersBeyondWhatAMenuCanHoldAreClampedAsTheyAreRead)
{
    const std::string max = "2147483647";
    const std::string min = "-2147483648";
    const std::string hostileFont = "lfHeight=\"" + max + "\" lfWidth=\"" + min + "\" lfWeight=\"" + max
        + "\" lfEscapement=\"" + min + "\" lfOrientation=\"" + max + "\"";
    const std::string pagePaths = "<background/><outputbackground/><outputmedia/>";
    std::string xml = "<menu enable=\"1\" enableguide=\"1\"><guide duration=\"" + max + "\" usevideoforbk=\"1\">"
        + pagePaths
        + "<backgroundmusic starttime=\"1e300\">/m.mp3</backgroundmusic>"
          "<backgroundvideo starttime=\"-5\">/v.mpg</backgroundvideo>";
    // A size stops at 0 but a line height may be negative: the height of -9 reads as 0, while the
    // lowest line height reads as -1440.
    xml += "<text x=\"" + min + "\" y=\"" + max + "\" width=\"" + max + "\" height=\"-9\" lineheight=\"" + min + "\" "
        + hostileFont + "><background/><content>x</content><fontname/></text>";
    xml += "<btnplay left=\"" + min + "\" top=\"" + min + "\" right=\"" + max + "\" bottom=\"" + max + "\" lfHeight=\""
        + min + "\"><background/><content/><fontname/></btnplay></guide>";
    xml += "<title duration=\"-1\" usevideoforbk=\"0\">" + pagePaths + "<backgroundmusic/>";
    xml += "<button id=\"" + max + "\" ownertype=\"1\" x=\"" + max + "\" y=\"" + min + "\" width=\"" + min
        + "\" height=\"" + max + "\" starttime=\"" + min + "\" endtime=\"" + max + "\" duration=\"" + max
        + "\" previewstarttime=\"" + max + "\" " + hostileFont
        + "><background/><sourcemedia/><outputmedia/><fontname/><text/><previewbkimage/>";
    // Start and end are limited separately and not against each other, so this button comes back
    // with start 86399 and end 0.
    xml += "<chapter duration=\"" + max + "\">" + pagePaths + "<backgroundmusic/><button ownertype=\"2\" starttime=\""
        + max + "\" endtime=\"" + min + "\"><background/><sourcemedia/><outputmedia/></button></chapter>";
    xml += "</button></title></menu>";
    ASSERT_TRUE(read(xml));

    const GuidePageRecord& guide = *m_project.guide;
    ASSERT_EQ(guide.texts.size(), 1u);
    const TextRecord& text = guide.texts[0];
    ASSERT_EQ(m_project.titlePages.size(), 1u);
    ASSERT_EQ(title(0).buttons.size(), 1u);
    const ButtonRecord& button = *title(0).buttons[0];
    ASSERT_EQ(button.chapterPages.size(), 1u);
    const ChapterPageRecord& chapter = *button.chapterPages[0];
    ASSERT_EQ(chapter.buttons.size(), 1u);
    // Doubles let one table mix whole and fractional fields, and they hold every 32-bit integer
    // exactly, so EXPECT_EQ needs no tolerance. The button id is the one extreme that must come
    // back unchanged, because it identifies a title and measures nothing.
    const struct {
        const char* field;
        double read;
        double expected;
    } rows[] = {
        {"guide duration", double(guide.duration), 3600},
        {"music start", double(guide.musicStart), 86399},
        {"video start", double(guide.videoStart), 0},
        {"text x", double(text.x), -1440},
        {"text y", double(text.y), 1440},
        {"text width", double(text.width), 1440},
        {"text height", double(text.height), 0},
        {"text lineheight", double(text.lineheight), -1440},
        {"text lfHeight", double(text.font.lfHeight), 576},
        {"text lfWidth", double(text.font.lfWidth), -576},
        {"text lfWeight", double(text.font.lfWeight), 1000},
        {"text lfEscapement", double(text.font.lfEscapement), -3600},
        {"text lfOrientation", double(text.font.lfOrientation), 3600},
        {"play left", double(guide.play.left), -1440},
        {"play top", double(guide.play.top), -1440},
        {"play right", double(guide.play.right), 1440},
        {"play bottom", double(guide.play.bottom), 1440},
        {"play lfHeight", double(guide.play.font.lfHeight), -576},
        {"title duration", double(title(0).duration), 0},
        {"button id", double(button.id), 2147483647},
        {"button x", double(button.x), 1440},
        {"button y", double(button.y), -1440},
        {"button width", double(button.width), 0},
        {"button height", double(button.height), 1440},
        {"button duration", double(button.duration), 86399},
        {"button end", double(button.endtime), 86399},
        {"button start", double(button.starttime), 0},
        {"button lfHeight", double(button.font.lfHeight), 576},
        {"chapter duration", double(chapter.duration), 3600},
        {"chapter button start", double(chapter.buttons[0]->starttime), 86399},
        {"chapter button end", double(chapter.buttons[0]->endtime), 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.read, row.expected) << row.field;
}

// Unclosed or non-XML content fails, but a complete root without children loads and leaves
// hasPages false.
TEST_F(RenderProjectReaderTest, FilesThatCannotBeReadGiveFalseAndARootAloneGivesNoPage)
{
    EXPECT_FALSE(read("<menu><guide>"));
    EXPECT_FALSE(read("just text"));
    EXPECT_TRUE(read("<menu enable=\"1\"/>"));
    EXPECT_FALSE(m_project.hasPages);
    EXPECT_TRUE(m_project.titlePages.empty());
    // The loader is called directly here because read() would write the file again.
    fs::remove(MenuRenderProjectPath(m_folder.folder()));
    RenderProjectReader reader(false, m_folder.folder());
    EXPECT_FALSE(LoadRenderProject(m_project, reader, m_folder.folder()));
}

} // namespace
