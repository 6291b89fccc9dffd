/*
 * Builds sample menu projects in memory and compares two such object trees with GoogleTest. The
 * builders work from the top down: the project gets its guide page and title pages, pages get
 * buttons and texts, and one title button gets chapter pages with buttons of their own. Comparison
 * walks the same shape and recurses from page to button to chapter page. Data fields are compared
 * between the two trees, while owner pointers must point at objects inside the actual tree. Input
 * values vary from page to page, so that a swapped or dropped field shows up as a mismatch.
 */
#include "menuproject/tests/MenuProjectFixture.h"

#include "menuproject/ChapterPage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuText.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "platform/WideText.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

std::u16string Wide(const std::string& text)
{
    return WideFromUtf8(text);
}

// Takes the field as an array reference so that its length N is still known when it is passed on.
// A plain char16_t pointer won't bind here.
template <std::size_t N> std::u16string Text(const char16_t (&field)[N])
{
    return ReadWideField(field);
}

void Touch(const std::string& path)
{
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before the function returns. An existing file is truncated. The content is plain
    // text, not image data, and a failure to open is not reported.
    std::ofstream(path) << "picture";
}

// Gives each button a box 60 wide and 40 high from the left edge alone: left 20 yields 20 to 80,
// so the next one at 100 leaves a gap of 20. Callers vary kind, disable, opacity, caption and
// image to tell the buttons apart.
OperatedButton MakeOperatedButton(std::int32_t kind, std::int32_t disable, float opacity, std::int32_t left,
                                  std::u16string_view caption, const std::string& image)
{
    OperatedButton button;
    button.kind = kind;
    button.disable = disable;
    button.opacity = opacity;
    button.left = left;
    button.top = 400;
    button.right = left + 60;
    button.bottom = 440;
    button.font = MakeFont(-16, 400, 0, 0, u"Tahoma");
    button.colorfont = 0x0029FF;
    SetField(button.content, caption);
    SetPath(button.background, image);
    return button;
}

void AddText(MenuPage& page, std::int32_t ownerkind, std::u16string content, float opacity, std::int32_t x)
{
    auto text = std::make_unique<MenuText>();
    // The index is taken before the push, so it equals the position the text will have in
    // page.texts: 0 for the first, 1 for the second.
    text->index = static_cast<std::int32_t>(page.texts.size());
    text->ownerkind = ownerkind;
    // A raw back pointer, so the page must stay at the same address while its texts are in use.
    // Pages here live on the heap, which keeps that true when a list of pages grows.
    text->ownerpage = &page;
    text->opacity = opacity;
    text->x = x;
    text->y = 40;
    text->width = 300;
    text->height = 60;
    text->lineheight = 28;
    // The font starts from MakeFont, and the lines below fill further LogFont fields that MakeFont
    // leaves alone, so that a comparison of the whole struct covers more than default values.
    text->font = MakeFont(-24, 700, 1, 255, u"Times New Roman");
    text->font.lfOutPrecision = 3;
    text->font.lfClipPrecision = 2;
    text->font.lfQuality = 1;
    text->font.lfPitchAndFamily = 34;
    text->font.lfEscapement = -900;
    text->color = 0xFFFFFF;
    text->content = std::move(content);
    SetPath(text->background, "/media/pictures/text back.png");
    page.texts.push_back(std::move(text));
}

// Appends a button whose index is its position in the page and returns a reference for further
// setup. The object is on the heap, so the reference stays valid when later buttons make the
// vector reallocate. Callers overwrite the defaults set here where a case needs other values.
MenuButton& AddButton(MenuPage& page, std::int32_t ownertype, std::int32_t id, std::int32_t width, std::int32_t height)
{
    auto button = std::make_unique<MenuButton>();
    button->index = static_cast<std::int32_t>(page.buttons.size());
    button->ownerpage = &page;
    button->ownertype = ownertype;
    button->id = id;
    button->opacity = 0.75f;
    // Places buttons in a row by index: index 0 sits at x 40 and index 1 at 240. The widest button
    // used here is 160, so neighbours do not overlap.
    button->x = 40 + 200 * button->index;
    button->y = 120;
    button->width = width;
    button->height = height;
    button->starttime = 5;
    button->endtime = 95;
    // Matches endtime minus starttime, 95 - 5 = 90. A caller that changes the times has to set the
    // duration as well, as the chapter buttons do.
    button->duration = 90;
    button->supportsetendtime = 1;
    button->supportseeking = 1;
    page.buttons.push_back(std::move(button));
    return *page.buttons.back();
}

void FillPagePaths(MenuPage& page, const std::string& name, bool video)
{
    SetPath(page.background, "/media/pictures/" + name + ".jpg");
    SetPath(page.backgroundmusic, "/media/music/" + name + " theme.mp3");
    // 3.25, like 12.5 below, has an exact binary representation, so comparing it with EXPECT_EQ
    // needs no tolerance. The opacities used in these builders are exact for the same reason.
    page.musicstarttime = 3.25;
    page.usevideoforbk = video ? 1 : 0;
    // Without video, the video path and start time keep their defaults, which gives the comparison
    // pages with an unset video as well as pages with a set one.
    if (video) {
        SetPath(page.backgroundvideo, "/media/videos/" + name + ".mpg");
        page.videostarttime = 12.5;
    }
}

// The owner's id must be set before this call, because it goes into both output file names. The
// page index is the number of chapter pages the owner already has, so the first page gets index 0,
// duration 15, the current-edit mark and a disabled previous button, and the second gets index 1
// and duration 16.
ChapterPage& AddChapterPage(MenuButton& owner, const std::string& programFolder, bool video)
{
    auto page = std::make_unique<ChapterPage>();
    page->pageindex = static_cast<std::int32_t>(owner.chapters.size());
    page->ownerbutton = &owner;
    page->duration = 15 + page->pageindex;
    page->currentedit = page->pageindex == 0 ? 1 : 0;
    FillPagePaths(*page, "chapter" + std::to_string(page->pageindex), video);
    SetPath(page->outputbackground, ChapterPageBitmapName(programFolder, page->pageindex, owner.id));
    SetPath(page->outputmedia, ChapterPageClipName(programFolder, page->pageindex, owner.id));
    page->btnprev = MakeOperatedButton(kPreviousButtonKind, page->pageindex == 0 ? 1 : 0, 1.0f, 20, u"Prev",
                                       "/opt/qv/menu/image/buttons/previous/prev.png");
    page->btnnext
        = MakeOperatedButton(kNextButtonKind, 0, 1.0f, 100, u"Next", "/opt/qv/menu/image/buttons/next/next.png");
    page->btnback
        = MakeOperatedButton(kBackButtonKind, 0, 0.5f, 180, u"Back", "/opt/qv/menu/image/buttons/back/back.png");
    owner.chapters.push_back(std::move(page));
    return *owner.chapters.back();
}

} // namespace

// The pointer carries no array length, so the field must have room for kMenuPathUnits units. The
// limit applies to the converted UTF-16 text, not to the UTF-8 bytes. A failed write marks the
// test as failed but returns only from this function, so the builder that called it carries on.
void SetPath(char16_t* field, const std::string& utf8Path)
{
    const std::u16string wide = Wide(utf8Path);
    ASSERT_TRUE(WriteWideField(field, kMenuPathUnits, wide)) << utf8Path;
}

LogFont MakeFont(std::int32_t height, std::int32_t weight, std::uint8_t italic, std::uint8_t charSet,
                 std::u16string_view face)
{
    LogFont font;
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfItalic = italic;
    font.lfCharSet = charSet;
    SetField(font.lfFaceName, face);
    return font;
}

// The guide page is created even for an empty project because ExpectSameProject requires one on
// both sides. The list of titles stays empty.
std::unique_ptr<MenuProject> MakeEmptyProject()
{
    auto project = std::make_unique<MenuProject>();
    project->guide = std::make_unique<GuidePage>();
    return project;
}

// Needs existingFolder to exist already and to end with a separator, since the file name is
// appended directly: "/tmp/a/" gives "/tmp/a/preview.png". One small file is written there; the
// other paths are only strings. programFolder is used just to form output names.
std::unique_ptr<MenuProject> MakeRichProject(const std::string& programFolder, const std::string& existingFolder)
{
    auto project = MakeEmptyProject();
    project->enable = 1;
    project->currenteditmode = 1;
    project->enableguide = 1;
    project->enabletitle = 1;

    GuidePage& guide = *project->guide;
    guide.duration = 30;
    FillPagePaths(guide, "guide", true);
    SetPath(guide.outputbackground, GuidePageBitmapName(programFolder));
    SetPath(guide.outputmedia, GuidePageClipName(programFolder));
    guide.btnplay
        = MakeOperatedButton(kPlayButtonKind, 0, 1.0f, 200, u"Play", "/opt/qv/menu/image/buttons/play/play.png");
    guide.btnintotitle = MakeOperatedButton(kIntoTitleButtonKind, 0, 0.25f, 400, u"Titles & more",
                                            "/opt/qv/menu/image/buttons/intotitle/titles.png");
    MenuButton& guideButton = AddButton(guide, kChapterButtonOwnerType, 7, 120, 80);
    SetPath(guideButton.outputmedia, GuideButtonClipName(programFolder, 0));
    // Mixes accented and Japanese characters, a CR LF line break and a double space, so that a
    // change in encoding, line ends or spacing alters the string and fails the exact comparison.
    AddText(guide, kGuidePageKind, u"My holiday \u00e9t\u00e9 \u65e5\u672c\r\nsecond  line", 1.0f, 10);
    // Has leading and trailing spaces and the characters that XML treats specially. The literal
    // &#x41; must stay as it is: if it were written without escaping, an XML reader would turn it
    // into "A".
    AddText(guide, kGuidePageKind, u"  <Tags> & \"quotes\" 'n' &#x41;  ", 0.5f, 320);

    // The three pages differ on purpose. Page 0 is the current one with previous disabled and a
    // picture background, page 1 uses a video, and page 2 has chapters off, next disabled, no
    // background or music paths, and no buttons or texts.
    for (std::int32_t i = 0; i < 3; ++i) {
        auto page = std::make_unique<TitlePage>();
        page->pageindex = i;
        page->duration = 20 + i;
        page->currentedit = i == 0 ? 1 : 0;
        page->enablechapter = i == 2 ? 0 : 1;
        if (i < 2)
            FillPagePaths(*page, "title" + std::to_string(i), i == 1);
        SetPath(page->outputbackground, TitlePageBitmapName(programFolder, i));
        SetPath(page->outputmedia, TitlePageClipName(programFolder, i));
        page->btnprev = MakeOperatedButton(kPreviousButtonKind, i == 0 ? 1 : 0, 1.0f, 20, u"",
                                           "/opt/qv/menu/image/buttons/previous/prev.png");
        page->btnnext = MakeOperatedButton(kNextButtonKind, i == 2 ? 1 : 0, 1.0f, 100, u"Next",
                                           "/opt/qv/menu/image/buttons/next/next.png");
        page->btnback
            = MakeOperatedButton(kBackButtonKind, 0, 0.5f, 180, u"Back", "/opt/qv/menu/image/buttons/back/back.png");
        page->btnplaymovie = MakeOperatedButton(kPlayButtonKind, 0, 0.75f, 260, u"Play all",
                                                "/opt/qv/menu/image/buttons/play/play.png");
        project->titles.push_back(std::move(page));
    }

    TitlePage& first = *project->titles[0];
    MenuButton& video = AddButton(first, kTitleButtonOwnerType, 517, 150, 100);
    SetPath(video.background, "/opt/qv/menu/image/chapters/517.jpg");
    SetPath(video.sourcemedia, "/media/videos/Holiday  2019.mp4");
    // Width, height and id repeat the values given to AddButton above, and must be changed
    // together with them for the name to describe this button.
    SetPath(video.outputmedia, TitleButtonClipName(programFolder, 150, 100, 517));
    video.previewstarttime = 12;
    video.font = MakeFont(-18, 400, 0, 0, u"Arial");
    video.clrfont = 0x00FF00;
    SetField(video.text, u"Holiday 2019");
    // Two chapter pages with two buttons each, the second page using a video background. The
    // chapter buttons share the id 517 with the button that owns them, so page index and button
    // index are what tell their clip names apart.
    for (int c = 0; c < 2; ++c) {
        ChapterPage& chapter = AddChapterPage(video, programFolder, c == 1);
        for (int b = 0; b < 2; ++b) {
            MenuButton& chapterButton = AddButton(chapter, kChapterButtonOwnerType, 517, 120, 80);
            // Replaces the times set by AddButton with adjoining 30-unit ranges: button 0 runs
            // from 0 to 30 and button 1 from 30 to 60.
            chapterButton.starttime = 30 * b;
            chapterButton.endtime = 30 * b + 30;
            chapterButton.duration = 30;
            SetPath(chapterButton.background, "/opt/qv/menu/image/chapters/517_" + std::to_string(b) + ".jpg");
            SetPath(chapterButton.sourcemedia, "/media/videos/Holiday  2019.mp4");
            SetPath(chapterButton.outputmedia,
                    ChapterButtonClipName(programFolder, 120, 80, 517, chapter.pageindex, chapterButton.index));
        }
        AddText(chapter, kChapterPageKind, u"Chapters", 1.0f, 10);
    }

    // The counterpart to the button above: a still image without seeking, with its flags set, an
    // empty font face and no chapters or caption.
    MenuButton& still = AddButton(first, kTitleButtonOwnerType, 518, 160, 120);
    still.bStillImage = 1;
    still.supportseeking = 0;
    still.opacity = 0.5f;
    still.bDisableBK = 1;
    still.bUseOtherImageForBK = 1;
    still.font = MakeFont(20, 0, 0, 1, u"");
    // Sets all 32 bits, so a colour cut down to 24 bits on the way would no longer match.
    still.clrfont = 0xFFFFFFFF;
    const std::string preview = existingFolder + "preview.png";
    Touch(preview);
    SetPath(still.previewbkimage, preview);
    SetPath(still.background, "/opt/qv/menu/image/chapters/518.jpg");
    SetPath(still.sourcemedia, "/media/pictures/beach.jpg");
    SetPath(still.outputmedia, TitleButtonClipName(programFolder, 160, 120, 518));
    AddText(first, kTitlePageKind, u"Pick a title", 0.75f, 200);

    TitlePage& second = *project->titles[1];
    MenuButton& plain = AddButton(second, kTitleButtonOwnerType, 519, 150, 100);
    SetPath(plain.sourcemedia, "/media/videos/Party.avi");
    SetPath(plain.outputmedia, TitleButtonClipName(programFolder, 150, 100, 519));
    SetField(plain.text, u"Party");
    // An empty text still counts as an entry: if it were dropped, the texts sizes compared in
    // ExpectSamePage would differ.
    AddText(second, kTitlePageKind, u"", 1.0f, 0);
    return project;
}

void ExpectSameOperatedButton(const OperatedButton& expected, const OperatedButton& actual)
{
    EXPECT_EQ(expected.disable, actual.disable);
    EXPECT_EQ(expected.kind, actual.kind);
    EXPECT_EQ(expected.opacity, actual.opacity);
    EXPECT_EQ(expected.left, actual.left);
    EXPECT_EQ(expected.top, actual.top);
    EXPECT_EQ(expected.right, actual.right);
    EXPECT_EQ(expected.bottom, actual.bottom);
    // Compares every byte of the font, including whatever follows the terminator in lfFaceName.
    // Two fonts with the same visible name but different leftover bytes there count as different.
    EXPECT_EQ(0, std::memcmp(&expected.font, &actual.font, sizeof(LogFont)));
    EXPECT_EQ(expected.colorfont, actual.colorfont);
    EXPECT_EQ(Text(expected.content), Text(actual.content));
    EXPECT_EQ(Text(expected.background), Text(actual.background));
}

// Leaves out ownerpage, because that pointer naturally differs between two trees. ExpectSamePage
// checks it against the actual page instead.
void ExpectSameText(const MenuText& expected, const MenuText& actual)
{
    EXPECT_EQ(expected.index, actual.index);
    EXPECT_EQ(expected.ownerkind, actual.ownerkind);
    EXPECT_EQ(expected.opacity, actual.opacity);
    EXPECT_EQ(expected.x, actual.x);
    EXPECT_EQ(expected.y, actual.y);
    EXPECT_EQ(expected.width, actual.width);
    EXPECT_EQ(expected.height, actual.height);
    EXPECT_EQ(expected.lineheight, actual.lineheight);
    EXPECT_EQ(0, std::memcmp(&expected.font, &actual.font, sizeof(LogFont)));
    EXPECT_EQ(expected.color, actual.color);
    EXPECT_EQ(expected.content, actual.content);
    EXPECT_EQ(Text(expected.background), Text(actual.background));
}

namespace {

// Declared ahead because the two functions call each other: a page compares its buttons, and a
// button compares its chapter pages. The recursion ends at buttons without chapters.
void ExpectSamePage(const MenuPage& expected, const MenuPage& actual);

void ExpectSameButton(const MenuButton& expected, const MenuButton& actual, const MenuPage& holder)
{
    EXPECT_EQ(expected.index, actual.index);
    EXPECT_EQ(expected.bStillImage, actual.bStillImage);
    EXPECT_EQ(expected.id, actual.id);
    EXPECT_EQ(expected.opacity, actual.opacity);
    EXPECT_EQ(expected.ownertype, actual.ownertype);
    // Checks the link inside the actual tree: the button must point to the page that holds it, not
    // to the matching page of the expected tree.
    EXPECT_EQ(&holder, actual.ownerpage);
    EXPECT_EQ(expected.x, actual.x);
    EXPECT_EQ(expected.y, actual.y);
    EXPECT_EQ(expected.width, actual.width);
    EXPECT_EQ(expected.height, actual.height);
    EXPECT_EQ(expected.starttime, actual.starttime);
    EXPECT_EQ(expected.endtime, actual.endtime);
    EXPECT_EQ(expected.duration, actual.duration);
    EXPECT_EQ(expected.supportsetendtime, actual.supportsetendtime);
    EXPECT_EQ(expected.supportseeking, actual.supportseeking);
    EXPECT_EQ(Text(expected.background), Text(actual.background));
    EXPECT_EQ(Text(expected.sourcemedia), Text(actual.sourcemedia));
    EXPECT_EQ(Text(expected.outputmedia), Text(actual.outputmedia));
    EXPECT_EQ(expected.bDisableBK, actual.bDisableBK);
    EXPECT_EQ(expected.bUseOtherImageForBK, actual.bUseOtherImageForBK);
    EXPECT_EQ(expected.previewstarttime, actual.previewstarttime);
    EXPECT_EQ(0, std::memcmp(&expected.font, &actual.font, sizeof(LogFont)));
    EXPECT_EQ(expected.clrfont, actual.clrfont);
    EXPECT_EQ(Text(expected.previewbkimage), Text(actual.previewbkimage));
    EXPECT_EQ(Text(expected.text), Text(actual.text));
    // Looks at the actual side only: the field must be empty there, whatever the expected button
    // holds.
    EXPECT_EQ(u"", Text(actual.thumbnailsource));
    // Stops here on different sizes, since the loop indexes both lists with one counter and would
    // run past the shorter one. Only this function returns, so the caller goes on to the next
    // button.
    ASSERT_EQ(expected.chapters.size(), actual.chapters.size());
    for (std::size_t i = 0; i < expected.chapters.size(); ++i) {
        SCOPED_TRACE("chapter page " + std::to_string(i));
        const ChapterPage& want = *expected.chapters[i];
        const ChapterPage& got = *actual.chapters[i];
        EXPECT_EQ(want.pageindex, got.pageindex);
        EXPECT_EQ(want.currentedit, got.currentedit);
        EXPECT_EQ(&actual, got.ownerbutton);
        ExpectSameOperatedButton(want.btnprev, got.btnprev);
        ExpectSameOperatedButton(want.btnnext, got.btnnext);
        ExpectSameOperatedButton(want.btnback, got.btnback);
        // Compares the part shared by all pages, after the chapter-specific fields above. The
        // chapter page then becomes the holder that its own buttons must point to.
        ExpectSamePage(want, got);
    }
}

void ExpectSamePage(const MenuPage& expected, const MenuPage& actual)
{
    EXPECT_EQ(expected.usevideoforbk, actual.usevideoforbk);
    EXPECT_EQ(expected.videostarttime, actual.videostarttime);
    EXPECT_EQ(expected.musicstarttime, actual.musicstarttime);
    EXPECT_EQ(expected.duration, actual.duration);
    EXPECT_EQ(Text(expected.background), Text(actual.background));
    EXPECT_EQ(Text(expected.outputbackground), Text(actual.outputbackground));
    EXPECT_EQ(Text(expected.outputmedia), Text(actual.outputmedia));
    EXPECT_EQ(Text(expected.backgroundmusic), Text(actual.backgroundmusic));
    EXPECT_EQ(Text(expected.backgroundvideo), Text(actual.backgroundvideo));
    ASSERT_EQ(expected.buttons.size(), actual.buttons.size());
    for (std::size_t i = 0; i < expected.buttons.size(); ++i) {
        // Traces nest through the recursion, so a failure deep in the tree reports its whole path,
        // such as title page 0, button 0, chapter page 1, button 1.
        SCOPED_TRACE("button " + std::to_string(i));
        ExpectSameButton(*expected.buttons[i], *actual.buttons[i], actual);
    }
    ASSERT_EQ(expected.texts.size(), actual.texts.size());
    for (std::size_t i = 0; i < expected.texts.size(); ++i) {
        SCOPED_TRACE("text " + std::to_string(i));
        ExpectSameText(*expected.texts[i], *actual.texts[i]);
        EXPECT_EQ(&actual, actual.texts[i]->ownerpage);
    }
}

} // namespace

void ExpectSameProject(const MenuProject& expected, const MenuProject& actual)
{
    EXPECT_EQ(expected.enable, actual.enable);
    EXPECT_EQ(expected.currenteditmode, actual.currenteditmode);
    EXPECT_EQ(expected.enableguide, actual.enableguide);
    EXPECT_EQ(expected.enabletitle, actual.enabletitle);
    // Both guides must exist before they are dereferenced below. If either is null, the function
    // returns and the titles are not compared.
    ASSERT_TRUE(expected.guide && actual.guide);
    {
        // The enclosing braces end this trace before the titles are checked, so that their
        // failures are not labelled as guide page failures.
        SCOPED_TRACE("guide page");
        ExpectSameOperatedButton(expected.guide->btnplay, actual.guide->btnplay);
        ExpectSameOperatedButton(expected.guide->btnintotitle, actual.guide->btnintotitle);
        ExpectSamePage(*expected.guide, *actual.guide);
    }
    ASSERT_EQ(expected.titles.size(), actual.titles.size());
    for (std::size_t i = 0; i < expected.titles.size(); ++i) {
        SCOPED_TRACE("title page " + std::to_string(i));
        const TitlePage& want = *expected.titles[i];
        const TitlePage& got = *actual.titles[i];
        EXPECT_EQ(want.pageindex, got.pageindex);
        EXPECT_EQ(want.currentedit, got.currentedit);
        EXPECT_EQ(want.enablechapter, got.enablechapter);
        ExpectSameOperatedButton(want.btnprev, got.btnprev);
        ExpectSameOperatedButton(want.btnnext, got.btnnext);
        ExpectSameOperatedButton(want.btnback, got.btnback);
        ExpectSameOperatedButton(want.btnplaymovie, got.btnplaymovie);
        ExpectSamePage(want, got);
    }
}
