/*
 * Saves menu projects to XML and loads them back, and feeds hand-written XML to the loader to pin
 * down how each element is read. Most tests go through LoadBytes, which writes the bytes to a file
 * and runs LoadMenuProject on an empty project; the round trip starts from a filled fixture
 * project and also compares the file with a stored golden one. The loader fills the MenuProject
 * and, if a template element names an existing file, a MenuTemplateState beside it. Other tests
 * cover failed saves, the base folder lookup of navigation images and the freeing of a project.
 */
#include "menuproject/ChapterPage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuProjectReader.h"
#include "menuproject/MenuProjectWriter.h"
#include "menuproject/MenuTemplate.h"
#include "menuproject/MenuTemplateState.h"
#include "menuproject/MenuText.h"
#include "menuproject/XMLDeleteMenuTitle.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "menuproject/tests/MenuProjectFixture.h"
#include "platform/WideText.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/TemporaryFolder.h"

#include <QImage>

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <locale.h>

namespace {

// The expected system names start with this folder. It ends in a slash because names are appended
// directly, as in /opt/qv/menu/image/pages/page_Title_01.bmp.
const std::string kProgramFolder = "/opt/qv/";

// Numbers the C library formats for this thread follow the named locale while it lives.
class ThreadLocale {
public:
    // newlocale gives null for a locale that is not installed. Nothing is switched then, and
    // active() tells the caller so.
    explicit ThreadLocale(const char* name)
        : m_locale(newlocale(LC_ALL_MASK, name, nullptr))
    {
        // uselocale changes the calling thread only and returns the locale it replaces, which the
        // destructor needs.
        if (m_locale != nullptr)
            m_previous = uselocale(m_locale);
    }
    ~ThreadLocale()
    {
        if (m_locale != nullptr) {
            // The earlier locale must be back in place before the named one is freed, because a
            // locale in use must not be freed.
            uselocale(m_previous);
            freelocale(m_locale);
        }
    }
    // A copy would restore and free the same locale a second time.
    ThreadLocale(const ThreadLocale&) = delete;
    ThreadLocale& operator=(const ThreadLocale&) = delete;

    bool active() const { return m_locale != nullptr; }

private:
    locale_t m_locale;
    locale_t m_previous = nullptr;
};

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. The searched text must not be empty, as that would match without
    // end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string Golden(const std::string& name)
{
    return ReadBytes(SourceFolder() + "menuproject/tests/golden/" + name);
}

std::string Path(const TemporaryFolder& folder, const std::string& name)
{
    return (folder / name).string();
}

// Loads bytes as a menu project file into a fresh project.
std::unique_ptr<MenuProject> LoadBytes(const TemporaryFolder& folder, const std::string& bytes, bool* loaded = nullptr)
{
    const std::string path = Path(folder, "menu.xml");
    WriteBytes(path, bytes);
    auto project = MakeEmptyProject();
    MenuTemplateState templateState;
    const bool result = LoadMenuProject(project.get(), path, kProgramFolder, templateState);
    if (loaded != nullptr)
        *loaded = result;
    return project;
}

// Taking the field by reference to an array keeps its length N in the type; a plain pointer would
// lose it.
template <std::size_t N> std::u16string Text(const char16_t (&field)[N])
{
    return ReadWideField(field);
}

// Writes all start tags, then as many end tags: a depth of 2 gives two nested elements, the inner
// one empty.
std::string DeeplyNested(int depth)
{
    std::string xml;
    for (int i = 0; i < depth; ++i)
        xml += "<a>";
    for (int i = 0; i < depth; ++i)
        xml += "</a>";
    return xml;
}

} // namespace

// Saves a filled project under a locale with a decimal point and one with a decimal comma. Both
// runs must match the same golden file, so numbers in the XML may not follow the locale, and each
// file must load back to an equal project.
TEST(MenuProjectFile, RichProjectRoundTripsAndMatchesTheGoldenFileInEveryLocale)
{
    for (const char* localeName : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(localeName);
        const ThreadLocale locale(localeName);
        ASSERT_TRUE(locale.active()) << localeName << " is missing: run scripts/install-deps.sh";
        char decimal[8];
        // Proves that the locale really governs C formatting: 0.5 must print with a comma in the
        // German run. Without this check the test could pass without having tried a comma at all.
        std::snprintf(decimal, sizeof decimal, "%.2f", 0.5);
        ASSERT_STREQ(std::string(localeName) == "C" ? "0.50" : "0,50", decimal);

        TemporaryFolder folder;
        const auto project = MakeRichProject(kProgramFolder, folder.folder());
        auto templateProject = MakeEmptyProject();
        // The template must be on disk before the project is loaded, since a template element that
        // names no existing file is ignored. SaveMenuTemplate gets the name without the .qvmt
        // ending that the path has afterwards.
        ASSERT_TRUE(SaveMenuTemplate(Path(folder, "Blue"), templateProject.get()));
        MenuTemplateState writeState;
        writeState.CurrentTemplatePath = Path(folder, "Blue.qvmt");

        const std::string path = Path(folder, "menu.xml");
        ASSERT_TRUE(SaveMenuProject(project.get(), path, writeState));
        // The temporary folder's path is replaced by a fixed marker, because the golden file
        // cannot know it.
        EXPECT_EQ(Golden("menu.xml"), ReplaceAll(ReadBytes(path), folder.folder(), "@FOLDER@/"));

        auto readBack = MakeEmptyProject();
        MenuTemplateState readState;
        ASSERT_TRUE(LoadMenuProject(readBack.get(), path, kProgramFolder, readState));
        ExpectSameProject(*project, *readBack);
        EXPECT_EQ(writeState.CurrentTemplatePath, readState.CurrentTemplatePath);
        ASSERT_TRUE(readState.TemplateModel);
        EXPECT_TRUE(readState.TemplateModel->guide);
    }
}

TEST(MenuProjectFile, EditModeIsFoldedIntoTheThreeModes)
{
    // Modes 0 to 2 are valid. 3 gives 0 and 5 gives 2, as a remainder of division by 3 would,
    // while a negative mode or a word gives 0.
    const std::pair<const char*, std::int32_t> cases[] = {{"-1", 0}, {"3", 0}, {"5", 2}, {"2", 2}, {"x", 0}};
    TemporaryFolder folder;
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(stored);
        const auto project
            = LoadBytes(folder, std::string("<menu currenteditmode=\"") + stored + "\"><guide /></menu>");
        EXPECT_EQ(expected, project->currenteditmode);
    }
}

// The root's attributes are taken over before the missing children make the load fail, so enable
// and enabletitle are already 1. The guide page gets no system clip name in this case.
TEST(MenuProjectFile, RootWithoutChildrenKeepsTheGuidePageAndFails)
{
    TemporaryFolder folder;
    bool loaded = true;
    const auto project
        = LoadBytes(folder, "<menu enable=\"1\" currenteditmode=\"0\" enableguide=\"1\" enabletitle=\"1\" />", &loaded);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(1, project->enable);
    EXPECT_EQ(1, project->enabletitle);
    EXPECT_EQ(u"", Text(project->guide->outputmedia));
}

TEST(MenuProjectFile, OpacityIsLimitedOnButtonsAndTextsOnly)
{
    TemporaryFolder folder;
    // With usevideoforbk 0 the first four children are read by position and the rest by name.
    // Ordinary buttons and texts have their opacity limited to 0 to 1, while btnprev and btnnext
    // keep 1.50 and -0.20.
    const auto project = LoadBytes(
        folder,
        "<menu><guide usevideoforbk=\"0\"><background /><outputbackground /><outputmedia /><backgroundmusic />"
        "<button opacity=\"1.50\" /><button opacity=\"-0.20\" /><text opacity=\"1.50\" /><text />"
        "</guide><title><background /><outputbackground /><outputmedia /><backgroundmusic />"
        "<btnprev opacity=\"1.50\" /><btnnext opacity=\"-0.20\" /></title></menu>");
    const GuidePage& guide = *project->guide;
    ASSERT_EQ(2u, guide.buttons.size());
    EXPECT_EQ(1.0f, guide.buttons[0]->opacity);
    EXPECT_EQ(0.0f, guide.buttons[1]->opacity);
    ASSERT_EQ(2u, guide.texts.size());
    EXPECT_EQ(1.0f, guide.texts[0]->opacity);
    EXPECT_EQ(1.0f, guide.texts[1]->opacity) << "a missing opacity reads as opaque";
    ASSERT_EQ(1u, project->titles.size());
    EXPECT_EQ(1.5f, project->titles[0]->btnprev.opacity);
    EXPECT_EQ(-0.2f, project->titles[0]->btnnext.opacity);
    // The XML stores no kind for a navigation button; it has to follow from which of the page's
    // buttons it is.
    EXPECT_EQ(kPreviousButtonKind, project->titles[0]->btnprev.kind);
    EXPECT_EQ(kNextButtonKind, project->titles[0]->btnnext.kind);
}

TEST(MenuProjectFile, ChildrenAfterThePositionalOnesAreTakenByName)
{
    TemporaryFolder folder;
    // Without a background video the fifth child is a text; with one it is the video.
    const auto project = LoadBytes(
        folder,
        "<menu><guide usevideoforbk=\"0\"><background>a.jpg</background><outputbackground /><outputmedia />"
        "<backgroundmusic starttime=\"2.50\">m.mp3</backgroundmusic><text><background /><content>hello</content></text>"
        "</guide>"
        "<title usevideoforbk=\"1\"><background /><outputbackground /><outputmedia /><backgroundmusic />"
        "<text><background /><content>taken as video</content></text><text><background /><content>kept</content></text>"
        "</title></menu>");
    const GuidePage& guide = *project->guide;
    EXPECT_EQ(u"a.jpg", Text(guide.background));
    EXPECT_EQ(u"m.mp3", Text(guide.backgroundmusic));
    EXPECT_EQ(2.5, guide.musicstarttime);
    ASSERT_EQ(1u, guide.texts.size());
    EXPECT_EQ(u"hello", guide.texts[0]->content);
    EXPECT_EQ(&guide, guide.texts[0]->ownerpage);
    EXPECT_EQ(kGuidePageKind, guide.texts[0]->ownerkind);
    ASSERT_EQ(1u, project->titles.size());
    // The title holds two text elements, but with usevideoforbk 1 the first fills the place of the
    // background video, so a single text remains.
    ASSERT_EQ(1u, project->titles[0]->texts.size());
    EXPECT_EQ(u"kept", project->titles[0]->texts[0]->content);
    EXPECT_EQ(kTitlePageKind, project->titles[0]->texts[0]->ownerkind);
}

// The button's six positional children end with previewbkimage. Three elements follow: a chapter
// with only a duration, a full one and one named other, and all three must become chapter pages.
TEST(MenuProjectFile, EveryElementAfterTheSixthChildOfATitleButtonIsAChapterPage)
{
    TemporaryFolder folder;
    const auto project = LoadBytes(
        folder,
        "<menu><guide /><title><background /><outputbackground /><outputmedia /><backgroundmusic />"
        "<button id=\"517\" ownertype=\"1\" width=\"150\" height=\"100\"><background /><sourcemedia /><outputmedia />"
        "<fontname>Arial</fontname><text /><previewbkimage />"
        "<chapter duration=\"9\" />"
        "<chapter><background /><outputbackground /><outputmedia /><backgroundmusic />"
        "<button id=\"517\" ownertype=\"2\" width=\"120\" height=\"80\" /><button id=\"517\" ownertype=\"2\" "
        "width=\"120\" height=\"80\" />"
        "<btnback disable=\"1\" /></chapter>"
        "<other /></button></title></menu>");
    ASSERT_EQ(1u, project->titles.size());
    const TitlePage& page = *project->titles[0];
    ASSERT_EQ(1u, page.buttons.size());
    const MenuButton& button = *page.buttons[0];
    EXPECT_EQ(u"Arial", Text(button.font.lfFaceName));
    EXPECT_EQ(u"", Text(button.text));
    // The stored outputmedia is empty, so the name is built from the size, 150 by 100, and the id
    // 517.
    EXPECT_EQ(WideFromUtf8(TitleButtonClipName(kProgramFolder, 150, 100, 517)), Text(button.outputmedia));
    ASSERT_EQ(3u, button.chapters.size());
    EXPECT_EQ(9, button.chapters[0]->duration);
    for (std::size_t i = 0; i < 3; ++i) {
        const ChapterPage& chapter = *button.chapters[i];
        // The index counts the pages of this button from 0, and both system names contain it, so a
        // changed order would change the file names too.
        EXPECT_EQ(static_cast<std::int32_t>(i), chapter.pageindex);
        EXPECT_EQ(&button, chapter.ownerbutton);
        EXPECT_EQ(WideFromUtf8(ChapterPageBitmapName(kProgramFolder, chapter.pageindex, 517)),
                  Text(chapter.outputbackground));
        EXPECT_EQ(WideFromUtf8(ChapterPageClipName(kProgramFolder, chapter.pageindex, 517)), Text(chapter.outputmedia));
    }
    const ChapterPage& second = *button.chapters[1];
    ASSERT_EQ(2u, second.buttons.size());
    // The last two arguments are the chapter page index and the button's index on that page, here
    // the second of each.
    EXPECT_EQ(WideFromUtf8(ChapterButtonClipName(kProgramFolder, 120, 80, 517, 1, 1)),
              Text(second.buttons[1]->outputmedia));
    EXPECT_EQ(&second, second.buttons[1]->ownerpage);
    EXPECT_EQ(1, second.btnback.disable);
    EXPECT_EQ(kBackButtonKind, second.btnback.kind);
}

TEST(MenuProjectFile, PagesWithoutStoredNamesTakeTheSystemNames)
{
    TemporaryFolder folder;
    const auto project = LoadBytes(
        folder,
        "<menu><guide><background /><outputbackground /><outputmedia /><backgroundmusic /><button /><button /></guide>"
        "<title /><title><background /><outputbackground /><outputmedia>/keep/this.mpg</outputmedia></title></menu>");
    // The guide page gets a system name for its clip only; an empty bitmap name stays empty. A
    // title page gets both.
    EXPECT_EQ(u"", Text(project->guide->outputbackground));
    EXPECT_EQ(WideFromUtf8(GuidePageClipName(kProgramFolder)), Text(project->guide->outputmedia));
    ASSERT_EQ(2u, project->guide->buttons.size());
    EXPECT_EQ(WideFromUtf8(GuideButtonClipName(kProgramFolder, 1)), Text(project->guide->buttons[1]->outputmedia));
    ASSERT_EQ(2u, project->titles.size());
    // The number in the name is the page's index, so the second title page has 01.
    EXPECT_EQ(u"/opt/qv/menu/image/pages/page_Title_01.bmp", Text(project->titles[1]->outputbackground));
    // This loader keeps a clip name that the file stores and fills in the system name only where
    // there is none. The render reader's tests expect the opposite for the guide page: there the
    // stored clip name is replaced.
    EXPECT_EQ(u"/keep/this.mpg", Text(project->titles[1]->outputmedia));
    EXPECT_EQ(WideFromUtf8(TitlePageClipName(kProgramFolder, 0)), Text(project->titles[0]->outputmedia));
}

// ReadOperatedButton takes only the file name from the stored path and looks for it in the base
// folder, so a project from another place still finds its images. Both kinds of slash separate
// folders.
TEST(MenuProjectFile, NavigationImagesAreLookedUpInTheBaseFolder)
{
    TemporaryFolder folder;
    const std::string base = folder.folder() + "play/";
    std::filesystem::create_directory(base);
    WriteBytes(base + "play.bmp", "BM");
    // The result is empty when the base folder lacks the file. A bare play.bmp is not looked up
    // even though the file is there, and a path that ends in two dots names no image.
    const std::pair<const char*, std::string> cases[] = {
        {"C:\\x\\play.bmp", base + "play.bmp"},
        {"/old/place/play.bmp", base + "play.bmp"},
        {"/old/place/missing.bmp", ""},
        {"play.bmp", ""},
        {"/old/..", ""},
    };
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(stored);
        TiXmlElement element("btnplay");
        TiXmlElement background("background");
        // LinkEndChild takes ownership of the new text node, whereas InsertEndChild stores a copy,
        // so the local background element may go out of scope.
        background.LinkEndChild(new TiXmlText(stored));
        element.InsertEndChild(background);
        OperatedButton button;
        ReadOperatedButton(element, button, base);
        EXPECT_EQ(WideFromUtf8(expected), Text(button.background));
    }
}

TEST(MenuProjectFile, FailedSaveIsReportedAndKeepsTheOldFile)
{
    TemporaryFolder folder;
    const auto project = MakeRichProject(kProgramFolder, folder.folder());
    const MenuTemplateState templateState;
    // A null project, one without a guide page and a folder that does not exist are each refused.
    EXPECT_FALSE(SaveMenuProject(nullptr, Path(folder, "menu.xml"), templateState));
    MenuProject withoutGuide;
    EXPECT_FALSE(SaveMenuProject(&withoutGuide, Path(folder, "menu.xml"), templateState));
    EXPECT_FALSE(SaveMenuProject(project.get(), Path(folder, "missing/menu.xml"), templateState));

    // The old file stays whole when the new one cannot take its place.
    const std::string path = Path(folder, "menu.xml");
    // A folder with a file in it stands at the target path, so the finished file cannot be moved
    // there. The save must report this, leave the folder as it was and remove its temporary file.
    std::filesystem::create_directory(path);
    WriteBytes(path + "/old", "old");
    EXPECT_FALSE(SaveMenuProject(project.get(), path, templateState));
    EXPECT_EQ("old", ReadBytes(path + "/old"));
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".tmp")) << "temporary file left behind";
}

TEST(MenuProjectFile, TitleButtonPictureIsSavedFromItsThumbnailWhichIsNotStored)
{
    TemporaryFolder folder;
    auto project = MakeEmptyProject();
    auto page = std::make_unique<TitlePage>();
    auto button = std::make_unique<MenuButton>();
    button->ownertype = kTitleButtonOwnerType;
    // Moving the unique_ptr later does not move the page itself, so this pointer stays valid after
    // the project takes the page over.
    button->ownerpage = page.get();
    const std::string thumbnail = Path(folder, "frame.png");
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(QString::fromStdString(thumbnail), "png"));
    SetPath(button->thumbnailsource, thumbnail);
    SetPath(button->background, Path(folder, "517.jpg"));
    page->buttons.push_back(std::move(button));
    project->titles.push_back(std::move(page));

    const std::string path = Path(folder, "menu.xml");
    ASSERT_TRUE(SaveMenuProject(project.get(), path, MenuTemplateState()));
    // The thumbnail is a PNG, but FF D8 FF is how a JPEG begins: the picture was encoded again for
    // the background path and not just copied.
    EXPECT_EQ("\xFF\xD8\xFF", ReadBytes(Path(folder, "517.jpg")).substr(0, 3));
    EXPECT_EQ(std::string::npos, ReadBytes(path).find("frame.png"));
}

TEST(MenuProjectFile, TemplateElementLoadsOnlyAnExistingTemplate)
{
    TemporaryFolder folder;
    auto templateProject = MakeEmptyProject();
    templateProject->guide->duration = 44;
    ASSERT_TRUE(SaveMenuTemplate(Path(folder, "Blue"), templateProject.get()));

    MenuTemplateState state;
    state.CurrentTemplatePath = "/earlier/Red.qvmt";
    // A template that does not exist is no error: the load succeeds, and the state keeps its
    // earlier path and gets no model.
    WriteBytes(Path(folder, "menu.xml"),
               "<menu><guide /><template>" + Path(folder, "Gone.qvmt") + "</template></menu>");
    auto project = MakeEmptyProject();
    ASSERT_TRUE(LoadMenuProject(project.get(), Path(folder, "menu.xml"), kProgramFolder, state));
    EXPECT_EQ("/earlier/Red.qvmt", state.CurrentTemplatePath);
    EXPECT_FALSE(state.TemplateModel);

    WriteBytes(Path(folder, "menu.xml"),
               "<menu><guide /><template>" + Path(folder, "Blue.qvmt") + "</template></menu>");
    auto again = MakeEmptyProject();
    ASSERT_TRUE(LoadMenuProject(again.get(), Path(folder, "menu.xml"), kProgramFolder, state));
    EXPECT_EQ(Path(folder, "Blue.qvmt"), state.CurrentTemplatePath);
    ASSERT_TRUE(state.TemplateModel && state.TemplateModel->guide);
    // 44 was set on the template's guide page before saving, so it shows that the model really
    // came from Blue.qvmt.
    EXPECT_EQ(44, state.TemplateModel->guide->duration);
}

TEST(MenuProjectFile, HostileFilesReadWithoutHarm)
{
    const std::string longText(300, 'w');
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;
    };
    // The checks after the loop pick cases 7, 8 and 9 by index, so a new case belongs at the end
    // of the list.
    const Case cases[] = {
        {"empty", "", false},
        {"not xml", "\x01\x02garbage<<>>", false},
        {"unclosed", "<menu><guide>", false},
        {"deep nesting", DeeplyNested(100000), false},
        {"nesting within bounds", "<menu>" + DeeplyNested(200) + "</menu>", true},
        {"wrong names",
         "<x><y><z /><z /><z /><z /><z /><z /></y><title><q /><q /><q /><q /><q /><q /><q "
         "/></title><title>t</title></x>",
         true},
        {"title button without children",
         "<menu><guide usevideoforbk=\"1\" /><title usevideoforbk=\"1\"><a /><b /><c /><d /><e />"
         "<button ownertype=\"1\" /><button ownertype=\"1\"><a /><b /><c /><d /><e /><f /><chapter usevideoforbk=\"1\" "
         "/></button></title></menu>",
         true},
        {"absurd numbers",
         "<menu enable=\"1e999\" currenteditmode=\"-2147483648\"><guide duration=\"99999999999\" usevideoforbk=\"-1\">"
         "<background /><outputbackground /><outputmedia /><backgroundmusic starttime=\"1e308\" /><backgroundvideo "
         "starttime=\"-nan\" />"
         "<button id=\"0x10\" ownertype=\"1\" opacity=\"inf\" width=\"-2147483648\" lfItalic=\"-1\" "
         "clrfont=\"4294967296\" /></guide></menu>",
         true},
        {"over-long texts",
         "<menu><guide><background>" + longText + "</background><outputbackground /><outputmedia>" + longText
             + "</outputmedia><backgroundmusic /><btnplay><background /><content>" + longText + "</content><fontname>"
             + longText
             + "</fontname></btnplay></guide><title><background /><outputbackground /><outputmedia /><backgroundmusic "
               "/><button ownertype=\"1\"><a /><b /><c /><fontname>"
             + longText + "</fontname><text>" + longText + "</text><previewbkimage>" + longText
             + "</previewbkimage></button></title></menu>",
         true},
        {"windows-1252 bytes", "<menu><guide><background>C:\\Bilder\\Fr\xfchling.jpg</background></guide></menu>",
         true},
    };
    TemporaryFolder folder;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Starts as the opposite of the expected result, so a call that set nothing would fail the
        // check.
        bool loaded = !test.loads;
        const auto project = LoadBytes(folder, test.bytes, &loaded);
        EXPECT_EQ(test.loads, loaded);
    }

    bool loaded = false;
    const auto cut = LoadBytes(folder, cases[8].bytes, &loaded);
    ASSERT_TRUE(loaded);
    // The 300-unit text fits none of the checked fields. Captions and font names are cut, to 99,
    // 31 and 259 units, but a path is dropped whole, since a shortened one would name a different
    // file. The dropped outputmedia then counts as missing and takes the system name.
    EXPECT_EQ(u"", Text(cut->guide->background)) << "a path that does not fit is not cut";
    EXPECT_EQ(WideFromUtf8(GuidePageClipName(kProgramFolder)), Text(cut->guide->outputmedia));
    EXPECT_EQ(std::u16string(99, u'w'), Text(cut->guide->btnplay.content));
    EXPECT_EQ(std::u16string(31, u'w'), Text(cut->guide->btnplay.font.lfFaceName));
    ASSERT_EQ(1u, cut->titles.size());
    ASSERT_EQ(1u, cut->titles[0]->buttons.size());
    EXPECT_EQ(std::u16string(259, u'w'), Text(cut->titles[0]->buttons[0]->text));
    EXPECT_EQ(u"", Text(cut->titles[0]->buttons[0]->previewbkimage));

    const auto absurd = LoadBytes(folder, cases[7].bytes, &loaded);
    // Whole numbers that cannot be read in range become 0, as 1e999 and 99999999999 show, while
    // the start time of 1e308 is a valid double and stays. An infinite opacity is limited to 1, an
    // lfItalic of -1 wraps to 255 in its byte, and a colour of 4294967296, one more than 32 bits
    // hold, reads as 0.
    EXPECT_EQ(0, absurd->enable);
    EXPECT_EQ(0, absurd->currenteditmode);
    EXPECT_EQ(0, absurd->guide->duration);
    EXPECT_EQ(1e308, absurd->guide->musicstarttime);
    ASSERT_EQ(1u, absurd->guide->buttons.size());
    EXPECT_EQ(1.0f, absurd->guide->buttons[0]->opacity);
    EXPECT_EQ(255, absurd->guide->buttons[0]->font.lfItalic);
    EXPECT_EQ(0u, absurd->guide->buttons[0]->clrfont);

    // The byte FC alone is not valid UTF-8, so the text is taken as Windows-1252, where it is the
    // letter ü.
    const auto legacy = LoadBytes(folder, cases[9].bytes, &loaded);
    EXPECT_EQ(u"C:\\Bilder\\Fr\u00fchling.jpg", Text(legacy->guide->background));
}

// Places and sizes beyond any page are held to the bounds the render reader holds them
// to, so the editor's sums of them (a button's right edge) never leave 32 bits.
TEST(MenuProjectFile, PlacesAndSizesAreHeldNearThePage)
{
    TemporaryFolder folder;
    // Positions and sizes have separate bounds: a height of -7 is raised to the lowest size, while
    // a negative position is held to the lowest position. Values within the bounds, such as y 40
    // and height 100, pass unchanged.
    const auto project = LoadBytes(
        folder,
        "<menu><guide usevideoforbk=\"0\"><background /><outputbackground /><outputmedia /><backgroundmusic />"
        "<text x=\"-2147483648\" y=\"2147483647\" width=\"2147483647\" height=\"-7\" />"
        "<btnplay left=\"-2147483648\" top=\"10\" right=\"2147483647\" bottom=\"99999\" /></guide>"
        "<title><background /><outputbackground /><outputmedia /><backgroundmusic />"
        "<button ownertype=\"1\" x=\"2147483647\" y=\"40\" width=\"2147483647\" height=\"100\"><background />"
        "<sourcemedia /><outputmedia /><fontname /><text /><previewbkimage /></button></title></menu>");
    ASSERT_EQ(1u, project->titles.size());
    ASSERT_EQ(1u, project->titles[0]->buttons.size());
    const MenuButton& button = *project->titles[0]->buttons[0];
    EXPECT_EQ(kPagePositionBounds.highest, button.x);
    EXPECT_EQ(40, button.y);
    EXPECT_EQ(kPageSizeBounds.highest, button.width);
    EXPECT_EQ(100, button.height);
    ASSERT_EQ(1u, project->guide->texts.size());
    const MenuText& text = *project->guide->texts[0];
    EXPECT_EQ(kPagePositionBounds.lowest, text.x);
    EXPECT_EQ(kPagePositionBounds.highest, text.y);
    EXPECT_EQ(kPageSizeBounds.highest, text.width);
    EXPECT_EQ(kPageSizeBounds.lowest, text.height);
    const OperatedButton& play = project->guide->btnplay;
    EXPECT_EQ(kPagePositionBounds.lowest, play.left);
    EXPECT_EQ(10, play.top);
    EXPECT_EQ(kPagePositionBounds.highest, play.right);
    EXPECT_EQ(kPagePositionBounds.highest, play.bottom);
}

TEST(MenuProjectFile, DeleteTitleExportDoesNothing)
{
    EXPECT_EQ(1, XMLDeleteMenuTitle());
}

TEST(MenuProjectModel, FreeingReleasesEveryPageAndAllowsRefilling)
{
    TemporaryFolder folder;
    auto project = MakeRichProject(kProgramFolder, folder.folder());
    FreeMenuProject(*project);
    EXPECT_FALSE(project->guide);
    EXPECT_TRUE(project->titles.empty());
    // This time the project has a title page but no guide page, so the second call also covers
    // freeing with a null guide.
    project->titles.push_back(std::make_unique<TitlePage>());
    FreeMenuProject(*project);
    EXPECT_TRUE(project->titles.empty());
}
