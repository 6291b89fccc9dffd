/*
 * Checks which navigation buttons a menu page offers and how their edited copies travel back into
 * the page. TakeOperatedButtons sets the button kinds in the page and returns copies indexed by
 * OperatedRole; the copies are edited, and WriteBackOperatedButtons stores them and settles each
 * disable flag. Changes to a copy reach the page only through that last call.
 */
#include "designer/media/OperatedButtonRoles.h"

#include "menuproject/ChapterPage.h"
#include "menuproject/GuidePage.h"
#include "menuproject/MenuText.h"
#include "menuproject/TitlePage.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "platform/WideText.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace {

// Reduces the entries to their captions in the order offered, so a case compares both the choice
// and the order of roles.
std::vector<std::string> Captions(const std::vector<OperatedRoleEntry>& entries)
{
    std::vector<std::string> captions;
    for (const OperatedRoleEntry& entry : entries)
        captions.push_back(entry.caption);
    return captions;
}

TEST(OperatedButtonRoles, EachPageOffersItsRoles)
{
    using Captions_ = std::vector<std::string>;
    // The offer follows from the page kind, whether the guide is on, the page's index from 0 and
    // the page count. Index 2 of 3 is the last page, so it has a previous page but no next one.
    struct Case {
        const char* what;
        std::vector<OperatedRoleEntry> offered;
        Captions_ expected;
    };
    const Case cases[] = {
        {"guide", OfferedOperatedRoles(kGuidePageKind, true, 0, 1), {"Play Movie Button", "Into Title Button"}},
        {"only title page, guide off", OfferedOperatedRoles(kTitlePageKind, false, 0, 1), {"Play Movie Button"}},
        {"first of two title pages",
         OfferedOperatedRoles(kTitlePageKind, true, 0, 2),
         {"Play Movie Button", "Back To Guide Button", "Next Page Button"}},
        {"last title page",
         OfferedOperatedRoles(kTitlePageKind, false, 2, 3),
         {"Play Movie Button", "Previous Page Button"}},
        {"middle of three chapter pages",
         OfferedOperatedRoles(kChapterPageKind, true, 1, 3),
         {"Back To Title Button", "Previous Page Button", "Next Page Button"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Captions(c.offered), c.expected) << c.what;
}

TEST(OperatedButtonRoles, KindsAreSetAndCopiesWithoutPictureOrTextAreDisabled)
{
    TemporaryFolder folder;
    const std::string picture = (folder / "next.png").string();
    WriteBytes(picture, "png");
    TitlePage page;
    // The kinds checked below are read from the page, not from the copies: taking the buttons
    // already changes the page.
    OperatedButtonCopies copies = TakeOperatedButtons(page, kTitlePageKind);
    EXPECT_EQ(page.btnplaymovie.kind, kPlayButtonKind);
    EXPECT_EQ(page.btnprev.kind, kPreviousButtonKind);
    EXPECT_EQ(page.btnnext.kind, kNextButtonKind);
    EXPECT_EQ(page.btnback.kind, kBackButtonKind);

    // Next gets only a picture, Play and Back only a text, and Previous neither. One of the two is
    // enough to keep a button enabled, so Previous alone ends with disable 1.
    WriteWideField(copies[static_cast<std::size_t>(OperatedRole::Next)].background, WideFromUtf8(picture));
    WriteWideField(copies[static_cast<std::size_t>(OperatedRole::Play)].content, u"Play");
    WriteWideField(copies[static_cast<std::size_t>(OperatedRole::Back)].content, u"Back");
    copies[static_cast<std::size_t>(OperatedRole::Back)].left = 77;
    WriteBackOperatedButtons(copies, page, kTitlePageKind, false);
    EXPECT_EQ(page.btnnext.disable, 0);
    EXPECT_EQ(page.btnplaymovie.disable, 0);
    EXPECT_EQ(page.btnprev.disable, 1);
    // The back button stays as it was while the guide is off.
    EXPECT_EQ(page.btnback.left, 0);
    // The same copies are written again with the guide on, and now the left edge of 77 reaches the
    // page.
    WriteBackOperatedButtons(copies, page, kTitlePageKind, true);
    EXPECT_EQ(page.btnback.left, 77);
    EXPECT_EQ(ButtonImageFolder("/p/", kBackButtonKind), "/p/menu/image/buttons/back/");
    EXPECT_EQ(ButtonImageFolder("/p/", kTitleButtonImageKind), "/p/menu/image/buttons/title/");
}

} // namespace
