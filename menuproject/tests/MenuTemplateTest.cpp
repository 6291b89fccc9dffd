/*
 * Exercises saving, loading and applying menu templates on real files in a temporary folder that
 * each test makes for itself. One helper builds a source project whose pages carry different
 * numbers and texts, another builds a menu to be restyled. A template is saved from the first,
 * then read into a model or applied to the second, and the numbers and texts found afterwards tell
 * which template page went where. Expected paths are composed from the test's own folder, so they
 * hold wherever it lies.
 */
#include "menuproject/MenuTemplate.h"
#include "menuproject/ChapterPage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuText.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "menuproject/tests/MenuProjectFixture.h"
#include "platform/WideText.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Binds to the array itself, so ReadWideField gets the field with its length and the tests compare
// strings instead of addresses.
template <std::size_t N> std::u16string Text(const char16_t (&field)[N])
{
    return ReadWideField(field);
}

std::u16string Wide(const std::string& text)
{
    return WideFromUtf8(text);
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty: it would match at each position and the
// loop would not end.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Makes the folders in between as well, so name may be a path such as "source/buttons/play.png".
// The full path comes back, ready to be stored in a project field or passed to a load.
std::string MakeFile(const TemporaryFolder& folder, const std::string& name, const std::string& content)
{
    const fs::path path = folder / name;
    fs::create_directories(path.parent_path());
    WriteBytes(path, content);
    return path.string();
}

// Keeps the rules of the tree: index is the text's position, taken before the push, and ownerpage
// points back at the page. That pointer is raw, so the page must stay at its address afterwards.
void AddText(MenuPage& page, std::int32_t ownerkind, std::u16string content)
{
    auto text = std::make_unique<MenuText>();
    text->index = static_cast<std::int32_t>(page.texts.size());
    text->ownerkind = ownerkind;
    text->ownerpage = &page;
    text->opacity = 1.0f;
    text->content = std::move(content);
    page.texts.push_back(std::move(text));
}

// Gives the contents in page order, so that one comparison checks the number, the order and the
// wording of the texts.
std::vector<std::u16string> Contents(const MenuPage& page)
{
    std::vector<std::u16string> contents;
    for (const auto& text : page.texts)
        contents.push_back(text->content);
    return contents;
}

// A template source: the guide page and titlePages title pages, each with its own
// duration (11, 12, ...), text ("template page 0", ...) and enabled navigation buttons.
std::unique_ptr<MenuProject> MakeTemplateSource(const TemporaryFolder& folder, int titlePages)
{
    auto project = MakeEmptyProject();
    project->enable = 1;
    project->enableguide = 1;
    GuidePage& guide = *project->guide;
    guide.duration = 25;
    SetPath(guide.background, MakeFile(folder, "source/guide back.jpg", "guide picture"));
    SetPath(guide.backgroundmusic, "/media/music/song.mp3");
    guide.musicstarttime = 1.5;
    SetPath(guide.btnplay.background, MakeFile(folder, "source/buttons/play.png", "play"));
    guide.btnplay.opacity = 1.0f;
    SetField(guide.btnplay.content, u"Play");
    // Names a picture that is not there, so saving has nothing to copy for this button; the save
    // is still expected to succeed and a later load to leave the field empty.
    SetPath(guide.btnintotitle.background, "/gone/into.png");
    guide.btnintotitle.kind = kIntoTitleButtonKind;
    AddText(guide, kGuidePageKind, u"template guide");
    for (int i = 0; i < titlePages; ++i) {
        auto page = std::make_unique<TitlePage>();
        page->pageindex = i;
        page->duration = 11 + i;
        page->enablechapter = 1;
        page->btnprev.kind = kPreviousButtonKind;
        // Differs from page to page, so a button taken from the wrong page shows: page 1 has 101
        // here and 301 for btnplaymovie.
        page->btnprev.left = 100 + i;
        page->btnnext.kind = kNextButtonKind;
        page->btnback.kind = kBackButtonKind;
        page->btnplaymovie.left = 300 + i;
        AddText(*page, kTitlePageKind, u"template page " + Wide(std::to_string(i)));
        // Moving the unique_ptr leaves the page itself in place, so the ownerpage that AddText
        // stored stays valid.
        project->titles.push_back(std::move(page));
    }
    return project;
}

// A menu of pageCount title pages, each with one title button owning one chapter page;
// every previous button is switched off and every page has a text of its own.
std::unique_ptr<MenuProject> MakeTarget(int pageCount)
{
    auto project = MakeEmptyProject();
    AddText(*project->guide, kGuidePageKind, u"own guide text");
    for (int i = 0; i < pageCount; ++i) {
        auto page = std::make_unique<TitlePage>();
        page->pageindex = i;
        // The template source does not set this flag, so finding it still 1 after applying shows
        // that the page kept its own.
        page->btnprev.disable = 1;
        AddText(*page, kTitlePageKind, u"own text");
        auto button = std::make_unique<MenuButton>();
        button->ownertype = kTitleButtonOwnerType;
        // The raw back references are taken before the moves below, which empty the local pointers
        // but do not shift the objects.
        button->ownerpage = page.get();
        auto chapter = std::make_unique<ChapterPage>();
        chapter->ownerbutton = button.get();
        chapter->btnprev.disable = 1;
        AddText(*chapter, kChapterPageKind, u"own chapter text");
        button->chapters.push_back(std::move(chapter));
        page->buttons.push_back(std::move(button));
        project->titles.push_back(std::move(page));
    }
    return project;
}

// Builds the content of a name file: each UTF-16 unit with its low byte first, then two zero bytes
// as the end. Splitting the units by hand gives the same bytes whatever the byte order of the
// machine; u"Blue" makes ten bytes, 42 00 6C 00 75 00 65 00 00 00.
std::string QvmtBytes(std::u16string_view name)
{
    std::string bytes;
    for (const char16_t unit : name) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes + std::string(2, '\0');
}

} // namespace

// Background copies get fixed names, with a two-digit page number for title pages and the
// extension of the source picture. Button pictures keep their own file name inside a folder for
// their kind of button, which is why pictures from different pages can meet there.
TEST(MenuTemplate, SaveWritesTheNameFileTheFolderAndTheImageCopies)
{
    TemporaryFolder folder;
    auto project = MakeTemplateSource(folder, 2);
    SetPath(project->titles[0]->background, MakeFile(folder, "source/t0.png", "t0"));
    SetPath(project->titles[1]->background, MakeFile(folder, "source/dir.d/noextension", "t1"));
    // Two different pictures with the same file name, for the same kind of button on two pages:
    // both would become previous/prev.png.
    SetPath(project->titles[0]->btnprev.background, MakeFile(folder, "source/a/prev.png", "first prev"));
    SetPath(project->titles[1]->btnprev.background, MakeFile(folder, "source/b/prev.png", "second prev"));

    const std::string base = folder.folder() + "templates/";
    fs::create_directory(base);
    ASSERT_TRUE(SaveMenuTemplate(base + "Blue", project.get()));

    // The length is given because the literal holds zero bytes; without it the string would end
    // after "B".
    EXPECT_EQ(std::string("B\0l\0u\0e\0\0\0", 10), ReadBytes(base + "Blue.qvmt"));
    EXPECT_EQ("guide picture", ReadBytes(base + "Blue/pgbk.jpg"));
    EXPECT_EQ("t0", ReadBytes(base + "Blue/ptbk_00.png"));
    EXPECT_EQ("t1", ReadBytes(base + "Blue/ptbk_01")) << "a dot in a folder name is no extension";
    EXPECT_EQ("play", ReadBytes(base + "Blue/play/play.png"));
    EXPECT_EQ("first prev", ReadBytes(base + "Blue/previous/prev.png")) << "the first button's copy is kept";
    for (const char* inner : {"play", "intotitle", "previous", "next", "back"})
        EXPECT_TRUE(fs::is_directory(base + "Blue/" + inner)) << inner;
    // The temporary folder differs from run to run, so a fixed mark takes its place before the
    // comparison with the stored file.
    const std::string xml = ReplaceAll(ReadBytes(base + "Blue/Blue.xml"), folder.folder(), "@FOLDER@/");
    EXPECT_EQ(ReadBytes(SourceFolder() + "menuproject/tests/golden/" + "template.xml"), xml);
}

TEST(MenuTemplate, LoadTakesImagesFromWhereverTheTemplateNowLies)
{
    TemporaryFolder folder;
    auto project = MakeTemplateSource(folder, 2);
    ASSERT_TRUE(SaveMenuTemplate(folder.folder() + "Blue.qvmt", project.get()));
    const std::string moved = folder.folder() + "moved/";
    fs::create_directory(moved);
    fs::copy(folder / "Blue.qvmt", moved + "Blue.qvmt");
    fs::copy(folder / "Blue", moved + "Blue", fs::copy_options::recursive);
    // With the first folder gone, a path that still pointed to the place of saving would name a
    // missing file.
    fs::remove_all(folder / "Blue");

    MenuProject model;
    // The save gave the name with its extension and this call leaves it out; both must reach the
    // same template.
    ASSERT_TRUE(LoadMenuTemplate(moved + "Blue", &model));
    ASSERT_TRUE(model.guide);
    EXPECT_EQ(25, model.guide->duration);
    EXPECT_EQ(Wide(moved + "Blue/pgbk.jpg"), Text(model.guide->background));
    EXPECT_EQ(u"/media/music/song.mp3", Text(model.guide->backgroundmusic));
    EXPECT_EQ(1.5, model.guide->musicstarttime);
    EXPECT_EQ(Wide(moved + "Blue/play/play.png"), Text(model.guide->btnplay.background));
    EXPECT_EQ(u"", Text(model.guide->btnintotitle.background)) << "an image that was not copied is not found";
    EXPECT_EQ(kIntoTitleButtonKind, model.guide->btnintotitle.kind);
    ASSERT_EQ(1u, model.guide->texts.size());
    EXPECT_EQ(model.guide.get(), model.guide->texts[0]->ownerpage);
    ASSERT_EQ(2u, model.titles.size());
    // Page 1 of the source throughout: duration 11 + 1, left 300 + 1 and the text with number 1.
    EXPECT_EQ(1, model.titles[1]->pageindex);
    EXPECT_EQ(12, model.titles[1]->duration);
    EXPECT_EQ(1, model.titles[1]->enablechapter);
    EXPECT_EQ(301, model.titles[1]->btnplaymovie.left);
    EXPECT_EQ(std::vector<std::u16string>{u"template page 1"}, Contents(*model.titles[1]));
}

TEST(MenuTemplate, NamesThatAreNotPlainFileNamesAreRefused)
{
    TemporaryFolder folder;
    const std::string menu = "<menu><guide duration=\"5\" /></menu>";
    // What each name would reach if it were taken.
    MakeFile(folder, "t/a/b/a/b.xml", menu);
    // A backslash is an ordinary character in a Linux file name, so this makes one folder and one
    // file that have it in their names.
    MakeFile(folder, "t/a\\b/a\\b.xml", menu);
    MakeFile(folder, "..xml", menu);
    MakeFile(folder, "t/..xml", menu);
    const std::u16string names[] = {u"a/b", u"a\\b", u".", u"..", u"", std::u16string(140, u'n')};
    for (const std::u16string& name : names) {
        SCOPED_TRACE(Utf8FromWide(name));
        // The file's own name stays plain and only the name stored inside changes, so a refusal
        // can come from nothing but the stored name.
        const std::string path = MakeFile(folder, "t/refused.qvmt", QvmtBytes(name));
        MenuProject model;
        EXPECT_FALSE(LoadMenuTemplate(path, &model));
        MenuProject target;
        // Its duration starts at 0 while the planted menus say 5, so another value afterwards
        // would show that a refused template was applied after all.
        target.guide = std::make_unique<GuidePage>();
        EXPECT_FALSE(ApplyMenuTemplate(path, &model, target));
        EXPECT_EQ(0, target.guide->duration);
    }

    auto project = MakeEmptyProject();
    EXPECT_FALSE(SaveMenuTemplate(folder.folder() + ".", project.get()));
    EXPECT_FALSE(SaveMenuTemplate(folder.folder() + "..", project.get()));
    EXPECT_FALSE(SaveMenuTemplate("NoFolder", project.get()));
    EXPECT_FALSE(SaveMenuTemplate(folder.folder() + std::string(131, 'n'), project.get()));
    EXPECT_FALSE(SaveMenuTemplate(folder.folder() + "Blue", nullptr));
    // The name "." with ".qvmt" added gives "..qvmt", so the refusal has to come before the name
    // file is written.
    EXPECT_FALSE(fs::exists(folder / "..qvmt"));
}

// With bsaveforlocal 0 only the last part of the stored music path counts: song.mp3 is looked for
// in the template's folder, and the field stays empty when it is not there. The video field is
// empty in both of these cases. With 1 both stored paths are taken as they stand, even with a
// song.mp3 lying beside the XML.
TEST(MenuTemplate, MusicOfATemplateSavedForAnotherMachineIsLookedUpBesideIt)
{
    TemporaryFolder folder;
    const std::string qvmt = MakeFile(folder, "Blue.qvmt", QvmtBytes(u"Blue"));
    const auto writeXml = [&](const char* saveForLocal) {
        MakeFile(folder, "Blue/Blue.xml",
                 std::string("<menu bsaveforlocal=\"") + saveForLocal
                     + "\"><guide usevideoforbk=\"1\"><background /><backgroundmusic "
                       "starttime=\"2.00\">D:\\x\\song.mp3</backgroundmusic>"
                       "<backgroundvideo starttime=\"1.00\">D:\\x\\clip.mpg</backgroundvideo></guide></menu>");
    };
    struct Case {
        const char* saveForLocal;
        bool songBeside;
        std::u16string music;
        std::u16string video;
    };
    const std::u16string beside = Wide(folder.folder() + "Blue/");
    const Case cases[] = {
        {"0", true, beside + u"song.mp3", u""},
        {"0", false, u"", u""},
        {"1", true, u"D:\\x\\song.mp3", u"D:\\x\\clip.mpg"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.saveForLocal) + (test.songBeside ? " with song" : " without song"));
        writeXml(test.saveForLocal);
        // Clears what an earlier case left behind; fs::remove returns false for a missing file and
        // does not throw, so the first case gets through as well.
        fs::remove(folder / "Blue/song.mp3");
        if (test.songBeside)
            MakeFile(folder, "Blue/song.mp3", "song");
        MenuProject model;
        ASSERT_TRUE(LoadMenuTemplate(qvmt, &model));
        EXPECT_EQ(test.music, Text(model.guide->backgroundmusic));
        EXPECT_EQ(test.video, Text(model.guide->backgroundvideo));
        // The start time is read in each case, even where the song itself is not found.
        EXPECT_EQ(2.0, model.guide->musicstarttime);
    }
}

// Target page i takes template page i modulo 2. Page 3, for example, must end with duration 12,
// btnprev.left 101 and the text "template page 1", and so must the chapter page under its button,
// because chapter pages follow the title page that owns them.
TEST(MenuTemplate, ApplyPairsPagesInOrderAndRepeatsThemOverALongerMenu)
{
    TemporaryFolder folder;
    // The temporary project lives until the end of the full expression, so the pointer from get()
    // is valid for the whole save.
    ASSERT_TRUE(SaveMenuTemplate(folder.folder() + "Two", MakeTemplateSource(folder, 2).get()));

    auto target = MakeTarget(5);
    MenuProject model;
    ASSERT_TRUE(ApplyMenuTemplate(folder.folder() + "Two", &model, *target));
    ASSERT_EQ(2u, model.titles.size());
    const int expectedPage[] = {0, 1, 0, 1, 0};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("target page " + std::to_string(i));
        const TitlePage& page = *target->titles[i];
        const std::u16string text = u"template page " + Wide(std::to_string(expectedPage[i]));
        EXPECT_EQ(11 + expectedPage[i], page.duration);
        EXPECT_EQ(100 + expectedPage[i], page.btnprev.left);
        EXPECT_EQ(1, page.btnprev.disable) << "each page keeps its own disable flags";
        EXPECT_EQ(std::vector<std::u16string>{text}, Contents(page));
        // A copied text has to point at the page that now holds it; a pointer left on the model's
        // page would dangle once the model is gone.
        EXPECT_EQ(&page, page.texts[0]->ownerpage);
        const ChapterPage& chapter = *page.buttons[0]->chapters[0];
        EXPECT_EQ(std::vector<std::u16string>{text}, Contents(chapter));
        // The text comes from a title page of the template, so its kind must change along with its
        // owner.
        EXPECT_EQ(kChapterPageKind, chapter.texts[0]->ownerkind);
        EXPECT_EQ(&chapter, chapter.texts[0]->ownerpage);
        EXPECT_EQ(page.duration, chapter.duration);
        EXPECT_EQ(100 + expectedPage[i], chapter.btnprev.left);
        EXPECT_EQ(1, chapter.btnprev.disable);
    }
    EXPECT_EQ(std::vector<std::u16string>{u"template guide"}, Contents(*target->guide));
    EXPECT_EQ(Wide(folder.folder() + "Two/pgbk.jpg"), Text(target->guide->background));
    EXPECT_EQ(25, target->guide->duration);
}

// The model receives all three template pages, while the target keeps its single page, gains none,
// and takes the values of template page 0, hence the duration 11.
TEST(MenuTemplate, ApplyToAShorterMenuFillsOnlyTheModelWithTheRest)
{
    TemporaryFolder folder;
    ASSERT_TRUE(SaveMenuTemplate(folder.folder() + "Three", MakeTemplateSource(folder, 3).get()));
    auto target = MakeTarget(1);
    MenuProject model;
    ASSERT_TRUE(ApplyMenuTemplate(folder.folder() + "Three.qvmt", &model, *target));
    EXPECT_EQ(3u, model.titles.size());
    ASSERT_EQ(1u, target->titles.size());
    EXPECT_EQ(11, target->titles[0]->duration);
}

// Guide texts are replaced only when the template brings some: "Plain" has none and leaves the
// target's own text, then "Texts" has three and they take the place of that one.
TEST(MenuTemplate, ATemplateGuideWithoutTextsLeavesTheTargetGuideTexts)
{
    TemporaryFolder folder;
    auto withTexts = MakeTemplateSource(folder, 0);
    AddText(*withTexts->guide, kGuidePageKind, u"second");
    AddText(*withTexts->guide, kGuidePageKind, u"third");
    ASSERT_TRUE(SaveMenuTemplate(folder.folder() + "Texts", withTexts.get()));
    auto withoutTexts = MakeTemplateSource(folder, 0);
    withoutTexts->guide->texts.clear();
    ASSERT_TRUE(SaveMenuTemplate(folder.folder() + "Plain", withoutTexts.get()));

    auto target = MakeTarget(0);
    MenuProject model;
    ASSERT_TRUE(ApplyMenuTemplate(folder.folder() + "Plain", &model, *target));
    EXPECT_EQ(std::vector<std::u16string>{u"own guide text"}, Contents(*target->guide));
    MenuProject secondModel;
    ASSERT_TRUE(ApplyMenuTemplate(folder.folder() + "Texts", &secondModel, *target));
    const std::vector<std::u16string> expected = {u"template guide", u"second", u"third"};
    EXPECT_EQ(expected, Contents(*target->guide));
    // The target had a single text before, so the third one shows that index and ownerpage are
    // also right for texts beyond the old number.
    EXPECT_EQ(2, target->guide->texts[2]->index);
    EXPECT_EQ(target->guide.get(), target->guide->texts[2]->ownerpage);
}

TEST(MenuTemplate, AFailedImageCopyIsReportedAndTheStoredPathKept)
{
    TemporaryFolder folder;
    auto project = MakeTemplateSource(folder, 0);
    // A folder standing where the guide picture's copy belongs makes that copy fail, while the
    // rest of the template can still be written.
    fs::create_directories(folder / "Blue/pgbk.jpg");
    EXPECT_FALSE(SaveMenuTemplate(folder.folder() + "Blue", project.get()));
    const std::string xml = ReadBytes(folder / "Blue/Blue.xml");
    // The XML is there despite the false result, and it names the source picture because no copy
    // exists to be named.
    EXPECT_NE(std::string::npos, xml.find("<background>" + folder.folder() + "source/guide back.jpg</background>"));
}

TEST(MenuTemplate, AFreedProjectReadsATemplateIntoAZeroFilledGuidePage)
{
    TemporaryFolder folder;
    ASSERT_TRUE(SaveMenuTemplate(folder.folder() + "Blue", MakeTemplateSource(folder, 1).get()));
    // Starts with a guide button and three title pages. After freeing and loading, the button must
    // be gone and only the template's single title page be left, so nothing of the old project may
    // survive.
    auto project = MakeRichProject("/opt/qv/", folder.folder());
    FreeMenuProject(*project);
    ASSERT_TRUE(LoadMenuTemplate(folder.folder() + "Blue", project.get()));
    ASSERT_TRUE(project->guide);
    EXPECT_EQ(u"", Text(project->guide->outputmedia));
    EXPECT_EQ(u"", Text(project->guide->outputbackground));
    EXPECT_TRUE(project->guide->buttons.empty());
    EXPECT_EQ(25, project->guide->duration);
    EXPECT_EQ(1u, project->titles.size());
}
