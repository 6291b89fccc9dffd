/*
 * Runs the functions that add and remove title pages, chapter pages, buttons and texts against a
 * canvas model, and checks what they leave behind. The fixture hands a test a model with one title
 * page and one title button. Chapter tests write an XML request, build pages from it under that
 * button and then look at page numbers, file names, navigation switches and rectangles. Removal
 * tests first plant pointers in the model's current pages, its selection and its handles, then
 * expect those to dead objects to be gone. The model reports page changes to a handler, whose
 * records the tests count.
 */
#include "designer/canvas/PageStructure.h"
#include "designer/canvas/CanvasModel.h"
#include "designer/canvas/PageComposition.h"
#include "designer/canvas/PageItems.h"
#include "designer/canvas/tests/CanvasFixture.h"
#include "designer/lists/ThumbnailItem.h"
#include "menuproject/ChapterPage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuTemplateState.h"
#include "menuproject/MenuText.h"
#include "menuproject/TitlePage.h"
#include "menuproject/menufile/MenuXmlValues.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A menu with one title page holding the title button of title 12, seekable from 0 to 100 s.
class PageStructureTest : public ::testing::Test {
protected:
    // Sets the button's fields directly, since the tests need a title with a known source and
    // length. The page and button pointers kept here stay owned by the model's project, so a test
    // that removes them must not use them afterwards.
    PageStructureTest()
        : model(host.folder(), &templateState)
    {
        // The handler records page and kind together, which lets a test check both which page was
        // announced and how often.
        model.setPageChangedHandler([this](MenuPage* page, std::int32_t kind) { changes.push_back({page, kind}); });
        titlePage = AddTitlePage(model);
        titleButton = &AddButton(*titlePage, kTitleButtonOwnerType, PageRect::FromSize(50, 50, 150, 100), 12);
        titleButton->endtime = 100;
        titleButton->supportseeking = 1;
        StorePathField("/videos/title12.mpg", titleButton->sourcemedia);
        // Adding the first title page may already have been recorded; clearing here makes a test's
        // count start from its own calls.
        changes.clear();
    }

    // Writes a request whose chapters start 10 seconds apart: 0, 10, 20 and so on. A test reuses
    // one path, so a second call overwrites the first request, and a build has to read the file
    // before the next call.
    std::string request(int chapters, bool thumbnails = true)
    {
        const std::string path = host.path("menu/data/splitchapterInfo.xml");
        WriteChapterRequest(path, chapters, 10, thumbnails);
        return path;
    }

    std::string clipOf(const MenuButton& button) const { return FieldUtf8(button.outputmedia); }

    // The model's constructor takes the host's folder and the address of the template state.
    // Members are initialized in declaration order, so both must stay declared above the model.
    CanvasHost host;
    MenuTemplateState templateState;
    CanvasModel model;
    TitlePage* titlePage = nullptr;
    MenuButton* titleButton = nullptr;
    std::vector<std::pair<MenuPage*, std::int32_t>> changes;
};

// A chapter of title 12 that lasts 20 seconds, so a start of 15 gives an end of 35. With bChild at
// 1 the item counts as a chapter; at 0 it is a header, which cannot be inserted.
ThumbnailItem ChapterItem(std::int32_t starttime)
{
    ThumbnailItem item;
    item.kind = kTitleItemKind;
    item.bChild = 1;
    item.id = 12;
    item.starttime = starttime;
    item.endtime = starttime + 20;
    return item;
}

} // namespace

// Looks at the lone page first and then adds a second, because the links of the older page must
// change too: its next button is switched on when a page follows it.
TEST_F(PageStructureTest, TitlePagesAreNamedNumberedAndLinked)
{
    EXPECT_EQ(titlePage->pageindex, 0);
    EXPECT_EQ(FieldUtf8(titlePage->outputbackground), host.path("menu/image/pages/page_Title_00.bmp"));
    EXPECT_EQ(FieldUtf8(titlePage->outputmedia), host.path("menu/output/page_Title_00.mpg"));
    // With no neighbour on either side both paging buttons are off, while back stays on.
    EXPECT_EQ(titlePage->btnprev.disable, 1);
    EXPECT_EQ(titlePage->btnnext.disable, 1);
    EXPECT_EQ(titlePage->btnback.disable, 0);
    EXPECT_EQ(titlePage->duration, 10);
    EXPECT_EQ(titlePage->enablechapter, 1);
    // Navigation buttons sized to the 100 x 40 stock images, at the title-safe top; back at
    // its left edge, play-movie 30 pixels beside back.
    EXPECT_EQ(ItemRect(titlePage->btnprev), (PageRect{400, 24, 500, 64}));
    EXPECT_EQ(ItemRect(titlePage->btnnext), (PageRect{560, 24, 660, 64}));
    EXPECT_EQ(ItemRect(titlePage->btnback), (PageRect{36, 24, 136, 64}));
    EXPECT_EQ(ItemRect(titlePage->btnplaymovie), (PageRect{166, 24, 266, 64}));

    TitlePage* second = AddTitlePage(model);
    EXPECT_EQ(second->pageindex, 1);
    EXPECT_EQ(FieldUtf8(second->outputbackground), host.path("menu/image/pages/page_Title_01.bmp"));
    EXPECT_EQ(titlePage->btnnext.disable, 0);
    EXPECT_EQ(second->btnnext.disable, 1);
    EXPECT_EQ(second->btnprev.disable, 0);
    EXPECT_EQ(model.currentTitlePage(), second);
    EXPECT_EQ(second->currentedit, 1);
    EXPECT_EQ(titlePage->currentedit, 0);
    // The mode and the announced kind are different constants: adding a title page puts the model
    // in guide mode but reports the title page kind to the handler.
    EXPECT_EQ(model.pageMode(), kGuidePageKind);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], (std::pair<MenuPage*, std::int32_t>{second, kTitlePageKind}));
}

// The former second and third pages move to places 0 and 1. Number, background name and clip name
// are all derived from the place, so the loop checks the three together; one left behind would
// name another page's file.
TEST_F(PageStructureTest, RemovingTheFirstOfThreeTitlePagesRenumbersTheRest)
{
    AddTitlePage(model);
    TitlePage* third = AddTitlePage(model);
    // The fixture's page and its title button are not used after this call, since both leave the
    // project with it.
    RemoveTitlePage(model, titlePage);
    ASSERT_EQ(model.project().titles.size(), 2u);
    for (std::int32_t index = 0; index < 2; ++index) {
        const TitlePage& page = *model.project().titles[static_cast<std::size_t>(index)];
        EXPECT_EQ(page.pageindex, index);
        EXPECT_EQ(FieldUtf8(page.outputbackground),
                  host.path("menu/image/pages/page_Title_0" + std::to_string(index) + ".bmp"));
        EXPECT_EQ(FieldUtf8(page.outputmedia), host.path("menu/output/page_Title_0" + std::to_string(index) + ".mpg"));
    }
    // The page now in front used to have a neighbour on its left, so its previous button must be
    // switched off by the removal, not only at creation.
    EXPECT_EQ(model.project().titles.front()->btnprev.disable, 1);
    EXPECT_EQ(third->btnnext.disable, 1);
    EXPECT_EQ(model.project().titles.front()->btnnext.disable, 0);
    // The last page left alone has no way on in either direction.
    RemoveTitlePage(model, third);
    EXPECT_EQ(model.project().titles.front()->btnprev.disable, 1);
    EXPECT_EQ(model.project().titles.front()->btnnext.disable, 1);
}

// A chapter page takes nine buttons, so the tenth chapter opens a second page. The build returns
// the first page and shows it.
TEST_F(PageStructureTest, TenChaptersBuildPagesOfNineAndOne)
{
    ChapterPage* first = BuildChapterPages(model, request(10), titleButton);
    ASSERT_EQ(titleButton->chapters.size(), 2u);
    const ChapterPage& second = *titleButton->chapters[1];
    EXPECT_EQ(first, titleButton->chapters[0].get());
    EXPECT_EQ(first->buttons.size(), 9u);
    ASSERT_EQ(second.buttons.size(), 1u);
    // Each page starts again at the first grid slot. The ninth slot below lies 470 pixels to the
    // right and 260 down from it, with the same 150 x 100 size.
    EXPECT_EQ(ItemRect(*second.buttons[0]), (PageRect{50, 76, 200, 176}));
    EXPECT_EQ(ItemRect(*first->buttons[8]), (PageRect{520, 336, 670, 436}));
    EXPECT_EQ(model.pageMode(), kChapterPageKind);
    EXPECT_EQ(model.currentChapterPage(), first);
    EXPECT_EQ(first->currentedit, 1);
    EXPECT_EQ(second.currentedit, 0);
    EXPECT_EQ(first->btnprev.disable, 1);
    EXPECT_EQ(first->btnnext.disable, 0);
    EXPECT_EQ(second.btnnext.disable, 1);
    // Both names carry page index 01 and then title id 12, but the background is written
    // page_Chapter01_12 and the clip page_chapter_01_12, so the two patterns cannot be shared.
    EXPECT_EQ(FieldUtf8(second.outputbackground), host.path("menu/image/pages/page_Chapter01_12.bmp"));
    EXPECT_EQ(FieldUtf8(second.outputmedia), host.path("menu/output/page_chapter_01_12.mpg"));
    const MenuButton& tenth = *second.buttons[0];
    // The tenth chapter has index 9, so it starts at 9 x 10 = 90 seconds and ends where the title
    // does, at 100.
    EXPECT_EQ(tenth.starttime, 90);
    EXPECT_EQ(tenth.endtime, 100);
    EXPECT_EQ(tenth.id, 12);
    EXPECT_EQ(tenth.ownertype, kChapterButtonOwnerType);
    EXPECT_EQ(tenth.ownerpage, &second);
    EXPECT_EQ(FieldUtf8(tenth.sourcemedia), "/videos/title12.mpg");
    EXPECT_EQ(FieldUtf8(tenth.background), "/thumbnails/chapter9.jpg");
    // The clip name is built from width, height, title id, page index and index on the page: 150,
    // 100, 12, 01 and 00. A change to one of these has to change the name as well.
    EXPECT_EQ(clipOf(tenth), host.path("menu/output/150_100_chapter_btn_12_01_00.mpg"));
    // Two pages were built but a single change is expected, for the page that is shown.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], (std::pair<MenuPage*, std::int32_t>{first, kChapterPageKind}));
}

TEST_F(PageStructureTest, ChapterWithoutThumbnailShowsTheDefaultPicture)
{
    BuildChapterPages(model, request(1, false), titleButton);
    ASSERT_EQ(titleButton->chapters.size(), 1u);
    EXPECT_EQ(FieldUtf8(titleButton->chapters[0]->buttons[0]->background), host.path("skin/default_small.jpeg"));
}

// Counts buttons over all pages, as the limit holds for the title and not for one page. At nine a
// page, 120 chapters would need fourteen pages; the expected eleven hold 99 at most.
TEST_F(PageStructureTest, ChaptersBeyondTheDiscLimitAreLeftOut)
{
    BuildChapterPages(model, request(120), titleButton);
    std::size_t buttons = 0;
    for (const auto& page : titleButton->chapters)
        buttons += page->buttons.size();
    EXPECT_EQ(buttons, static_cast<std::size_t>(kMaxChaptersPerTitle));
    EXPECT_EQ(titleButton->chapters.size(), 11u);
}

// A request that yields no chapters must fail before the old pages are touched. A missing file, a
// broken one and a well-formed one without buttons are treated alike.
TEST_F(PageStructureTest, RequestWithoutChaptersKeepsTheChapterPages)
{
    BuildChapterPages(model, request(3), titleButton);
    // Kept to compare addresses later: the same page has to survive, not an equal one built again.
    ChapterPage* shown = model.currentChapterPage();
    const std::string unreadable = host.path("menu/data/broken.xml");
    // The text stops inside the button tag, so it is not well-formed XML.
    WriteBytes(unreadable, "<chapter><source>x</source><button");
    const std::string empty = host.path("menu/data/empty.xml");
    WriteBytes(empty, "<chapter><source>x</source></chapter>");
    for (const std::string& path : {host.path("menu/data/missing.xml"), unreadable, empty}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(BuildChapterPages(model, path, titleButton), nullptr);
        ASSERT_EQ(titleButton->chapters.size(), 1u);
        EXPECT_EQ(titleButton->chapters[0].get(), shown);
        EXPECT_EQ(shown->buttons.size(), 3u);
    }
    // Without a button given or selected nothing is built.
    EXPECT_EQ(BuildChapterPages(model, request(2), nullptr), nullptr);
    EXPECT_EQ(titleButton->chapters.size(), 1u);
}

// Twelve chapters make pages of nine and three. Once the first page is gone the page of three
// becomes page 0, and its buttons' clips must follow: the last one changes from 12_01_02 to
// 12_00_02.
TEST_F(PageStructureTest, RemovingChapterPageZeroRenamesTheNextOne)
{
    BuildChapterPages(model, request(12), titleButton);
    RemoveChapterPage(model, titleButton, titleButton->chapters[0].get());
    ASSERT_EQ(titleButton->chapters.size(), 1u);
    const ChapterPage& page = *titleButton->chapters[0];
    EXPECT_EQ(page.pageindex, 0);
    EXPECT_EQ(FieldUtf8(page.outputbackground), host.path("menu/image/pages/page_Chapter00_12.bmp"));
    EXPECT_EQ(FieldUtf8(page.outputmedia), host.path("menu/output/page_chapter_00_12.mpg"));
    ASSERT_EQ(page.buttons.size(), 3u);
    EXPECT_EQ(clipOf(*page.buttons[2]), host.path("menu/output/150_100_chapter_btn_12_00_02.mpg"));
    EXPECT_EQ(page.btnprev.disable, 1);
    EXPECT_EQ(page.btnnext.disable, 1);
}

// "Remove Chapter" left the current chapter page, its selection and its handle behind.
TEST_F(PageStructureTest, RemovingTheShownChapterPagesLeavesNoPointerToThem)
{
    BuildChapterPages(model, request(12), titleButton);
    // This reference is good only until the pages are removed below; after that the test asks the
    // model alone.
    ChapterPage& shown = *model.currentChapterPage();
    model.selectButton(shown.buttons[1].get());
    model.selectionList().toggle(shown.buttons[2].get());
    // The navigation buttons are members of the page itself, so a selection entry for one dies
    // with the page just as an entry for a chapter button does.
    model.selectionList().toggle(&shown.btnback);
    // This text sits on the second page, which is not shown. Clearing the selection for the
    // visible page alone would leave this entry pointing at freed memory.
    model.selectionList().toggle(&AddText(*titleButton->chapters[1], {10, 10, 50, 30}));
    // The title button outlives its chapter pages, so its handle must still lead to it after they
    // are gone.
    const std::int32_t handle = model.titleButtonHandles().handleOf(titleButton);
    // A null page stands for all chapter pages of the button.
    RemoveChapterPage(model, titleButton, nullptr);
    EXPECT_EQ(model.currentChapterPage(), nullptr);
    EXPECT_EQ(model.selectedButton(), nullptr);
    EXPECT_TRUE(model.selectionList().empty());
    // The list's counter is a value of its own and can differ from the number of entries, so an
    // empty list does not prove it was reset.
    EXPECT_EQ(model.selectionList().counter(), 0);
    EXPECT_EQ(model.titleButtonHandles().buttonOf(handle), titleButton);
    // With no chapter page left to show, composing must still find something to draw instead of
    // following the old pointer.
    EXPECT_FALSE(ComposeShownPage(model).isNull());

    // New pages over the freed ones: every pointer leads to a live page.
    ASSERT_NE(BuildChapterPages(model, request(4), titleButton), nullptr);
    model.selectButton(model.currentChapterPage()->buttons[0].get());
    EXPECT_FALSE(ComposeShownPage(model).isNull());
    EXPECT_EQ(model.selectedButton()->ownerpage, model.currentChapterPage());
}

// The button owns its chapter pages, so removing it must also clear the current chapter page, its
// selection entry and its handle. The button behind it moves from index 1 to 0.
TEST_F(PageStructureTest, RemovingATitleButtonForgetsItAndItsChapterPages)
{
    BuildChapterPages(model, request(3), titleButton);
    const std::int32_t handle = model.titleButtonHandles().handleOf(titleButton);
    MenuButton& other = AddButton(*titlePage, kTitleButtonOwnerType, PageRect::FromSize(300, 50, 150, 100), 13);
    model.selectionList().toggle(titleButton);
    RemoveTitleButton(model, titlePage, titleButton);
    EXPECT_EQ(model.titleButtonHandles().buttonOf(handle), nullptr);
    EXPECT_EQ(model.currentChapterPage(), nullptr);
    EXPECT_TRUE(model.selectionList().empty());
    ASSERT_EQ(titlePage->buttons.size(), 1u);
    // Pages hold their buttons by pointer, so erasing one from the vector does not move the
    // others, and the reference taken above still names the same object.
    EXPECT_EQ(&other, titlePage->buttons[0].get());
    EXPECT_EQ(other.index, 0);
}

// Ownership runs from the title page to its button and on to the chapter pages, so one removal
// must clear pointers at each of these levels.
TEST_F(PageStructureTest, RemovingTheShownTitlePageLeavesNoPointerToIt)
{
    BuildChapterPages(model, request(3), titleButton);
    MenuText& text = AddText(*titlePage, {10, 10, 50, 30});
    // The single selection and the selection list are separate stores; the text goes into one and
    // the play-movie button into the other so that both are checked.
    model.selectText(&text);
    model.selectionList().toggle(&titlePage->btnplaymovie);
    // Null means the current title page, even though the build above has switched the model to
    // chapter mode.
    RemoveTitlePage(model, nullptr);
    EXPECT_TRUE(model.project().titles.empty());
    EXPECT_EQ(model.currentTitlePage(), nullptr);
    EXPECT_EQ(model.currentChapterPage(), nullptr);
    EXPECT_EQ(model.selectedText(), nullptr);
    EXPECT_TRUE(model.selectionList().empty());
}

// A text is found by its address. The stranger is on no page, so removing it changes nothing; a
// null text empties the page.
TEST_F(PageStructureTest, TextsAreRemovedByIdentityAndRenumbered)
{
    MenuText& first = AddText(*titlePage, {10, 10, 50, 30});
    MenuText& second = AddText(*titlePage, {60, 10, 90, 30});
    MenuText& third = AddText(*titlePage, {100, 10, 150, 30});
    MenuText stranger;
    model.selectText(&second);
    RemovePageText(model, titlePage, &stranger);
    EXPECT_EQ(titlePage->texts.size(), 3u);
    // The second text is the selected one, so the model has to drop its selection together with
    // the text. The third one then moves from index 2 to 1.
    RemovePageText(model, titlePage, &second);
    ASSERT_EQ(titlePage->texts.size(), 2u);
    EXPECT_EQ(model.selectedText(), nullptr);
    EXPECT_EQ(titlePage->texts[0].get(), &first);
    EXPECT_EQ(titlePage->texts[1].get(), &third);
    EXPECT_EQ(third.index, 1);
    RemovePageText(model, titlePage, nullptr);
    EXPECT_TRUE(titlePage->texts.empty());
}

TEST_F(PageStructureTest, ChapterInsertedByStartTimeRenamesTheButtonsAfterIt)
{
    BuildChapterPages(model, request(3, true), titleButton);
    ChapterPage* page = model.currentChapterPage();
    // Chapters start at 0, 10 and 20; the one at 20 moves behind a new chapter at 15.
    const ThumbnailItem item = ChapterItem(15);
    // Copied before the insertion, because afterwards buttons[2] is the new chapter. The shifted
    // button keeps its rectangle; only its index and clip name change, from 02 to 03.
    const PageRect before = ItemRect(*page->buttons[2]);
    ASSERT_TRUE(InsertChapterButton(model, page, &item, true, std::nullopt));
    ASSERT_EQ(page->buttons.size(), 4u);
    EXPECT_EQ(page->buttons[2]->starttime, 15);
    EXPECT_EQ(page->buttons[2]->index, 2);
    EXPECT_EQ(ItemRect(*page->buttons[2]), ChapterGridSlot(2));
    EXPECT_EQ(page->buttons[3]->index, 3);
    EXPECT_EQ(ItemRect(*page->buttons[3]), before);
    EXPECT_EQ(clipOf(*page->buttons[3]), host.path("menu/output/150_100_chapter_btn_12_00_03.mpg"));
    // A new chapter button becomes the selected one, with the tracker drawn around it.
    EXPECT_EQ(model.selectedButton(), page->buttons[2].get());
    EXPECT_EQ(model.trackerRect(), ChapterGridSlot(2));
}

// Equal start times keep their order of arrival: 10, 30, 50 plus a second 30 gives 10, 30, 30, 50
// with the new one at index 2.
TEST_F(PageStructureTest, ChapterStartingAtThirtyGoesAfterTheButtonsOfThirty)
{
    ChapterPage page;
    page.ownerbutton = titleButton;
    for (const std::int32_t start : {10, 30, 50}) {
        // The slot is taken from the number of buttons before this one is added, so the three fill
        // slots 0, 1 and 2.
        MenuButton& button
            = AddButton(page, kChapterButtonOwnerType, ChapterGridSlot(static_cast<int>(page.buttons.size())), 12);
        button.starttime = start;
    }
    const ThumbnailItem item = ChapterItem(30);
    // The drop point (700, 470) leaves no room for 150 x 100 pixels. The right and bottom edges
    // are held at 715 and 475, which puts the left at 565 and the top at 375.
    ASSERT_TRUE(InsertChapterButton(model, &page, &item, false, QPoint(700, 470)));
    EXPECT_EQ(page.buttons[2]->starttime, 30);
    // Two buttons now start at 30, so the start time alone cannot tell which is new; the selection
    // does.
    EXPECT_EQ(page.buttons[2].get(), model.selectedButton());
    // Dropped near the corner, it is kept 5 pixels inside the page.
    EXPECT_EQ(ItemRect(*page.buttons[2]), (PageRect{565, 375, 715, 475}));
    EXPECT_EQ(page.buttons[3]->starttime, 50);
    EXPECT_EQ(page.buttons[3]->index, 3);
    EXPECT_EQ(ItemRect(*page.buttons[3]), ChapterGridSlot(2));
    EXPECT_EQ(clipOf(*page.buttons[3]), host.path("menu/output/150_100_chapter_btn_12_00_03.mpg"));
    // The page is a local that is destroyed before the fixture's model, so the selection must let
    // go of its button first.
    model.selectButton(nullptr);
}

// Each row gives one reason for refusal and keeps the rest valid. The roomy page is empty, so a
// refusal there cannot come from lack of space, and nine chapters fill the other page exactly.
TEST_F(PageStructureTest, ChapterButtonsAreRefused)
{
    BuildChapterPages(model, request(9), titleButton);
    ChapterPage* full = model.currentChapterPage();
    ChapterPage roomy;
    ThumbnailItem header = ChapterItem(5);
    header.bChild = 0;
    const ThumbnailItem chapter = ChapterItem(5);
    struct Refusal {
        const char* why;
        ChapterPage* page;
        const ThumbnailItem* item;
    };
    for (const Refusal& row : {Refusal{"no page", nullptr, &chapter}, Refusal{"no item", &roomy, nullptr},
                               Refusal{"header item", &roomy, &header}, Refusal{"nine buttons", full, &chapter}}) {
        SCOPED_TRACE(row.why);
        EXPECT_FALSE(InsertChapterButton(model, row.page, row.item, true, std::nullopt));
    }
    EXPECT_TRUE(roomy.buttons.empty());
    EXPECT_EQ(full->buttons.size(), 9u);
}

// A template page whose background video is missing gave title pages a video background
// the disc renders black, while chapter pages fell back to the image.
TEST_F(PageStructureTest, TemplatePagesWithoutTheirVideoKeepTheImageBackground)
{
    // The template is set after the fixture has made its title page, so it reaches only pages
    // built from here on.
    templateState.TemplateModel = std::make_unique<MenuProject>();
    auto page = std::make_unique<TitlePage>();
    page->usevideoforbk = 1;
    page->duration = 25;
    // Nothing writes this file, so the page asks for a video that cannot be found, while its image
    // below does exist.
    StorePathField(host.path("template/missing.mpg"), page->backgroundvideo);
    StorePathField(WriteSolidImage(host.path("template/back.png"), {72, 48}, Qt::darkGreen), page->background);
    page->btnback.disable = 1;
    page->btnback.opacity = 0.5f;
    AddText(*page, {10, 400, 200, 430}, u"Template text");
    templateState.TemplateModel->titles.push_back(std::move(page));

    TitlePage* titled = AddTitlePage(model);
    // The template holds no chapter page; chapter pages are expected to take their look from its
    // title page.
    BuildChapterPages(model, request(1), titleButton);
    const ChapterPage* chaptered = model.currentChapterPage();
    // The casts bring both pointers to one type, without which the braced list has no common
    // element type to loop over.
    for (const MenuPage* built : {static_cast<const MenuPage*>(titled), static_cast<const MenuPage*>(chaptered)}) {
        EXPECT_EQ(built->usevideoforbk, 0);
        EXPECT_EQ(FieldUtf8(built->backgroundvideo), "");
        EXPECT_EQ(FieldUtf8(built->background), host.path("template/back.png"));
        EXPECT_EQ(built->duration, 25);
        ASSERT_EQ(built->texts.size(), 1u);
        EXPECT_EQ(built->texts[0]->content, u"Template text");
        // A copied text must belong to the new page; still naming the template's page would tie it
        // to an object with another lifetime.
        EXPECT_EQ(built->texts[0]->ownerpage, built);
    }
    // Navigation buttons come whole from the template but keep their own switch.
    EXPECT_EQ(titled->btnback.opacity, 0.5f);
    EXPECT_EQ(titled->btnback.disable, 0);

    // With its video present the template's video background is taken.
    const std::string video = host.path("template/motion.mpg");
    // Five bytes of plain text are enough, so what decides here is that the file exists and not
    // that it can be played.
    WriteBytes(video, "video");
    StorePathField(video, templateState.TemplateModel->titles[0]->backgroundvideo);
    TitlePage* moving = AddTitlePage(model);
    EXPECT_EQ(moving->usevideoforbk, 1);
    EXPECT_EQ(FieldUtf8(moving->backgroundvideo), video);
}
