/*
 * Checks the decisions behind the settings dialogs without opening a window: which typed text is
 * taken as the temporary folder, which skin descriptions become list entries and how a chosen one
 * reaches the settings record, and which seconds the shut-down countdown shows. The tests share no
 * state. Those that need files write them into a TemporaryFolder of their own and hand its path,
 * or a path below it, to the function under test. Expected values are mostly literals, so a
 * changed rule shows up here as a failed comparison.
 */
#include "common/OptionsRecord.h"
#include "platform/ProgramFolder.h"
#include "platform/WideText.h"
#include "settings/ShutDownCountdown.h"
#include "settings/SkinEntry.h"
#include "settings/TempFolderChoice.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

TEST(TempFolderChoice, TakesOnlyAFolderTheExitCleanUpMayEmpty)
{
    TemporaryFolder folder;
    fs::create_directories(folder / "work");
    WriteBytes(folder / "file", "x");
    const std::string home = std::getenv("HOME");
    struct Row {
        QString text;
        TempFolderVerdict verdict;
        const char* created; // a folder that exists afterwards, relative to the temporary folder
    };
    // The folder's text already ends in a separator, so base + "work" names the directory made
    // above.
    const QString base = QString::fromStdString(folder.folder());
    // One missing level is created, but "missing/new" lacks its parent and fails. PathFieldUnits
    // letters behind base are longer than the field, and a lone 0xD800 is half a surrogate pair,
    // which has no UTF-8 form.
    const Row rows[] = {
        {base + "work", TempFolderVerdict::Accepted, "work"},
        {base + "new", TempFolderVerdict::Accepted, "new"},
        {base + "missing/new", TempFolderVerdict::CannotCreate, nullptr},
        {base + "file", TempFolderVerdict::CannotCreate, nullptr},
        {QString(), TempFolderVerdict::CannotCreate, nullptr},
        {QStringLiteral("relative/folder"), TempFolderVerdict::CannotCreate, nullptr},
        {base + QString(PathFieldUnits, u'a'), TempFolderVerdict::CannotCreate, nullptr},
        {base + QChar(0xD800), TempFolderVerdict::CannotCreate, nullptr},
        {QStringLiteral("/"), TempFolderVerdict::Refused, nullptr},
        {QString::fromStdString(home), TempFolderVerdict::Refused, nullptr},
        {QString::fromStdString(GetProgramFolder()), TempFolderVerdict::Refused, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        const TempFolderChoice choice = ChooseTempFolder(row.text);
        EXPECT_EQ(choice.verdict, row.verdict);
        if (row.verdict == TempFolderVerdict::Accepted) {
            // The accepted folder comes back with one separator added: "work" under base is
            // returned as "work/" under base.
            EXPECT_EQ(choice.folder, (row.text + u'/').toStdU16String());
            EXPECT_TRUE(fs::is_directory(folder / row.created));
        } else {
            EXPECT_TRUE(choice.folder.empty());
        }
    }
    // A top-level folder is refused (or cannot be made), and none is left behind.
    const QString topLevel = QStringLiteral("/qv-settings-top-level-%1").arg(getpid());
    // The process id keeps the name apart from that of another run, so the existence check below
    // sees only what this call did.
    EXPECT_NE(ChooseTempFolder(topLevel).verdict, TempFolderVerdict::Accepted);
    EXPECT_FALSE(fs::exists(topLevel.toStdString()));
    // The failed "missing/new" row must not leave its parent behind.
    EXPECT_FALSE(fs::exists(folder / "missing"));
    // The root already ends in its separator and gets no second one, unlike "/media/work" on the
    // next line.
    EXPECT_EQ(FolderWithSeparator(QStringLiteral("/")), "/");
    EXPECT_EQ(FolderWithSeparator(QStringLiteral("/media/work")), "/media/work/");
}

TEST(SkinEntry, ListsReadableSkinsAndFindsTheCurrentOneWithoutRegardToCase)
{
    TemporaryFolder folder;
    fs::create_directories(folder / "skin");
    // Six files follow, of which two may be listed. One has no library, one is cut off in the
    // middle of an element, one has the wrong extension and one names a library too long for the
    // path field.
    WriteBytes(
        folder / "skin" / "blue.xml",
        R"(<skin subdlgbkcolor="15790320" subdlgedgecolor="255"><name>Blue</name><lib>skin/Blue.rcc</lib></skin>)");
    WriteBytes(folder / "skin" / "Green.XML",
               R"(<skin textcolor="65280"><name>Green</name><skindllpath>skin/Green.rcc</skindllpath></skin>)");
    WriteBytes(folder / "skin" / "nameonly.xml", R"(<skin><name>Name only</name></skin>)");
    WriteBytes(folder / "skin" / "broken.xml", "<skin><name>");
    WriteBytes(folder / "skin" / "notes.txt", R"(<skin><name>Text</name><lib>skin/Text.rcc</lib></skin>)");
    WriteBytes(folder / "skin" / "long.xml",
               "<skin><name>Long</name><lib>" + std::string(PathFieldUnits, 'a') + "</lib></skin>");

    const std::vector<SkinEntry> entries = ReadSkinEntries(folder.folder());
    // Must hold before the entries are indexed below. Green comes first although "Blue" is the
    // smaller display name: in the file names, a capital G (0x47) sorts before a small b (0x62).
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "Green");
    EXPECT_EQ(entries[0].library, "skin/Green.rcc");
    EXPECT_EQ(entries[0].xmlPath, "skin/Green.XML");
    EXPECT_EQ(entries[0].bkColor, 0u);
    // The file holds the colour in decimal: 65280 is 0x00FF00.
    EXPECT_EQ(entries[0].textColor, 0x00FF00u);
    EXPECT_EQ(entries[1].name, "Blue");
    EXPECT_EQ(entries[1].bkColor, 15790320u);
    EXPECT_EQ(entries[1].edgeColor, 255u);
    // A missing text colour reads as black.
    EXPECT_EQ(entries[1].textColor, 0u);

    // The search goes by the description file's path: "skin/Blue.XML" finds "skin/blue.xml" at
    // index 1, and an unlisted path gives -1.
    EXPECT_EQ(FindCurrentSkin(entries, QStringLiteral("skin/Blue.XML")), 1);
    EXPECT_EQ(FindCurrentSkin(entries, QStringLiteral("skin/red.xml")), -1);

    SkinSettings skin{};
    WriteWideField(skin.skinLibraryPath, u"SKIN/BLUE.RCC");
    WriteWideField(skin.skinXmlPath, u"skin/a-much-longer-file-name-than-the-new-one.xml");
    // The resource library alone decides: its path differs from Blue's only in case, so the quite
    // different description path does not make this another skin.
    EXPECT_FALSE(IsOtherSkin(entries[1], skin));
    ASSERT_TRUE(IsOtherSkin(entries[0], skin));
    WriteSkinSettings(entries[0], skin);
    EXPECT_EQ(ReadWideField(skin.skinLibraryPath), u"skin/Green.rcc");
    // The new path fills units 0 to 13 and its terminator unit 14, so the check below starts at
    // unit 15.
    EXPECT_EQ(ReadWideField(skin.skinXmlPath), u"skin/Green.XML");
    // Nothing of the longer old path stays behind the new one.
    EXPECT_TRUE(std::all_of(std::begin(skin.skinXmlPath) + 15, std::end(skin.skinXmlPath),
                            [](char16_t unit) { return unit == 0; }));
    EXPECT_EQ(skin.textColor, 0x00FF00u);
}

// A skin's display name is shown as a text is: one past a text's bounds gives way to the
// file's name, and the skin stays listed.
TEST(SkinEntry, ANamePastTheBoundsOfATextGivesWayToTheFilesName)
{
    const struct {
        const char* what;
        std::string name;
        QString shown;
    } rows[] = {
        {"a name of a megabyte", std::string(1 << 20, 'S'), "odd.xml"},
        {"a name one byte past the bound", std::string(4097, 'S'), "odd.xml"},
        {"the Hangul filler", "\u3164", "odd.xml"},
        {"blank Braille patterns", "\u2800\u2800", "odd.xml"},
        {"a name as long as the bound", std::string(4096, 'S'), QString(4096, u'S')},
    };
    TemporaryFolder folder;
    fs::create_directories(folder / "skin");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Each round overwrites the same file, so exactly one entry is expected each time.
        WriteBytes(folder / "skin" / "odd.xml",
                   "<skin><name>" + row.name + "</name><skindllpath>skin/QvRes.rcc</skindllpath></skin>");
        const std::vector<SkinEntry> entries = ReadSkinEntries(folder.folder());
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].name, row.shown);
    }
}

TEST(ShutDownCountdown, ShowsFifteenToZeroAndEndsOnTheTickAfter)
{
    ShutDownCountdown countdown;
    std::vector<int> shown = {countdown.shownSeconds()};
    int ticks = 0;
    // The cap of 100 ends the loop if the countdown never finishes. The tick that returns true
    // leaves the loop uncounted, so 15 ticks are counted and one is added below.
    while (!countdown.tick() && ticks < 100) {
        ++ticks;
        shown.push_back(countdown.shownSeconds());
    }
    EXPECT_EQ(ticks + 1, 16);
    // Stops here on a wrong size, because the loop below indexes 0 to 15.
    ASSERT_EQ(shown.size(), 16u);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(shown[static_cast<std::size_t>(i)], 15 - i);
}

} // namespace
