#include "designer/media/ButtonImageUse.h"

#include "menuproject/ChapterPage.h"
#include "menuproject/GuidePage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuProject.h"
#include "menuproject/TitlePage.h"
#include "platform/WideText.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(ButtonImageUse, PictureIsRemovedOnlyWhenNoOtherButtonShowsIt)
{
    TemporaryFolder folder;
    const std::string shared = (folder / "shared.png").string();
    const std::string own = (folder / "own.png").string();
    WriteBytes(shared, "png");
    WriteBytes(own, "png");

    MenuProject project;
    project.guide = std::make_unique<GuidePage>();
    auto page = std::make_unique<TitlePage>();
    auto button = std::make_unique<MenuButton>();
    auto chapter = std::make_unique<ChapterPage>();
    WriteWideField(chapter->btnnext.background, WideFromUtf8(shared));
    button->chapters.push_back(std::move(chapter));
    WriteWideField(button->previewbkimage, WideFromUtf8(own));
    MenuButton* edited = button.get();
    page->buttons.push_back(std::move(button));
    WriteWideField(page->btnprev.background, WideFromUtf8(own));
    project.titles.push_back(std::move(page));
    const OperatedButton* previous = &project.titles[0]->btnprev;

    // Used by a chapter page's navigation button.
    EXPECT_TRUE(IsImageUsedByOtherButton(project, shared, edited));
    EXPECT_FALSE(RemoveUnusedButtonImage(project, shared, edited));
    EXPECT_TRUE(std::filesystem::exists(shared));
    // The title button's other picture counts; the button being edited does not.
    EXPECT_TRUE(IsImageUsedByOtherButton(project, own, previous));
    EXPECT_TRUE(IsImageUsedByOtherButton(project, own, edited));
    WriteWideField(project.titles[0]->btnprev.background, u"");
    EXPECT_TRUE(RemoveUnusedButtonImage(project, own, edited));
    EXPECT_FALSE(std::filesystem::exists(own));
}

} // namespace
