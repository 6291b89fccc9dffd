/*
 * Checks a mask of fixed and editable positions. One part turns a run of digits into masked text
 * and back; the other repairs an edit after the control has already applied it, from the old text,
 * the new text, the caret and the key. Both use one constant time mask, so no case depends on
 * another.
 */
#include "controls/EditMask.h"

#include <gtest/gtest.h>

namespace {

const EditMask kTimeMask(QStringLiteral("##:##:##"));

} // namespace

TEST(EditMask, TextAndDigitsOfTheTimeMask)
{
    EXPECT_EQ(kTimeMask.textOf(QString()), "__:__:__");
    EXPECT_EQ(kTimeMask.textOf(QStringLiteral("013045")), "01:30:45");
    EXPECT_EQ(kTimeMask.textOf(QStringLiteral("0130")), "01:30:__");
    // The seventh digit finds no position left and is dropped.
    EXPECT_EQ(kTimeMask.textOf(QStringLiteral("0130459")), "01:30:45");
    EXPECT_EQ(kTimeMask.digitsOf(QStringLiteral("01:30:45")), "013045");
    // Empty places stay as underscores, so every digit keeps its index: the 3 is still third.
    EXPECT_EQ(kTimeMask.digitsOf(QStringLiteral("01:3_:__")), "013___");
    EXPECT_TRUE(kTimeMask.isEditable(0));
    EXPECT_FALSE(kTimeMask.isEditable(2));
    EXPECT_FALSE(kTimeMask.isEditable(8));
    const EditMask letters(QStringLiteral("?? #"));
    EXPECT_EQ(letters.textOf(QStringLiteral("AB7")), "AB 7");
}

TEST(EditMask, EachEditOverwritesOnePositionAndTheCaretSkipsLiterals)
{
    struct Row {
        const char* name;
        const char* oldText;
        const char* newText; // as the edit control left it
        int caret; // where the edit control left it
        // Text and caret alone can't tell the two keys apart: Backspace at 3 and Delete at 2 both
        // leave "1234:56" with the caret at 2, yet the caret must end at 2 for one and 3 for the
        // other.
        MaskKey key;
        const char* text;
        int newCaret;
    };
    // For insertions, only the character before the caret counts, and it lands on its own index.
    // The paste of "78" leaves the caret at 2, so the 8 goes to index 1 and gives "18:34:56"; the
    // 7 is lost and the caret steps over the colon to 3.
    const Row rows[] = {
        {"9 at caret 0", "12:34:56", "912:34:56", 1, MaskKey::Other, "92:34:56", 1},
        {"5 at caret 1 skips the colon", "92:34:56", "952:34:56", 2, MaskKey::Other, "95:34:56", 3},
        {"7 at caret 3 is no first minutes digit", "12:34:56", "12:734:56", 4, MaskKey::Other, "12:34:56", 4},
        {"5 at caret 3 is", "12:34:56", "12:534:56", 4, MaskKey::Other, "12:54:56", 4},
        {"9 at caret 6 is no first seconds digit", "12:34:56", "12:34:956", 7, MaskKey::Other, "12:34:56", 7},
        {"a letter at a digit's place", "12:34:56", "1a2:34:56", 2, MaskKey::Other, "12:34:56", 3},
        {"8 at the colon keeps the colon", "12:34:56", "128:34:56", 3, MaskKey::Other, "12:34:56", 3},
        {"typed past the end", "12:34:56", "12:34:569", 9, MaskKey::Other, "12:34:56", 8},
        {"Backspace at 3 keeps the colon", "12:34:56", "1234:56", 2, MaskKey::Backspace, "12:34:56", 2},
        {"Backspace at 2 empties the hours' second digit", "12:34:56", "1:34:56", 1, MaskKey::Backspace, "1_:34:56", 1},
        {"Backspace at 4 leaves the caret before the colon", "12:34:56", "12:4:56", 3, MaskKey::Backspace, "12:_4:56",
         2},
        {"Delete at 0", "12:34:56", "2:34:56", 0, MaskKey::Delete, "_2:34:56", 1},
        {"Delete at 2 keeps the colon", "12:34:56", "1234:56", 2, MaskKey::Delete, "12:34:56", 3},
        {"Delete at 1 skips the colon", "12:34:56", "1:34:56", 1, MaskKey::Delete, "1_:34:56", 3},
        {"paste of two", "12:34:56", "7812:34:56", 2, MaskKey::Other, "18:34:56", 3},
        {"paste ending at the colon", "12:34:56", "78912:34:56", 3, MaskKey::Other, "12:34:56", 3},
        {"select all and cut restores the text", "12:34:56", "", 0, MaskKey::Other, "12:34:56", 0},
        {"select all and type", "12:34:56", "4", 1, MaskKey::Other, "42:34:56", 1},
        {"the field's own change", "12:34:56", "12:34:56", 5, MaskKey::Other, "12:34:56", 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const MaskedEdit edit
            = kTimeMask.rebuild(QString::fromUtf8(row.oldText), QString::fromUtf8(row.newText), row.caret, row.key);
        EXPECT_EQ(edit.text, QString::fromUtf8(row.text));
        EXPECT_EQ(edit.caret, row.newCaret);
    }
}
