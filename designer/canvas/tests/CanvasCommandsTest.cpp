/*
 * Checks the canvas commands against a model holding a title page: selecting everything, setting
 * opacity, choosing the context popup and the states of its items, removing page content, and
 * moving between title and chapter pages. Most tests drive one model through successive states, so
 * each step relies on the selection and page mode left by the one before. Pictures and chapter
 * requests are real files under the host's path. The last test needs no model and checks the
 * conversion of file filters.
 */
#include "designer/canvas/CanvasCommands.h"
#include "designer/canvas/CanvasModel.h"
#include "designer/canvas/PageStructure.h"
#include "designer/canvas/tests/CanvasFixture.h"
#include "designer/lists/ThumbnailItem.h"
#include "menuproject/ChapterPage.h"
#include "menuproject/GuidePage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuText.h"
#include "menuproject/TitlePage.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "platform/WideText.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using CanvasCommandsTest = TitlePageCanvasTest;

} // namespace

TEST_F(CanvasCommandsTest, SelectAllTakesShownItemsOnceAndNoBackButtonWithoutGuide)
{
    // With the guide off, the back button must stay out of the list even when its own disable flag
    // is 0.
    model.project().enableguide = 0;
    AddButton(page, kTitleButtonOwnerType, PageRect::FromSize(100, 100, 150, 100), 1);
    AddText(page, PageRect::FromSize(10, 10, 50, 20));
    // The previous button starts as the single selection. It must end up in the list once, with
    // the single selection cleared.
    model.selectOperatedButton(&page.btnprev);
    EXPECT_TRUE(SelectAll(model));
    // The number of shown navigation buttons is read from the page, so the test does not depend on
    // which ones are disabled at first.
    const int shownNavigation
        = (page.btnprev.disable == 0) + (page.btnnext.disable == 0) + (page.btnplaymovie.disable == 0);
    EXPECT_EQ(model.selectionList().size(), 2 + shownNavigation);
    EXPECT_EQ(model.selectedOperatedButton(), nullptr);
    for (const auto& entry : model.selectionList().entries())
        EXPECT_NE(entry->operatedButton, &page.btnback);
    // Everything is listed by now, so a second call adds nothing and reports false.
    EXPECT_FALSE(SelectAll(model));
}

TEST_F(CanvasCommandsTest, OpacityGoesToTheSelectionAndChecksItsItem)
{
    MenuText& text = AddText(page, PageRect::FromSize(10, 10, 50, 20));
    model.selectText(&text);
    EXPECT_TRUE(SetOpacity(model, 0.7f));
    EXPECT_EQ(CheckedOpacityCommand(model, ContextPopup::Text), 32783);
    // The checked command is worked out from the item's present opacity, not remembered from the
    // last command.
    text.opacity = 0.9f;
    EXPECT_EQ(CheckedOpacityCommand(model, ContextPopup::Text), 32785);
    model.clearSingleSelection();
    EXPECT_FALSE(SetOpacity(model, 0.5f));
    model.selectionList().toggle(&text);
    model.selectionList().toggle(&page.btnnext);
    EXPECT_TRUE(SetOpacity(model, 0.5f));
    EXPECT_FLOAT_EQ(page.btnnext.opacity, 0.5f);
    // A group's popup checks no opacity, even straight after one was set for the whole group.
    EXPECT_EQ(CheckedOpacityCommand(model, ContextPopup::MultiObjects), std::nullopt);
}

TEST_F(CanvasCommandsTest, PopupFollowsTheSelectionAndItsItemStates)
{
    EXPECT_EQ(ChooseContextPopup(model), ContextPopup::PageTitle);
    // One page: no paging; no texts; navigation shown; no title buttons.
    std::map<int, bool> states = PopupItemStates(model, ContextPopup::PageTitle);
    for (const int command : {kFirstPageCommand, kPreviousPageCommand, kNextPageCommand, kLastPageCommand,
                              kRemoveTextsCommand, kRemoveTitleButtonsCommand, kRemoveBackgroundImageCommand,
                              kRemoveBackgroundMusicCommand, kSelectVideoStartTimeCommand})
        EXPECT_FALSE(states.at(command)) << command;
    EXPECT_TRUE(states.at(kRemoveButtonsCommand));

    // The added page becomes the current one and is the last of two, hence first and previous are
    // enabled but next is not.
    TitlePage& second = *AddTitlePage(model);
    MenuButton& button = AddButton(second, kTitleButtonOwnerType, PageRect::FromSize(100, 100, 150, 100), 1);
    AddText(second, PageRect::FromSize(10, 10, 50, 20));
    WriteWideField(second.background, WideFromUtf8(WriteSolidImage(host.path("bk.png"), QSize(8, 8), Qt::blue)));
    HideOperatedButtons(model);
    states = PopupItemStates(model, ContextPopup::PageTitle);
    EXPECT_TRUE(states.at(kFirstPageCommand));
    EXPECT_TRUE(states.at(kPreviousPageCommand));
    EXPECT_FALSE(states.at(kNextPageCommand));
    EXPECT_TRUE(states.at(kRemoveTextsCommand));
    EXPECT_TRUE(states.at(kRemoveTitleButtonsCommand));
    EXPECT_TRUE(states.at(kRemoveBackgroundImageCommand));
    EXPECT_FALSE(states.at(kRemoveButtonsCommand));

    model.selectButton(&button);
    EXPECT_EQ(ChooseContextPopup(model), ContextPopup::TitleButton);
    // The button has no chapter pages yet, so there is no chapter to remove.
    EXPECT_FALSE(PopupItemStates(model, ContextPopup::TitleButton).at(kRemoveChapterCommand));
    model.selectOperatedButton(&second.btnnext);
    EXPECT_EQ(ChooseContextPopup(model), ContextPopup::OperatedButton);
    model.clearSingleSelection();
    model.selectionList().toggle(&button);
    EXPECT_EQ(ChooseContextPopup(model), ContextPopup::MultiObjects);
    // The list is emptied before the mode changes, so that the page popup is asked for with
    // nothing selected.
    model.selectionList().clear();
    model.setPageMode(kGuidePageKind);
    EXPECT_EQ(ChooseContextPopup(model), ContextPopup::PageGuide);
    // The navigation buttons were hidden on the second title page only; the guide's are still
    // shown and can be removed.
    EXPECT_TRUE(PopupItemStates(model, ContextPopup::PageGuide).at(kRemoveButtonsCommand));
}

TEST_F(CanvasCommandsTest, PageCommandsClearWhatTheyName)
{
    MenuText& text = AddText(page, PageRect::FromSize(10, 10, 50, 20));
    model.selectText(&text);
    // Removing the texts is refused while one is selected, as the selection holds a pointer to a
    // text that would go away.
    EXPECT_FALSE(RemoveTexts(model));
    model.clearSingleSelection();
    EXPECT_TRUE(RemoveTexts(model));
    EXPECT_TRUE(page.texts.empty());

    AddButton(page, kTitleButtonOwnerType, PageRect::FromSize(100, 100, 150, 100), 1);
    EXPECT_TRUE(HideOperatedButtons(model));
    // Navigation buttons are part of the page and are only marked disabled. The title button is
    // not affected.
    for (const OperatedButton* button : {&page.btnprev, &page.btnnext, &page.btnback, &page.btnplaymovie})
        EXPECT_EQ(button->disable, 1);
    EXPECT_EQ(page.buttons.size(), 1u);

    EXPECT_TRUE(SelectPageButtonsForRemoval(model));
    ASSERT_EQ(model.selectionList().size(), 1);
    // The entry is listed with an empty frame instead of the button's rectangle, unlike an entry
    // made by toggling.
    EXPECT_TRUE(model.selectionList().entries()[0]->frame.isEmpty());
    EXPECT_EQ(ForwardedCommand(kRemoveTitleButtonsCommand), std::nullopt);
    EXPECT_EQ(ForwardedCommand(kRemoveCommand), kEditorRemove);
    EXPECT_EQ(ForwardedCommand(kOperatedButtonPropertiesCommand), kAddButtonCommand);
}

TEST_F(CanvasCommandsTest, RemovedBackgroundLeavesGuidePathWhoseFileIsGone)
{
    const std::string picture = WriteSolidImage(host.path("bk.png"), QSize(8, 8), Qt::blue);
    WriteWideField(model.project().guide->background, WideFromUtf8(picture));
    WriteWideField(page.background, WideFromUtf8(picture));
    page.usevideoforbk = 1;
    // The file must be gone before the call: the guide then keeps its path, while the title page
    // loses its path and its video flag together.
    std::filesystem::remove(picture);
    ThumbnailItem item;
    WriteWideField(item.source, WideFromUtf8(picture));
    EXPECT_TRUE(RemoveBackgroundUse(model, item));
    EXPECT_EQ(FieldUtf8(model.project().guide->background), picture);
    EXPECT_TRUE(FieldText(page.background).empty());
    EXPECT_EQ(page.usevideoforbk, 0);
}

TEST_F(CanvasCommandsTest, ChapterStepsOfATitleButton)
{
    MenuButton& button = AddButton(page, kTitleButtonOwnerType, PageRect::FromSize(100, 100, 150, 100), 1);
    button.endtime = 60;
    model.selectButton(&button);
    // With seeking unsupported neither step does anything. Turning it on offers splitting, and a
    // still image rules that out again although seeking stays on.
    EXPECT_EQ(GoToChapterStep(model, false), ChapterStep::Nothing);
    EXPECT_EQ(ChooseDoubleClickStep(model, false), DoubleClickStep::Nothing);
    button.supportseeking = 1;
    EXPECT_EQ(GoToChapterStep(model, false), ChapterStep::SplitChapters);
    button.bStillImage = 1;
    EXPECT_EQ(GoToChapterStep(model, false), ChapterStep::Nothing);
    button.bStillImage = 0;

    WriteChapterRequest(host.path("request.xml"), 2);
    ChapterPage* chapter = BuildChapterPages(model, host.path("request.xml"), &button);
    ASSERT_NE(chapter, nullptr);
    // The step is read from the model's current selection, so title mode and the selected button
    // are set up again after the chapter pages are built.
    model.setPageMode(kTitlePageKind);
    model.selectButton(&button);
    EXPECT_EQ(GoToChapterStep(model, false), ChapterStep::ShowChapterPages);
    EXPECT_EQ(ChooseDoubleClickStep(model, false), DoubleClickStep::Chapter);
    // Entering chapter mode returns the title button and drops it from the selection; going back
    // to the title finds it again and selects it on its page.
    EXPECT_EQ(EnterChapterMode(model), &button);
    EXPECT_EQ(model.pageMode(), kChapterPageKind);
    EXPECT_EQ(model.selectedButton(), nullptr);

    EXPECT_EQ(GoToTitle(model), &button);
    EXPECT_EQ(model.pageMode(), kTitlePageKind);
    EXPECT_EQ(model.currentTitlePage(), &page);
    EXPECT_EQ(model.selectedButton(), &button);
}

TEST(CanvasMusicFilter, DesignerFiltersBecomeQtNameFilters)
{
    // Each label and its pattern make one Qt filter: the label replaces its "%s", and the
    // semicolons between patterns become spaces. The closing semicolon and bar of the last pair
    // add no empty filter.
    EXPECT_EQ(QtNameFilters(QStringLiteral("%s(*.wav;*.mp3)|*.wav;*.mp3|%s(*.*)|*.*;|"),
                            {QStringLiteral("Audio"), QStringLiteral("All")}),
              (QStringList{QStringLiteral("Audio (*.wav *.mp3)"), QStringLiteral("All (*.*)")}));
    // Labels with a "%s" of their own are not filled again.
    EXPECT_EQ(QtNameFilters(QStringLiteral("%s(*.a)|*.a|%s(*.*)|*.*;|"), {QStringLiteral("%s"), QStringLiteral("B")}),
              (QStringList{QStringLiteral("%s (*.a)"), QStringLiteral("B (*.*)")}));
}
