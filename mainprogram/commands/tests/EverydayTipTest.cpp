/*
 * Checks how LoadEverydayTip picks a tip from the stored date and index, and what it writes back
 * into the options. The tests build small tips files in a temporary folder and pass today's date
 * in, so the results do not depend on the clock. The index moves on when the stored day differs
 * from today, wraps after the last tip, and names the line whose text is returned. The other tests
 * cover files, lines and settings that give no tip, and the decoding of 8-bit text.
 */
#include "mainprogram/commands/EverydayTip.h"
#include "common/OptionsRecord.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>

namespace {

// A tips file of `lines` lines, "tip 1" to "tip n", with Windows line ends.
std::string TipsFile(const TemporaryFolder& folder, int lines)
{
    // The line count is part of the name, so files of different lengths can share one folder.
    const std::string path = folder.folder() + "tips_" + std::to_string(lines) + ".txt";
    // Binary mode keeps "\r\n" as written on every platform. The stream closes when the function
    // returns, so the caller finds a complete file.
    std::ofstream out(path, std::ios::binary);
    for (int line = 1; line <= lines; ++line)
        out << "tip " << line << "\r\n";
    return path;
}

// Tips are switched on and the remaining fields are zero, so the date and the index alone decide
// the outcome.
GeneralOptions Options(int year, int month, int day, int index)
{
    GeneralOptions options{};
    options.showTips = 1;
    options.tipYear = year;
    options.tipMonth = month;
    options.tipDay = day;
    options.tipIndex = index;
    return options;
}

TEST(EverydayTipTest, IndexMovesOnOncePerDayAndWraps)
{
    const TemporaryFolder folder;
    // One line per tip makes the text show the index used: index 6 must give "tip 6".
    const std::string tips = TipsFile(folder, kEverydayTipCount);
    // Each row holds the stored state, today's date and the index expected afterwards. With 14
    // December and index 5 stored, the same day keeps 5 and the 15th gives 6. From 62 the next day
    // would give 63, which is past the last tip, so it becomes 1.
    const struct {
        const char* name;
        GeneralOptions before;
        CalendarDay today;
        int index;
        QString text;
    } rows[] = {
        {"same day", Options(2026, 12, 14, 5), {2026, 12, 14}, 5, "tip 5"},
        {"next day", Options(2026, 12, 14, 5), {2026, 12, 15}, 6, "tip 6"},
        {"next month", Options(2026, 11, 15, 5), {2026, 12, 15}, 6, "tip 6"},
        {"next year", Options(2025, 12, 14, 5), {2026, 12, 14}, 6, "tip 6"},
        {"62 wraps", Options(2026, 12, 13, 62), {2026, 12, 14}, 1, "tip 1"},
        {"0 is used as 1", Options(2026, 12, 14, 0), {2026, 12, 14}, 1, "tip 1"},
        {"-3 is used as 1", Options(2026, 12, 14, -3), {2026, 12, 14}, 1, "tip 1"},
        // A damaged options file: the tips restart and no count runs past its type.
        {"largest index on the next day",
         Options(2026, 12, 14, std::numeric_limits<int>::max()),
         {2026, 12, 15},
         1,
         "tip 1"},
        {"largest index on the same day",
         Options(2026, 12, 14, std::numeric_limits<int>::max()),
         {2026, 12, 14},
         1,
         "tip 1"},
        {"smallest index on the next day",
         Options(2026, 12, 14, std::numeric_limits<int>::min()),
         {2026, 12, 15},
         1,
         "tip 1"},
    };
    for (const auto& row : rows) {
        // A copy, because the call changes the index and the date while the row stays as the
        // starting state.
        GeneralOptions options = row.before;
        const EverydayTip tip = LoadEverydayTip(options, tips, row.today);
        EXPECT_EQ(tip.text, row.text) << row.name;
        EXPECT_TRUE(tip.missingFileMessage.isEmpty()) << row.name;
        EXPECT_EQ(options.tipIndex, row.index) << row.name;
        EXPECT_EQ(options.tipYear, row.today.year) << row.name;
        EXPECT_EQ(options.tipMonth, row.today.month) << row.name;
        EXPECT_EQ(options.tipDay, row.today.day) << row.name;
    }

    // Two fetches on one day give the same tip.
    GeneralOptions options = Options(2026, 12, 13, 7);
    // The first call moves 7 to 8 and stores the 14th. The second finds the same day and stays at
    // 8.
    EXPECT_EQ(LoadEverydayTip(options, tips, {2026, 12, 14}).text, "tip 8");
    EXPECT_EQ(LoadEverydayTip(options, tips, {2026, 12, 14}).text, "tip 8");
}

TEST(EverydayTipTest, ShortMissingOrSwitchedOffGivesNoTip)
{
    const TemporaryFolder folder;
    GeneralOptions options = Options(2026, 12, 13, 10);
    // The new day moves the index from 10 to 11, which is past the three lines of this file. That
    // gives no tip, but it is not reported as a missing file.
    EverydayTip tip = LoadEverydayTip(options, TipsFile(folder, 3), {2026, 12, 14});
    EXPECT_TRUE(tip.text.isEmpty());
    EXPECT_TRUE(tip.missingFileMessage.isEmpty());

    const std::string missing = folder.folder() + "none.txt";
    tip = LoadEverydayTip(options, missing, {2026, 12, 14});
    EXPECT_TRUE(tip.text.isEmpty());
    EXPECT_EQ(tip.missingFileMessage, QString::fromStdString("Not found file: " + missing));

    GeneralOptions off = Options(2026, 12, 13, 10);
    // The file is long enough and the day has changed, so the switch alone accounts for the
    // missing tip. Index and day stay as they were, so no tip is used up while tips are off.
    off.showTips = 0;
    tip = LoadEverydayTip(off, TipsFile(folder, 62), {2026, 12, 14});
    EXPECT_TRUE(tip.text.isEmpty());
    EXPECT_EQ(off.tipIndex, 10);
    EXPECT_EQ(off.tipDay, 13);
}

// A tip is a sentence: a line of many KB, or of no visible character, is no tip.
TEST(EverydayTipTest, ALineThatIsNoSentenceGivesNoTip)
{
    const TemporaryFolder folder;
    const std::string path = folder.folder() + "tips.txt";
    const struct {
        const char* what;
        std::string line;
        bool shown;
    } rows[] = {
        {"4096 bytes", std::string(4096, 'w'), true},
        {"8 KB", std::string(8192, 'w'), false},
        {"no-break spaces", "\xC2\xA0\xC2\xA0", false},
        {"a zero-width space and a tab", "\xE2\x80\x8B\t", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The temporary stream truncates the file and closes at the end of the statement, so each
        // row is read from a file that holds just its own line.
        std::ofstream(path, std::ios::binary) << row.line << "\r\n";
        // The stored day equals today, so index 1 stays and the first line is the one read.
        GeneralOptions options = Options(2026, 12, 14, 1);
        EXPECT_EQ(LoadEverydayTip(options, path, {2026, 12, 14}).text.isEmpty(), !row.shown);
    }
}

TEST(EverydayTipTest, EightBitTextDecodesWithoutTheLocale)
{
    const TemporaryFolder folder;
    const std::string path = folder.folder() + "tips.txt";
    // A Windows-1252 line beside a UTF-8 file's: each decodes on its own bytes.
    std::ofstream(path, std::ios::binary) << "Gr\xfc\xdf"
                                             "e\n";
    // The bytes fc and df do not form valid UTF-8, which is what tells this line from the one
    // written next.
    GeneralOptions options = Options(2026, 12, 14, 1);
    EXPECT_EQ(LoadEverydayTip(options, path, {2026, 12, 14}).text, QString::fromUtf8("Gr\u00fc\u00dfe"));
    // The literal is split because a hex escape takes in every hex digit after it: joined up, the
    // "e" would become part of the escape.
    std::ofstream(path, std::ios::binary) << "Gr\xc3\xbc\xc3\x9f"
                                             "e\n";
    EXPECT_EQ(LoadEverydayTip(options, path, {2026, 12, 14}).text, QString::fromUtf8("Gr\u00fc\u00dfe"));
}

} // namespace
