/*
 * Checks when a button picture may be deleted, and how the folder of button pictures is listed and
 * added to. The first test builds a small project whose buttons share pictures and asks about them
 * with different buttons left out of the search; the second works on files alone.
 */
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
    // The shared picture hangs on a chapter page below the edited button, so leaving that button
    // out must not leave out its chapters.
    WriteWideField(chapter->btnnext.background, WideFromUtf8(shared));
    button->chapters.push_back(std::move(chapter));
    WriteWideField(button->previewbkimage, WideFromUtf8(own));
    // The raw pointer stays valid after the move below, since only the ownership changes hands.
    MenuButton* edited = button.get();
    page->buttons.push_back(std::move(button));
    // The second use of own.png, next to the edited button's preview picture.
    WriteWideField(page->btnprev.background, WideFromUtf8(own));
    project.titles.push_back(std::move(page));
    const OperatedButton* previous = &project.titles[0]->btnprev;

    // Used by a chapter page's navigation button.
    EXPECT_TRUE(IsImageUsedByOtherButton(project, shared, edited));
    EXPECT_FALSE(RemoveUnusedButtonImage(project, shared, edited));
    EXPECT_TRUE(std::filesystem::exists(shared));
    // The title button's other picture counts; the button being edited does not.
    EXPECT_TRUE(IsImageUsedByOtherButton(project, own, previous));
    // With the edited button left out, the page's previous button still shows the picture.
    EXPECT_TRUE(IsImageUsedByOtherButton(project, own, edited));
    // Takes away the last use outside the edited button, after which the file may be deleted.
    WriteWideField(project.titles[0]->btnprev.background, u"");
    EXPECT_TRUE(RemoveUnusedButtonImage(project, own, edited));
    EXPECT_FALSE(std::filesystem::exists(own));
}

} // namespace

namespace {

TEST(ButtonImageUse, FolderListsPicturesByNameAndCopiesNeverOverwrite)
{
    TemporaryFolder folder;
    // Each file contains its own name, which lets the copy be recognised further down. The .gif
    // and the folder named sub.png must both be missing from the list.
    for (const char* name : {"b.PNG", "a.jpg", "c.gif", "d.tiff"})
        WriteBytes(folder / name, name);
    std::filesystem::create_directories(folder / "sub.png");
    EXPECT_EQ(
        ListButtonImages(folder.folder()),
        (std::vector<std::string>{folder.folder() + "a.jpg", folder.folder() + "b.PNG", folder.folder() + "d.tiff"}));
    EXPECT_TRUE(ListButtonImages(folder.folder() + "none/").empty());

    std::filesystem::create_directories(folder / "stock");
    const std::string first = CopyButtonImage(folder.folder() + "stock/", (folder / "a.jpg").string(), "1214");
    // Same source and prefix again: the first copy stays, and the new one gets "-2" before its
    // extension.
    const std::string second = CopyButtonImage(folder.folder() + "stock/", (folder / "a.jpg").string(), "1214");
    EXPECT_EQ(first, folder.folder() + "stock/1214a.jpg");
    EXPECT_EQ(second, folder.folder() + "stock/1214a-2.jpg");
    EXPECT_EQ(ReadBytes(second), "a.jpg");
    // A missing source gives an empty path and leaves no file at the target.
    EXPECT_EQ(CopyButtonImage(folder.folder() + "stock/", (folder / "missing.png").string(), "1"), "");
    EXPECT_FALSE(std::filesystem::exists(folder / "stock/1missing.png"));
}

} // namespace
