/*
 * Covers the path from a language file on disk to captions, fonts and the list of languages. Most
 * tests write a small XML file into a temporary folder, read it through setters registered by key,
 * and compare what those setters received. The fonts are globals shared by the tests, so a test
 * that loads them frees them first. The parsed document is shared between reads, and one test
 * checks that a changed or removed file is noticed. The last test compares the languages of the
 * file in the build's program folder key by key.
 */
#include "controls/LanguageDocument.h"
#include "controls/LanguageList.h"
#include "controls/LanguageSection.h"
#include "controls/UiFonts.h"
#include "platform/WideText.h"
#include "platform/XmlFile.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/HangLimit.h"
#include "tests/support/QtTestEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <QFontInfo>
#include <QGuiApplication>

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <thread>

namespace fs = std::filesystem;

// Registered during static initialisation, before the tests run, because Qt's font classes need a
// QGuiApplication. GoogleTest takes ownership of the environment, so nothing here deletes it.
static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QGuiApplication>);

namespace {

using Captions = std::map<std::string, QString>;

// The expected map is the complete result, compared as a whole: a key set by mistake fails the row
// just as a missing one does.
struct SectionCase {
    const char* name;
    const char* xml;
    LanguageChoice choice;
    Captions expected;
};

// Captions start as the window's built-in texts; keys no language defines keep them. The
// section is one the program's built-in English does not have.
Captions ReadCaptions(const std::string& path, LanguageChoice choice, bool* loaded = nullptr)
{
    // "cancel" has no built-in text, so it enters the map only when the reader calls its setter.
    Captions captions{{"title", "built-in"}, {"ok", "built-in"}};
    LanguageSection keys;
    // Each setter copies the key pointer, since the loop variable changes, but refers to the map,
    // which outlives the section object.
    for (const char* key : {"title", "ok", "cancel"})
        keys.key(key, [&captions, key](const QString& text) { captions[key] = text; });
    const bool read = ReadLanguageSection(path, "dlg_testbox", keys, choice);
    if (loaded)
        *loaded = read;
    return captions;
}

// The enable value runs from one language to the next and changes only where an attribute holds a
// number. With A at "0" and B at "yes", B still sees 0 and is skipped. Languages that are on are
// applied in file order, so a later one overwrites single keys, not the whole section: B replaces
// "title" while A's "cancel" stays.
const SectionCase kSectionCases[] = {
    {"only language disabled",
     R"(<lg><English enable="0"><dlg_testbox><title>T</title></dlg_testbox></English></lg>)",
     LanguageChoice::EveryEnabled,
     {{"title", "built-in"}, {"ok", "built-in"}}},
    {"two enabled: second wins, first keeps its own keys",
     R"(<lg><A enable="1"><dlg_testbox><title>A title</title><cancel>A cancel</cancel></dlg_testbox></A>)"
     R"(<B enable="1"><dlg_testbox><title>B title</title></dlg_testbox></B></lg>)",
     LanguageChoice::EveryEnabled,
     {{"title", "B title"}, {"ok", "built-in"}, {"cancel", "A cancel"}}},
    {"first enabled only, as the main window reads",
     R"(<lg><A enable="1"><dlg_testbox><title>A title</title></dlg_testbox></A>)"
     R"(<B enable="1"><dlg_testbox><title>B title</title><ok>B ok</ok></dlg_testbox></B></lg>)",
     LanguageChoice::FirstEnabled,
     {{"title", "A title"}, {"ok", "built-in"}}},
    {"a language without enable follows the one before it",
     R"(<lg><A enable="1"><dlg_testbox><title>A</title></dlg_testbox></A>)"
     R"(<B><dlg_testbox><ok>B ok</ok></dlg_testbox></B></lg>)",
     LanguageChoice::EveryEnabled,
     {{"title", "A"}, {"ok", "B ok"}}},
    {"enable that is no number keeps the running value",
     R"(<lg><A enable="0"/><B enable="yes"><dlg_testbox><title>B</title></dlg_testbox></B></lg>)",
     LanguageChoice::EveryEnabled,
     {{"title", "built-in"}, {"ok", "built-in"}}},
    {"section name differing in case is not found",
     R"(<lg><A enable="1"><DLG_TestBox><title>T</title></DLG_TestBox></A></lg>)",
     LanguageChoice::EveryEnabled,
     {{"title", "built-in"}, {"ok", "built-in"}}},
    {"first section of the name only; empty keys and unknown keys change nothing",
     R"(<lg><A enable="1"><dlg_testbox><title></title><ok>OK</ok><yes>Y</yes></dlg_testbox>)"
     R"(<dlg_testbox><title>second</title></dlg_testbox></A></lg>)",
     LanguageChoice::EveryEnabled,
     {{"title", "built-in"}, {"ok", "OK"}}},
    {"root of any name; Windows-1252 text",
     "<x><A enable=\"1\"><dlg_testbox><ok>Sch\xF6n</ok></dlg_testbox></A></x>",
     LanguageChoice::EveryEnabled,
     {{"title", "built-in"}, {"ok", QString::fromUtf8("Sch\u00F6n")}}},
};

} // namespace

TEST(LanguageSection, AppliesTheSectionOfTheChosenLanguages)
{
    TemporaryFolder folder;
    for (const SectionCase& row : kSectionCases) {
        SCOPED_TRACE(row.name);
        WriteBytes(folder / "lg.xml", row.xml);
        bool loaded = false;
        EXPECT_EQ(ReadCaptions((folder / "lg.xml").string(), row.choice, &loaded), row.expected);
        // The result tells whether the file could be read, not whether a caption changed: it is
        // true even for the rows where the language is disabled or the section isn't found.
        EXPECT_TRUE(loaded);
    }
}

TEST(LanguageSection, MissingOrBrokenFileChangesNothing)
{
    TemporaryFolder folder;
    // Neither element is closed, so the file exists but doesn't parse.
    WriteBytes(folder / "broken.xml", "<lg><A enable=\"1\">");
    const Captions builtIn{{"title", "built-in"}, {"ok", "built-in"}};
    for (const char* name : {"missing.xml", "broken.xml"}) {
        // Starts as the opposite of the expected value, so the check can't pass on the initial
        // value.
        bool loaded = true;
        EXPECT_EQ(ReadCaptions((folder / name).string(), LanguageChoice::EveryEnabled, &loaded), builtIn) << name;
        EXPECT_FALSE(loaded) << name;
    }
}

// The English built into the program stands under every file: a key the file lacks, or a
// file that cannot be read, gives the English text.
TEST(LanguageSection, KeysTheFileLacksAreTheBuiltInEnglish)
{
    TemporaryFolder folder;
    WriteBytes(folder / "lg.xml", R"(<lg><A enable="1"><dlg_messagebox><ok>Fine</ok></dlg_messagebox></A></lg>)");
    for (const char* name : {"lg.xml", "missing.xml"}) {
        SCOPED_TRACE(name);
        // Starts empty, unlike the map in ReadCaptions, so each text found here was delivered
        // through a setter.
        Captions captions;
        LanguageSection keys;
        for (const char* key : {"title", "ok", "cancel"})
            keys.key(key, [&captions, key](const QString& text) { captions[key] = text; });
        // The call returns false for the missing file and yet runs the setters with the English
        // texts. A caller must not take false to mean that its captions were left alone.
        EXPECT_EQ(ReadLanguageSection((folder / name).string(), "dlg_messagebox", keys), name == std::string("lg.xml"));
        const Captions expected{
            {"title", "Qv Message Box"}, {"ok", name == std::string("lg.xml") ? "Fine" : "OK"}, {"cancel", "Cancel"}};
        EXPECT_EQ(captions, expected);
    }
}

// A text or font height past what it can mean counts as missing: the English stands in, and
// the start's note on the language file names the value. A text as long as the bound is
// still a text; a text of letters drawn blank is none; a height of 0 is the default size.
TEST(LanguageSection, ValuesPastTheirBoundsGiveTheEnglishWithTheFilesNote)
{
    // The bound counts bytes and is inclusive: 4096 pass.
    const std::string longest(4096, 'w');
    constexpr int kDefaultSize = 0; // the font keeps the application's point size
    // Each row varies the text, the font height or both in one file, and both results are checked.
    // A refused value must not take the other with it: the row with a height of 1 still shows
    // "Fine", and the row with 2 MB of text still gets its 12 pixels. Accepted heights lose their
    // sign, so -12 gives 12; a refused one gives 14.
    const struct {
        const char* name;
        std::string okText;
        const char* buttonHeight;
        QString shownOk;
        int buttonPixels;
        std::string note; // empty: none
    } rows[] = {
        {"a text of 2 MB", std::string(2 << 20, 'w'), "-12", "OK", 12,
         "holds a text of more than 4096 bytes at \"A/dlg_messagebox/ok\""},
        {"a text of no-break spaces", "\xC2\xA0\xC2\xA0", "-12", "OK", 12,
         "holds a text with no visible character at \"A/dlg_messagebox/ok\""},
        {"a text of a zero-width space and a tab", "\xE2\x80\x8B\t", "-12", "OK", 12,
         "holds a text with no visible character at \"A/dlg_messagebox/ok\""},
        {"a font height of 1,000,000", "Fine", "1000000", "Fine", 14,
         "holds a font height of 1000000 pixels at \"A/fonts/buttonfont\""},
        {"a font height of 1", "Fine", "1", "Fine", 14, "holds a font height of 1 pixel at \"A/fonts/buttonfont\""},
        {"a font height of -7", "Fine", "-7", "Fine", 14, "holds a font height of -7 pixels at \"A/fonts/buttonfont\""},
        {"a text of the Hangul filler", "\u3164", "-12", "OK", 12,
         "holds a text with no visible character at \"A/dlg_messagebox/ok\""},
        {"a text of blank Braille patterns", "\u2800 \u2800", "-12", "OK", 12,
         "holds a text with no visible character at \"A/dlg_messagebox/ok\""},
        {"a text of the other fillers", "\u115F\u1160\uFFA0", "-12", "OK", 12,
         "holds a text with no visible character at \"A/dlg_messagebox/ok\""},
        {"a font height of 0, the default size", "Fine", "0", "Fine", kDefaultSize, ""},
        {"the least font height", "Fine", "-8", "Fine", 8, ""},
        {"a text as long as the bound", longest, "-72", QString::fromStdString(longest), 72, ""},
    };
    TemporaryFolder folder;
    const std::string programFolder = folder.folder();
    const std::string path = LanguageFilePath(programFolder);
    // The language file lies in a subfolder of the program folder, which has to exist before the
    // first row is written.
    fs::create_directories(folder / "language");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WriteBytes(path,
                   R"(<lg><A enable="1"><dlg_messagebox><ok>)" + row.okText
                       + R"(</ok></dlg_messagebox><fonts><titlefont height="-14"/><buttonfont height=")"
                       + row.buttonHeight + R"("/></fonts></A></lg>)");
        QString ok;
        LanguageSection keys;
        keys.key("ok", [&ok](const QString& text) { ok = text; });
        EXPECT_TRUE(ReadLanguageSection(path, "dlg_messagebox", keys));
        EXPECT_EQ(ok, row.shownOk);
        // The fonts of the row before are dropped first, so the pointer check below proves that
        // this load created the button font.
        FreeUiFonts();
        LoadUiFonts(path);
        ASSERT_TRUE(g_buttonFont);
        if (row.buttonPixels == kDefaultSize) {
            // Qt reports a pixel size of -1 for a font whose size was set in points, which shows
            // that no pixel height was applied.
            EXPECT_EQ(g_buttonFont->pixelSize(), -1);
            EXPECT_EQ(g_buttonFont->pointSizeF(), QGuiApplication::font().pointSizeF());
        } else {
            EXPECT_EQ(g_buttonFont->pixelSize(), row.buttonPixels);
        }
        // Takes the program folder, not the file's path, and finds the language file below it by
        // itself.
        const std::optional<std::string> note = LanguageFileFault(programFolder);
        if (row.note.empty())
            EXPECT_EQ(note, std::nullopt);
        else
            EXPECT_EQ(note,
                      "The language file \"language/lg.xml\" " + row.note + ": Qv Discoria shows the English there.");
    }
    FreeUiFonts();
}

// Every window reads its section at start: the file is parsed once while it stays as it
// is, and again as soon as it changes, in place or through a rename.
TEST(LanguageDocument, ParsedOnceUntilTheFileChanges)
{
    TemporaryFolder folder;
    const std::string path = (folder / "lg.xml").string();
    // Deutsch is written disabled, so its "Titel" can show up only after the languages are
    // switched. The titles passed in have three letters each, which keeps the file's size the
    // same.
    const auto file = [](const char* title) {
        return std::string(R"(<lg><English enable="1"><dlg_testbox><title>)") + title
            + "</title></dlg_testbox></English><Deutsch enable=\"0\"><dlg_testbox><title>Titel</title>"
              "</dlg_testbox></Deutsch></lg>";
    };
    WriteBytes(path, file("One"));
    // A file just written is parsed at each read until its times have settled.
    const auto deadline = std::chrono::steady_clock::now() + HangLimit(std::chrono::minutes(1));
    // Compares the addresses of two documents. Both temporaries live until the whole condition is
    // evaluated, so a second parse can't reuse the address of the first and look like a shared
    // document. Two null results would also end the loop, which is why the pointer is asserted
    // afterwards.
    while (LoadLanguageDocument(path) != LoadLanguageDocument(path) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::shared_ptr<const TiXmlDocument> parsed = LoadLanguageDocument(path);
    ASSERT_TRUE(parsed);
    // The pointer held here keeps the document alive, so an equal address means the same parse and
    // not a new document in freed memory.
    EXPECT_EQ(LoadLanguageDocument(path), parsed);
    EXPECT_EQ(ReadCaptions(path, LanguageChoice::EveryEnabled)["title"], "One");

    // Rewritten in place with as many bytes at once, then saved as the language dialog saves.
    WriteBytes(path, file("Two"));
    // Read at once, without a wait: neither the equal size nor the short time since the last write
    // may hide the change.
    EXPECT_EQ(ReadCaptions(path, LanguageChoice::EveryEnabled)["title"], "Two");
    ASSERT_TRUE(EnableLanguage(path, "Deutsch"));
    EXPECT_EQ(ReadCaptions(path, LanguageChoice::EveryEnabled)["title"], "Titel");
    // The list must show the saved state too: Deutsch is the second language, and its attribute
    // went from 0 to 1.
    EXPECT_EQ(ReadLanguageList(path).at(1).enableValue, 1);

    std::filesystem::remove(path);
    // A document parsed earlier is not handed out once its file is gone.
    EXPECT_EQ(LoadLanguageDocument(path), nullptr);
}

TEST(LanguageSection, GroupsNestAndSomeKeysAreEmptiedByAnEmptyElement)
{
    TemporaryFolder folder;
    WriteBytes(folder / "lg.xml",
               R"(<lg><A enable="1"><dlg_qvdiscoria><allfiles/><tooltiptext><add>Add files</add>)"
               R"(<menu><cut>Cut</cut></menu></tooltiptext><add>top-level</add></dlg_qvdiscoria></A></lg>)");
    // Starts with a text so that being emptied can be told from not being touched.
    QString allFiles = "All files";
    QString tooltip;
    QString cut;
    QString topLevel;
    LanguageSection keys;
    // The name "add" occurs twice, once at the top and once inside "tooltiptext". Each group
    // matches only the children of its own element, so the two texts must not cross. Only
    // "allfiles" asks for empty text to be applied; a key without that option keeps its text when
    // its element is empty, as the empty title in the section table shows.
    keys.key(
            "allfiles", [&](const QString& text) { allFiles = text; }, LanguageSection::EmptyText::Applied)
        .key("add", [&](const QString& text) { topLevel = text; })
        .group("tooltiptext",
               LanguageSection()
                   .key("add", [&](const QString& text) { tooltip = text; })
                   .group("menu", LanguageSection().key("cut", [&](const QString& text) { cut = text; })));
    ReadLanguageSection((folder / "lg.xml").string(), "dlg_qvdiscoria", keys);
    EXPECT_EQ(allFiles, "");
    EXPECT_EQ(tooltip, "Add files");
    EXPECT_EQ(cut, "Cut");
    EXPECT_EQ(topLevel, "top-level");
}

// Height, weight and italic run on from element to element, while the face name does not. Here the
// height goes from 16 at the title font, through the static and button fonts, to 9 at the element
// "other", which creates no font of its own but leaves the 9 for the tab font.
TEST(UiFonts, RunningValuesCarryOverAndDefaultsApply)
{
    TemporaryFolder folder;
    WriteBytes(folder / "lg.xml",
               R"(<lg><A enable="0"><fonts><buttonfont height="-30"/></fonts></A>)"
               R"(<B enable="1"><fonts><titlefont height="-16" bold="1"><name>Times New Roman</name></titlefont>)"
               R"(<staticfont/><buttonfont bold="0" italic="257"><name></name></buttonfont><other height="-9"/>)"
               R"(<tabfont/></fonts></B></lg>)");
    FreeUiFonts();
    LoadUiFonts((folder / "lg.xml").string());

    ASSERT_TRUE(g_titleFont && g_staticFont && g_buttonFont && g_tabFont);
    // The enabled language has no element for this font, so its pointer stays null.
    EXPECT_FALSE(g_btnStartFont);
    EXPECT_EQ(g_titleFont->pixelSize(), 16);
    EXPECT_EQ(g_titleFont->weight(), QFont::Bold);
    // QFontInfo gives the family that was really matched, not the one asked for: Times New Roman
    // resolves to Liberation Serif on the test system, and Arial to Liberation Sans.
    EXPECT_EQ(QFontInfo(*g_titleFont).family(), "Liberation Serif");
    // The static font has no attributes: it takes the title font's height and weight.
    EXPECT_EQ(g_staticFont->pixelSize(), 16);
    EXPECT_EQ(g_staticFont->weight(), QFont::Bold);
    EXPECT_EQ(QFontInfo(*g_staticFont).family(), "Liberation Sans");
    // An empty name gives Arial; italic takes the low byte (257 -> 1).
    EXPECT_EQ(g_buttonFont->weight(), QFont::Normal);
    EXPECT_TRUE(g_buttonFont->italic());
    EXPECT_EQ(QFontInfo(*g_buttonFont).family(), "Liberation Sans");
    // An element of another name still feeds the running height.
    EXPECT_EQ(g_tabFont->pixelSize(), 9);

    FreeUiFonts();
    // Freeing also resets the pointers, so callers can test them for null afterwards.
    EXPECT_FALSE(g_titleFont || g_staticFont || g_buttonFont || g_tabFont);
}

TEST(UiFonts, DisabledLanguageOrMissingFileCreatesNoFont)
{
    TemporaryFolder folder;
    WriteBytes(folder / "lg.xml", R"(<lg><A enable="0"><fonts><titlefont height="-16"/></fonts></A></lg>)");
    FreeUiFonts();
    LoadUiFonts((folder / "lg.xml").string());
    // Captions fall back to the English texts when the file is missing, but no title font is
    // created then.
    LoadUiFonts((folder / "missing.xml").string());
    EXPECT_FALSE(g_titleFont);
}

// The braces hold height, bold, italic and charset. Any bold value other than zero gives weight
// 700, so 5 does. Italic and charset keep their low byte only: 0x101 becomes 1 and 0x1CC becomes
// 0xCC.
TEST(UiFontLogFont, CharsetWeightItalicAndFace)
{
    const LogFont font = UiFontLogFont({-14, 5, 0x101, 0x1CC}, "Verdana");
    EXPECT_EQ(font.lfHeight, -14);
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_EQ(font.lfItalic, 1);
    EXPECT_EQ(font.lfCharSet, 0xCC);
    EXPECT_EQ(ReadWideField(font.lfFaceName), u"Verdana");
    EXPECT_EQ(UiFontLogFont({}, "").lfCharSet, 1);
    EXPECT_EQ(ReadWideField(UiFontLogFont({}, "").lfFaceName), u"Arial");
    // An explicit bold of 0 leaves the weight at 0, not at a normal weight of 400.
    EXPECT_EQ(UiFontLogFont({0, 0, 0, 1}, "").lfWeight, 0);
}

TEST(UiFontLogFont, FaceNameLongerThan31UnitsIsCutNeverCopiedPastItsField)
{
    // The field has room for 32 UTF-16 units and the last must stay zero, which leaves 31 for the
    // name.
    const QString longFace = QString(40, QChar('F'));
    LogFont font = UiFontLogFont({}, longFace);
    EXPECT_EQ(ReadWideField(font.lfFaceName), std::u16string(31, u'F'));
    EXPECT_EQ(font.lfFaceName[31], u'\0');

    // A surrogate pair across the cut is dropped whole.
    const QString pairAtCut = QString(30, QChar('F')) + QString::fromUtf8("\U0001F600") + "tail";
    font = UiFontLogFont({}, pairAtCut);
    EXPECT_EQ(ReadWideField(font.lfFaceName), std::u16string(30, u'F'));
}

TEST(LogFontFromQFont, FaceNameIsCutAsTheLanguageFilesFacesAre)
{
    struct Case {
        QString family;
        std::u16string face;
    };
    // The last two rows sit on either side of the limit: 30 letters and a pair need 32 units, so
    // the pair goes; 29 letters and a pair need exactly 31, so it stays and only "tail" is cut.
    const Case cases[] = {
        {QString(40, QChar('F')), std::u16string(31, u'F')},
        {QString(30, QChar('F')) + QString::fromUtf8("\U0001F600") + "tail", std::u16string(30, u'F')},
        {QString(29, QChar('F')) + QString::fromUtf8("\U0001F600") + "tail", std::u16string(29, u'F') + u"\U0001F600"},
    };
    for (const Case& row : cases) {
        QFont font;
        font.setFamily(row.family);
        const LogFont logFont = LogFontFromQFont(font, 96);
        EXPECT_EQ(ReadWideField(logFont.lfFaceName), row.face) << row.family.toStdString();
        EXPECT_EQ(logFont.lfFaceName[31], u'\0');
    }
}

TEST(LanguageList, ListsNamesWithTheirEnableValues)
{
    TemporaryFolder folder;
    WriteBytes(folder / "lg.xml", R"(<lg><English enable="0"/><Deutsch enable="1"/><Nederlands/></lg>)");
    const std::vector<LanguageEntry> entries = ReadLanguageList((folder / "lg.xml").string());
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "English");
    EXPECT_EQ(entries[1].enableValue, 1);
    EXPECT_FALSE(entries[0].enabled);
    EXPECT_TRUE(entries[1].enabled);
    EXPECT_TRUE(entries[2].enabled);
    // The number and the flag differ here on purpose. Nederlands has no attribute, so its own
    // value reads 0, but it counts as enabled because the 1 of Deutsch before it runs on. Code
    // that needs to know whether a language is in use must look at the flag.
    EXPECT_EQ(entries[2].enableValue, 0);
    EXPECT_TRUE(ReadLanguageList((folder / "missing.xml").string()).empty());
}

// A language's name is shown as a text is: a name past a text's bounds is not offered (one
// of megabytes held the window up while the Language menu laid it out), and the start's note
// names it. A name as long as the bound is still offered.
TEST(LanguageList, NamesPastTheBoundsOfATextAreNotOffered)
{
    const std::string longest(4096, 'W');
    // The name serves as the element's tag, so these rows test what the XML reader accepts as a
    // tag as well as the bounds on length and visible characters.
    const struct {
        const char* what;
        std::string name;
        const char* note; // nullptr: offered
    } rows[] = {
        {"a name one byte past the bound", std::string(4097, 'W'), "a language name of more than 4096 bytes"},
        {"a name of a megabyte", std::string(1 << 20, 'W'), "a language name of more than 4096 bytes"},
        {"the Hangul filler", "\u3164", "a language name with no visible character"},
        {"blank Braille patterns", "\u2800\u2800", "a language name with no visible character"},
        {"a name as long as the bound", longest, nullptr},
    };
    TemporaryFolder folder;
    fs::create_directories(folder / "language");
    const std::string path = LanguageFilePath(folder.folder());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The name under test stands between two good ones. This shows that only it is left out,
        // that the languages after it are still listed, and that the note counts languages from
        // one.
        WriteBytes(path, "<lg><English enable=\"1\"/><" + row.name + " enable=\"0\"/><Deutsch enable=\"0\"/></lg>");
        std::vector<QString> names;
        for (const LanguageEntry& entry : ReadLanguageList(path))
            names.push_back(entry.name);
        if (row.note) {
            EXPECT_EQ(names, (std::vector<QString>{"English", "Deutsch"}));
            EXPECT_EQ(LanguageFileFault(folder.folder()),
                      "The language file \"language/lg.xml\" holds " + std::string(row.note)
                          + " at language 2: Qv Discoria does not offer that language.");
        } else {
            EXPECT_EQ(names, (std::vector<QString>{"English", QString::fromStdString(row.name), "Deutsch"}));
            // A name that is offered must leave no note, so the list and the note agree on the
            // same bound.
            EXPECT_EQ(LanguageFileFault(folder.folder()), std::nullopt);
        }
    }
}

TEST(EnableLanguage, WritesOneEnabledLanguageUnlessItWasAlreadyEnabled)
{
    TemporaryFolder folder;
    const std::string path = (folder / "lg.xml").string();
    // Deutsch occurs twice, once without the attribute and once with 0, to show what happens to
    // duplicate names.
    const std::string original
        = R"(<lg><English enable="1"><dlg_x><a>A</a></dlg_x></English><Deutsch/><Deutsch enable="0"/></lg>)";
    WriteBytes(path, original);

    // False means that nothing was written: the bytes are compared as a whole, so even a save that
    // only changed the layout would fail.
    EXPECT_FALSE(EnableLanguage(path, "English"));
    EXPECT_EQ(ReadBytes(path), original);

    EXPECT_TRUE(EnableLanguage(path, "Deutsch"));
    const std::vector<LanguageEntry> entries = ReadLanguageList(path);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].enableValue, 0);
    // Both entries named Deutsch are switched on, the first by gaining the attribute, while
    // English goes to 0.
    EXPECT_EQ(entries[1].enableValue, 1);
    EXPECT_EQ(entries[2].enableValue, 1);
    // The file is saved as a whole, so the sections of the languages must survive the switch.
    EXPECT_NE(ReadBytes(path).find("<a>A</a>"), std::string::npos);

    // A missing file gives false as well, so the result alone doesn't tell it from a language that
    // was already enabled.
    EXPECT_FALSE(EnableLanguage((folder / "missing.xml").string(), "English"));
}

namespace {

// Every key path of an element's children ("tooltiptext/add"), in document order.
void CollectKeys(const TiXmlElement& element, const std::string& prefix, std::vector<std::string>& keys)
{
    // An element is recorded before its children, so a group gives its own path first and then
    // those inside it: "tooltiptext", then "tooltiptext/add". Repeated names are kept, and an
    // element without children ends the recursion.
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string path = prefix + child->Value();
        keys.push_back(path);
        CollectKeys(*child, path + "/", keys);
    }
}

// Only the sections named here are compared between the languages, so a new section needs an entry
// to be covered.
const char* const kReadSections[] = {
    "dlg_qvdiscoria",
    "dlg_messagebox",
    "dlg_loadfile",
    "dlg_everydaytip",
    "dlg_splashscreen",
    "dlg_subtitle",
    "dlg_qvdvdmenueditor",
    "dlg_operatebtn",
    "dlg_stillimagesettings",
    "dlg_selectmusictime",
    "dlg_selectvideotime",
    "dlg_titlebtnproperties",
    "dlg_dividetitleintochapter",
    "dlg_options",
    "dlg_advancedsettings",
    "dlg_language",
    "dlg_skins",
    "dlg_shutdown",
    "fonts",
};

} // namespace

TEST(ShippedLanguageFile, EnglishIsEnabledAndEveryLanguageHoldsTheSameKeys)
{
    const std::string path = LanguageFilePath(BuildProgramFolder());
    const std::vector<LanguageEntry> languages = ReadLanguageList(path);
    // Fatal, because the entries are indexed right below and the languages are walked in the
    // document later.
    ASSERT_EQ(languages.size(), 2u);
    EXPECT_EQ(languages[0].name, "English");
    EXPECT_TRUE(languages[0].enabled);
    EXPECT_FALSE(languages[1].enabled);

    TiXmlDocument document;
    ASSERT_TRUE(LoadXmlFile(path, document));
    // The first child is taken as the reference, which relies on English standing first in the
    // file, as checked above.
    const TiXmlElement* english = document.RootElement()->FirstChildElement();
    for (const char* section : kReadSections) {
        SCOPED_TRACE(section);
        std::vector<std::string> englishKeys;
        // Fatal, since the next line dereferences the section.
        ASSERT_NE(english->FirstChildElement(section), nullptr);
        CollectKeys(*english->FirstChildElement(section), "", englishKeys);
        // Two empty lists would compare as equal, so a section without keys must fail here.
        EXPECT_FALSE(englishKeys.empty());
        for (const TiXmlElement* other = english->NextSiblingElement(); other; other = other->NextSiblingElement()) {
            ASSERT_NE(other->FirstChildElement(section), nullptr) << other->Value();
            std::vector<std::string> keys;
            CollectKeys(*other->FirstChildElement(section), "", keys);
            // The lists are compared in order: the same keys in another sequence fail too, as does
            // a key that is missing, extra or nested elsewhere.
            EXPECT_EQ(keys, englishKeys) << other->Value();
        }
    }

    FreeUiFonts();
    LoadUiFonts(path);
    // The file has to provide all six fonts.
    EXPECT_TRUE(g_titleFont && g_staticFont && g_buttonFont && g_btnStartFont && g_btnOptionFont && g_tabFont);
    // Leaves no fonts behind in the globals for a test that runs afterwards.
    FreeUiFonts();
}
