/*
 * Checks how the box in which a text is typed on the canvas becomes a text record of a menu page.
 * Plain tests cover the box geometry and the conversion of line breaks, while the fixture tests
 * commit boxes into the guide page of a project. Each commit either closes the box and changes the
 * page, or keeps it open and leaves the page as it was. The expected numbers rest on a page of 720
 * x 480.
 */
#include "designer/canvas/CanvasTexts.h"
#include "designer/canvas/CanvasModel.h"
#include "designer/canvas/PageItems.h"
#include "designer/canvas/PageStructure.h"
#include "designer/canvas/tests/CanvasFixture.h"
#include "menuproject/GuidePage.h"
#include "menuproject/MenuText.h"

#include <gtest/gtest.h>

namespace {

// The member order matters: model is built from host.folder(), and guide refers into the project
// that model holds.
class CanvasTextsTest : public ::testing::Test {
protected:
    CanvasTextsTest()
        : model(host.folder(), nullptr)
        , guide(*model.project().guide)
    {
    }

    // The widest line is passed in instead of measured, so no test depends on font metrics. An
    // empty text still counts as one line.
    static TextBox Box(const PageRect& rect, const QString& text, int widestLine)
    {
        return {true, rect, text, static_cast<int>(text.count(u'\n')) + 1, widestLine};
    }

    CanvasHost host;
    CanvasModel model;
    GuidePage& guide;
};

} // namespace

TEST(CanvasTextBox, OpensOneLineHighNeverBelowThePage)
{
    // 470 + 20 would pass 480, so the box opens at 460; its width is what is left of the page, 720
    // - 100 = 620.
    EXPECT_EQ(NewTextBoxRect({100, 470}, 20), PageRect::FromSize(100, 460, 620, 20));
    EXPECT_EQ(NewTextBoxRect({100, 100}, 20), PageRect::FromSize(100, 100, 620, 20));
    // Three lines need 60 pixels and would end at 510, so the bottom is cut to 480.
    EXPECT_EQ(BoxForLineCount(PageRect::FromSize(0, 450, 100, 20), 3, 20), (PageRect{0, 450, 100, 480}));
}

TEST(CanvasTextBox, PasteGrowsByItsLineBreaksUnlessItWouldPassTheBottom)
{
    // A CR LF pair counts as one break, as does a lone CR or LF.
    const struct {
        const char* text;
        int breaks;
    } cases[] = {{"a\r\nb\r\nc", 2}, {"a\rb\rc", 2}, {"a\nb\nc", 2}, {"a\r\n\r\nb", 2}, {"", 0}, {"abc", 0}};
    for (const auto& row : cases)
        EXPECT_EQ(LineBreakCount(QString::fromLatin1(row.text)), row.breaks) << row.text;
    EXPECT_EQ(GrownBox(PageRect::FromSize(10, 100, 200, 15), 2, 15), PageRect::FromSize(10, 100, 200, 45));
    // Growing to 45 pixels would end at 485, so the box keeps its size instead of being cut or
    // moved.
    EXPECT_EQ(GrownBox(PageRect::FromSize(10, 440, 200, 15), 2, 15), PageRect::FromSize(10, 440, 200, 15));
}

TEST_F(CanvasTextsTest, TwoLinesCommitWithHalfTheHeightPerLine)
{
    const TextStyle style = DefaultTextStyle();
    const TextBox box = Box(PageRect::FromSize(100, 200, 620, 40), QStringLiteral("first\nsecond line"), 90);
    EXPECT_EQ(CommitNewText(model, box, style), TextCommit::Closed);
    ASSERT_EQ(guide.texts.size(), 1u);
    const MenuText& text = *guide.texts[0];
    // The text starts 2 pixels right of the box and takes the widest line as its width; 40 pixels
    // over two lines give a lineheight of 20.
    EXPECT_EQ(ItemRect(text), PageRect::FromSize(102, 200, 90, 40));
    EXPECT_EQ(text.lineheight, 20);
    EXPECT_EQ(text.content, u"first\r\nsecond line");
    EXPECT_EQ(text.color, 0x0000FFu);
    EXPECT_EQ(text.font.lfHeight, 18);
    EXPECT_EQ(text.ownerpage, &guide);
    EXPECT_FLOAT_EQ(text.opacity, 1.0f);

    EXPECT_EQ(CommitNewText(model, Box(PageRect::FromSize(100, 300, 620, 20), QString(), 0), style),
              TextCommit::Closed);
    EXPECT_EQ(guide.texts.size(), 1u);
}

TEST_F(CanvasTextsTest, LinesPassingTheBottomMoveUpAndATextTallerThanThePageStaysOpen)
{
    // The box was cut at the page's bottom; its three lines need 60 pixels.
    TextBox box = Box(PageRect::FromSize(100, 460, 620, 20), QStringLiteral("a\nb\nc"), 30);
    box.lineHeight = 20;
    EXPECT_EQ(CommitNewText(model, box, DefaultTextStyle()), TextCommit::Closed);
    ASSERT_EQ(guide.texts.size(), 1u);
    // 460 + 60 passes the bottom, so the top moves to 480 - 60 = 420.
    EXPECT_EQ(ItemRect(*guide.texts[0]), PageRect::FromSize(102, 420, 30, 60));
    EXPECT_EQ(guide.texts[0]->lineheight, 20);

    // 25 lines of 20 pixels need 500, more than the whole page, so moving up cannot help.
    box.lineCount = 25;
    EXPECT_EQ(CommitNewText(model, box, DefaultTextStyle()), TextCommit::KeptOpen);
    EXPECT_EQ(guide.texts.size(), 1u);
}

TEST_F(CanvasTextsTest, TooWideTextKeepsTheBoxOpenAndItsFormerContent)
{
    MenuText& text = AddText(guide, PageRect::FromSize(300, 100, 80, 20), u"former");
    model.setEditedText(&text);
    // 300 + 500 passes the right edge at 720.
    const TextBox box = Box(EditTextBoxRect(text), QStringLiteral("far too wide"), 500);
    EXPECT_EQ(box.rect, (PageRect{298, 100, 720, 120}));
    EXPECT_EQ(CommitTextEdit(model, text, box, DefaultTextStyle()), TextCommit::KeptOpen);
    EXPECT_EQ(text.content, u"former");
    EXPECT_EQ(model.editedText(), &text);

    EXPECT_EQ(CommitTextEdit(model, text, Box(box.rect, QStringLiteral("new"), 40), DefaultTextStyle()),
              TextCommit::Closed);
    // The 2 pixels that the edit box adds on the left are taken off again, so repeated edits do
    // not shift the text.
    EXPECT_EQ(ItemRect(text), PageRect::FromSize(300, 100, 40, 20));
    EXPECT_EQ(text.content, u"new");
    EXPECT_EQ(model.editedText(), nullptr);
}

TEST_F(CanvasTextsTest, EmptiedTextIsRemovedAndLaterTextsRenumbered)
{
    MenuText& first = AddText(guide, PageRect::FromSize(10, 10, 50, 20));
    AddText(guide, PageRect::FromSize(10, 50, 50, 20));
    model.selectText(&first);
    model.setEditedText(&first);
    EXPECT_EQ(CommitTextEdit(model, first, Box(EditTextBoxRect(first), QString(), 0), DefaultTextStyle()),
              TextCommit::Closed);
    ASSERT_EQ(guide.texts.size(), 1u);
    EXPECT_EQ(guide.texts[0]->index, 0);
    // The y of 50 identifies the survivor as the second text.
    EXPECT_EQ(guide.texts[0]->y, 50);
    EXPECT_EQ(model.selectedText(), nullptr);
    EXPECT_EQ(model.editedText(), nullptr);
}

TEST(CanvasTextContent, LineBreaksBecomeCrLfAndBack)
{
    EXPECT_EQ(RecordContent(QStringLiteral("a\nb")), u"a\r\nb");
    // Existing CR LF pairs stay single while lone breaks are completed.
    EXPECT_EQ(RecordContent(QStringLiteral("a\r\nb\rc")), u"a\r\nb\r\nc");
    EXPECT_EQ(BoxText(u"a\r\nb"), QStringLiteral("a\nb"));
}
