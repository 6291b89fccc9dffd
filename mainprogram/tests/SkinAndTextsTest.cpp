// The main window's readers of the skin file and of its language section.
#include "common/OptionsRecord.h"
#include "controls/LanguageSection.h"
#include "mainprogram/MainWindowSkin.h"
#include "mainprogram/MainWindowTexts.h"
#include "platform/WideText.h"
#include "platform/XmlFile.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/DamagedBytes.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The path is joined to names such as "skin/azure.xml" without a separator, so it has to end in a
// slash. It is set before main runs, as a constant of the namespace.
const std::string kProgramFolder = BuildProgramFolder();

// The text as UTF-16 little-endian with its mark, as an editor may save it.
std::string Utf16Le(const std::string& utf8)
{
    std::string bytes = "\xFF\xFE";
    // The loop goes over UTF-16 units, not characters, so a character beyond the basic plane is
    // written as its two surrogates.
    for (const char16_t unit : QString::fromStdString(utf8).toStdU16String()) {
        // Low byte first, to agree with the mark: U+20AC becomes AC 20.
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// Keeps the order of the placements, so a comparison with a list checks the order of the layout as
// well as which elements were taken.
std::vector<std::string> Names(const MainWindowSkin& skin)
{
    std::vector<std::string> names;
    for (const SkinPlacement& placement : skin.placements)
        names.push_back(placement.name);
    return names;
}

TEST(ReadMainWindowSkin, TakesTheLibraryAndThePlacesOfAWholeSkinFile)
{
    TemporaryFolder folder;
    WriteBytes(folder / "skin.xml",
               "<skin subdlgbkcolor=\"1\"><name>Test</name><skindllpath>skin/QvRes.rcc</skindllpath>"
               "<other/><maindlg>"
               "<m_pBtnClose x=\"764\" y=\"5\" width=\"20\" height=\"18\"/>"
               "<m_pBtnMin x=\"740\" y=\"5\" height=\"18\"/>"
               "<m_pBtnHelp x=\"1\" y=\"2\" width=\"3\" height=\"4\">ignored</m_pBtnHelp>"
               "</maindlg><maindlg><m_pBtnAdd x=\"0\" y=\"0\" width=\"1\" height=\"1\"/></maindlg></skin>");
    const std::optional<MainWindowSkin> skin = ReadMainWindowSkin((folder / "skin.xml").string());
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->libraryPath, "skin/QvRes.rcc");
    // The element without width is skipped; only the first maindlg counts.
    EXPECT_EQ(Names(*skin), (std::vector<std::string>{"m_pBtnClose", "m_pBtnHelp"}));
    // The attributes are x, y, width and height, taken over as they stand when they lie within the
    // bounds that the next test checks.
    EXPECT_EQ(skin->placements.front().rect, QRect(764, 5, 20, 18));
}

TEST(ReadMainWindowSkin, HoldsPlacesAndSizesNearTheWindow)
{
    TemporaryFolder folder;
    // Positions are held between -1588 and 1588 and sizes between 0 and 1588, twice the window's
    // width of 794. The far values are the ends of int: x plus width would overflow there, while
    // the held 1588 + 1588 = 3176 does not. A negative size becomes 0 instead of turning the
    // rectangle inside out.
    const struct {
        const char* attributes;
        QRect rect;
    } rows[] = {
        {R"(x="2147483647" y="5" width="2147483647" height="18")", QRect(1588, 5, 1588, 18)},
        {R"(x="-2147483648" y="-2147483648" width="-5" height="-2147483648")", QRect(-1588, -1588, 0, 0)},
        {R"(x="764" y="5" width="20" height="18")", QRect(764, 5, 20, 18)},
    };
    for (const auto& row : rows) {
        WriteBytes(folder / "skin.xml",
                   std::string("<skin><name>Far</name><skindllpath>skin/QvRes.rcc</skindllpath>"
                               "<maindlg><m_pBtnStart ")
                       + row.attributes + "/></maindlg></skin>");
        const std::optional<MainWindowSkin> skin = ReadMainWindowSkin((folder / "skin.xml").string());
        // A placement with absurd numbers is kept with held values, not dropped as an element
        // without width is, so the count stays 1 even where the size comes out as 0. The size is
        // tested before front() is used below.
        ASSERT_TRUE(skin && skin->placements.size() == 1) << row.attributes;
        EXPECT_EQ(skin->placements.front().rect, row.rect) << row.attributes;
    }
}

TEST(ReadMainWindowSkin, RefusesASkinWithoutItsLibraryInSecondPlace)
{
    TemporaryFolder folder;
    // The second child of the root has to be skindllpath and has to hold text. The first row has
    // another element there, the second an empty one, and the third has the right element in first
    // place. The fourth row reads although it has no maindlg: a layout is not required for the
    // file to count as a skin.
    const struct {
        const char* xml;
        bool read;
    } rows[] = {
        {"<skin><name>A</name><library>skin/QvRes.rcc</library><maindlg/></skin>", false},
        {"<skin><name>A</name><skindllpath></skindllpath></skin>", false},
        {"<skin><skindllpath>skin/QvRes.rcc</skindllpath></skin>", false},
        {"<skin><name>A</name><skindllpath>x.rcc</skindllpath></skin>", true},
        {"not xml", false},
    };
    for (const auto& row : rows) {
        WriteBytes(folder / "skin.xml", row.xml);
        EXPECT_EQ(ReadMainWindowSkin((folder / "skin.xml").string()).has_value(), row.read) << row.xml;
    }
    // A maindlg before skindllpath is not found.
    WriteBytes(folder / "skin.xml",
               "<skin><maindlg><m_pBtnMin x=\"1\" y=\"1\" width=\"1\" height=\"1\"/></maindlg>"
               "<skindllpath>x.rcc</skindllpath></skin>");
    const std::optional<MainWindowSkin> early = ReadMainWindowSkin((folder / "skin.xml").string());
    // The library is in second place here, so the skin itself reads; what is lost is the layout
    // standing before it, and the placements come out empty.
    ASSERT_TRUE(early);
    EXPECT_TRUE(early->placements.empty());
}

TEST(UseDefaultSkinWhenNone, AFirstStartTakesTheDefaultSkinAndAChosenSkinStays)
{
    // Value initialisation zeroes the record, so the skin path reads as empty, which is what a
    // first start looks like to UseDefaultSkinWhenNone.
    SkinSettings skin{};
    UseDefaultSkinWhenNone(skin, kProgramFolder);
    EXPECT_EQ(ReadWideField(skin.skinXmlPath), u"skin/azure.xml");
    EXPECT_EQ(ReadWideField(skin.skinLibraryPath), u"skin/QvRes.rcc");
    // The zeroed record had colour 0, so a different value shows that the default skin brings its
    // text colour along with the two paths.
    EXPECT_NE(skin.textColor, 0u);

    // Here the skin path is set and the library path is left empty. The library staying empty
    // shows that a named skin stops the function before it writes anything to that field, even
    // though the pair is incomplete.
    SkinSettings chosen{};
    ASSERT_TRUE(WriteWideField(chosen.skinXmlPath, u"skin/jade.xml"));
    UseDefaultSkinWhenNone(chosen, kProgramFolder);
    EXPECT_EQ(ReadWideField(chosen.skinLibraryPath), u"");
}

// A skin that cannot give a usable window: the default skin takes its place, and the note
// says which and why. A sound skin stays without a word.
TEST(UseDefaultSkinWhenDamaged, ASkinThatCannotGiveTheWindowGivesWayToTheDefaultSkin)
{
    TemporaryFolder program;
    std::filesystem::create_directories(program / "skin/sub");
    // The default skin and its resource file are the one sound pair directly in the skin folder,
    // so every fallback in the rows has to end at azure.xml.
    for (const char* file : {"skin/azure.xml", "skin/QvRes.rcc"})
        std::filesystem::copy_file(kProgramFolder + file, program / file);
    WriteBytes(program / "skin/notes.xml", "not xml");
    WriteBytes(program / "skin/odd.xml", "<skin><name>Odd</name><library>skin/QvRes.rcc</library></skin>");
    // A byte for byte copy of the sound skin: when it is refused, the reason can only be the place
    // it lies in, not its content.
    WriteBytes(program / "skin/sub/azure.xml", ReadBytes(program / "skin/azure.xml"));
    // A folder with a skin's name, for the case where the path exists but is not a regular file.
    std::filesystem::create_directories(program / "skin/folder.xml");
    // The path is judged as it is written: "skin/../skin/azure.xml" leads to the sound default
    // skin and is refused all the same. The absolute path is an existing file outside the program
    // folder and gets the same answer as the copy in the subfolder, not the one for a file that
    // cannot be read as a skin.
    const struct {
        const char16_t* skinXmlPath;
        const char* note; // nullptr: the skin stays
    } rows[] = {
        {u"skin/gone.xml", "The skin \"skin/gone.xml\" is missing: Qv Discoria uses its default skin."},
        {u"skin/notes.xml", "The skin \"skin/notes.xml\" cannot be read as a skin: Qv Discoria uses its default skin."},
        {u"skin/odd.xml", "The skin \"skin/odd.xml\" cannot be read as a skin: Qv Discoria uses its default skin."},
        {u"skin/folder.xml", "The skin \"skin/folder.xml\" is not a regular file: Qv Discoria uses its default skin."},
        {u"", "The options name no skin: Qv Discoria uses its default skin."},
        {u"skin/sub/azure.xml",
         "The skin \"skin/sub/azure.xml\" is not in the program's skin folder: Qv Discoria uses its default skin."},
        {u"skin/../skin/azure.xml",
         "The skin \"skin/../skin/azure.xml\" is not in the program's skin folder: Qv "
         "Discoria uses its default skin."},
        {u"/etc/passwd",
         "The skin \"/etc/passwd\" is not in the program's skin folder: Qv Discoria uses its default "
         "skin."},
        {u"skin/azure.xml", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(Utf8FromWide(row.skinXmlPath));
        SkinSettings skin{};
        ASSERT_TRUE(WriteWideField(skin.skinXmlPath, row.skinXmlPath));
        // The library path names a file that is not in the folder, so a write to the field shows.
        // After a fallback it has to be the default skin's resource file; for the sound skin it
        // has to stay as it was, which also shows that this setting does not make a skin count as
        // damaged.
        ASSERT_TRUE(WriteWideField(skin.skinLibraryPath, u"skin/QvResGone.rcc"));
        const std::optional<std::string> note = UseDefaultSkinWhenDamaged(skin, program.folder());
        // A missing note is compared as "(none)", so a row fails both when an expected note is
        // absent and when a sound skin gives one.
        EXPECT_EQ(note.value_or("(none)"), row.note ? row.note : "(none)");
        EXPECT_EQ(ReadWideField(skin.skinXmlPath), row.note ? u"skin/azure.xml" : row.skinXmlPath);
        EXPECT_EQ(ReadWideField(skin.skinLibraryPath), row.note ? u"skin/QvRes.rcc" : u"skin/QvResGone.rcc");
    }

    // Without a usable skin in the folder the note says what is wrong and the window's
    // controls go plain; the settings stay.
    std::filesystem::remove(program / "skin/azure.xml");
    // What is left directly in the skin folder are files that do not read as skins and the folder
    // named folder.xml. The copy in skin/sub is still sound, but the expected note shows that the
    // search for another skin does not go down into subfolders.
    SkinSettings skin{};
    ASSERT_TRUE(WriteWideField(skin.skinXmlPath, u"skin/gone.xml"));
    EXPECT_EQ(UseDefaultSkinWhenDamaged(skin, program.folder()),
              "The skin \"skin/gone.xml\" is missing, and no other skin of the folder \"" + program.folder()
                  + "skin/\" can be read: Qv Discoria shows plain controls.");
    // With nothing to fall back to, the person's choice is not overwritten, so it can work again
    // once its file is back.
    EXPECT_EQ(ReadWideField(skin.skinXmlPath), u"skin/gone.xml");
}

// A torn write: the file keeps its length, and its last two thirds are zeros.
std::string TornBytes(const std::filesystem::path& path)
{
    std::string bytes = ReadBytes(path);
    // The division rounds down: of 10 bytes the first 3 stay and 7 become zeros. The length is
    // untouched, so a check of the file's size alone would not notice the damage.
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 3), bytes.end(), '\0');
    return bytes;
}

// The fallback tries every skin of the folder: the default first, then the others by
// file name; a skin that cannot give the window is never taken.
TEST(UseDefaultSkinWhenDamaged, FallsBackToAnySkinThatReads)
{
    // The folder holds azure, jade, noclose and zinc, and the default azure is tried first. In the
    // second row jade's and azure's resource files are torn; noclose comes next by name but shares
    // azure's resource file and has no close button, so zinc is taken. In the last row azure.xml
    // is torn together with its resource file, and the note names the skin file: the XML is judged
    // before the resource.
    const struct {
        const char* what;
        const char16_t* named;
        std::vector<const char*> torn; // files of the folder written torn
        std::vector<const char*> gone; // files of the folder removed
        const char* note; // the note, "<folder>" for the program folder
        const char16_t* taken; // the skin the settings name afterwards
    } rows[] = {
        {"the default skin's resource damaged, another skin sound",
         u"skin/azure.xml",
         {"skin/QvRes.rcc"},
         {},
         "The skin \"skin/azure.xml\" has a missing or damaged resource file \"skin/QvRes.rcc\": Qv Discoria uses "
         "the skin \"skin/jade.xml\".",
         u"skin/jade.xml"},
        {"the chosen and the default skin damaged, a third sound",
         u"skin/jade.xml",
         {"skin/QvResJade.rcc", "skin/QvRes.rcc"},
         {},
         "The skin \"skin/jade.xml\" has a missing or damaged resource file \"skin/QvResJade.rcc\": Qv Discoria uses "
         "the skin \"skin/zinc.xml\".",
         u"skin/zinc.xml"},
        {"the default skin file gone, another skin sound",
         u"skin/azure.xml",
         {},
         {"skin/azure.xml"},
         "The skin \"skin/azure.xml\" is missing: Qv Discoria uses the skin \"skin/jade.xml\".",
         u"skin/jade.xml"},
        {"a skin that leaves the close button out",
         u"skin/noclose.xml",
         {},
         {},
         "The skin \"skin/noclose.xml\" leaves the window without its close button: Qv Discoria uses its default "
         "skin.",
         u"skin/azure.xml"},
        {"no skin reads",
         u"skin/azure.xml",
         {"skin/QvRes.rcc", "skin/QvResJade.rcc", "skin/QvResZinc.rcc", "skin/azure.xml"},
         {},
         "The skin \"skin/azure.xml\" cannot be read as a skin, and no other skin of the folder \"<folder>skin/\" can "
         "be "
         "read: Qv Discoria shows plain controls.",
         u"skin/azure.xml"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row damages its folder, so each one starts from a new one.
        TemporaryFolder program;
        std::filesystem::create_directories(program / "skin");
        for (const char* file : {"skin/azure.xml", "skin/QvRes.rcc", "skin/jade.xml", "skin/QvResJade.rcc"})
            std::filesystem::copy_file(kProgramFolder + file, program / file);
        // A third skin on the jade skin's resource file, listed after it.
        std::string zinc = ReadBytes(program / "skin/jade.xml");
        // 18 is the length of the replaced name. The skin has to name its resource file in exactly
        // this form: if find came back with npos, replace would throw out_of_range.
        zinc.replace(zinc.find("skin/QvResJade.rcc"), 18, "skin/QvResZinc.rcc");
        WriteBytes(program / "skin/zinc.xml", zinc);
        // The same resource content under a name of its own, so that tearing QvResJade.rcc leaves
        // the zinc skin sound.
        std::filesystem::copy_file(kProgramFolder + "skin/QvResJade.rcc", program / "skin/QvResZinc.rcc");
        std::string noClose = ReadBytes(program / "skin/azure.xml");
        // The space after the name keeps a longer element name with the same beginning from
        // matching.
        const std::size_t close = noClose.find("<m_pBtnClose ");
        ASSERT_NE(close, std::string::npos);
        // Removes everything from the opening bracket through the next closing one: with the
        // element at 100 and its '>' at 160, that is 61 characters. This fits an element that
        // closes itself; one with a separate end tag would leave that tag behind and break the
        // XML.
        noClose.erase(close, noClose.find('>', close) + 1 - close);
        WriteBytes(program / "skin/noclose.xml", noClose);
        // The damage comes last, because the zinc and noclose skins above are made from jade.xml
        // and azure.xml, which have to be sound at that point; the last row tears azure.xml and
        // the third removes it.
        for (const char* file : row.torn) {
            // The torn content is complete in memory before the same file is written over.
            const std::string torn = TornBytes(program / file);
            WriteBytes(program / file, torn);
        }
        for (const char* file : row.gone)
            std::filesystem::remove(program / file);

        SkinSettings skin{};
        ASSERT_TRUE(WriteWideField(skin.skinXmlPath, row.named));
        std::string note = row.note;
        // The program folder differs from row to row and is known only now, so the table holds a
        // mark of 8 characters in its place. Notes without the mark are compared as they stand.
        if (const std::size_t at = note.find("<folder>"); at != std::string::npos)
            note.replace(at, 8, program.folder());
        EXPECT_EQ(UseDefaultSkinWhenDamaged(skin, program.folder()), note);
        // Where no skin can be taken, the expected name is the one the settings began with.
        EXPECT_EQ(ReadWideField(skin.skinXmlPath), row.taken);
    }
}

// The close button is judged where the layout puts it: the last element of its name, at
// least a pointer's aim inside the window, and no control over its centre, of the layout or
// one that no skin moves.
TEST(MainWindowSkinFault, ACloseButtonAPersonCannotReachMakesTheSkinDamaged)
{
    // An added close element comes after the skin's own and so is the one judged. The window is
    // 794 wide: an element at x 900 lies outside, and one at 791 shows 791 to 793, 3 pixels, too
    // few to aim at. In the row with two added elements the later one counts, and 768 + 20 = 788
    // is inside again. The last row covers the button with a name the layout does not know, which
    // places nothing and so hides nothing.
    const struct {
        const char* what;
        const char* added; // elements added at the end of the layout
        bool damaged;
    } rows[] = {
        {"a second close element off the window", R"(<m_pBtnClose x="900" y="2" width="20" height="18"/>)", true},
        {"a second close element 3 pixels inside", R"(<m_pBtnClose x="791" y="2" width="20" height="18"/>)", true},
        {"the video view laid over it", R"(<m_pPlayWnd x="700" y="0" width="94" height="40"/>)", true},
        {"the minimise button on it", R"(<m_pBtnMin x="766" y="2" width="20" height="18"/>)", true},
        {"a close element under the \"DVD menu\" box", R"(<m_pBtnClose x="540" y="488" width="20" height="18"/>)",
         true},
        {"a close element under a ratio radio", R"(<m_pBtnClose x="440" y="510" width="10" height="10"/>)", true},
        {"a close element under the label field", R"(<m_pBtnClose x="570" y="536" width="10" height="10"/>)", true},
        {"a close element beside the fixed controls", R"(<m_pBtnClose x="650" y="505" width="20" height="18"/>)",
         false},
        {"a second close element back in the window",
         R"(<m_pBtnClose x="900" y="2" width="20" height="18"/><m_pBtnClose x="768" y="2" width="20" height="18"/>)",
         false},
        {"an element the layout does not place over it", R"(<m_pBtnNothing x="760" y="0" width="34" height="30"/>)",
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TemporaryFolder program;
        fs::create_directories(program / "skin");
        fs::copy_file(kProgramFolder + "skin/QvRes.rcc", program / "skin/QvRes.rcc");
        // The shipped skin is the base, so a row's verdict comes from its added elements alone;
        // the rows expected to be sound would fail if the base itself had a fault.
        std::string skin = ReadBytes(kProgramFolder + "skin/azure.xml");
        const std::size_t end = skin.find("</maindlg>");
        // Without this check, an insert at npos would throw instead of naming the cause.
        ASSERT_NE(end, std::string::npos);
        skin.insert(end, row.added);
        WriteBytes(program / "skin/azure.xml", skin);
        // The fault is the bare sentence without an ending. The notes of UseDefaultSkinWhenDamaged
        // open with the same words and go on with what is used instead. A sound skin gives
        // nullopt, not an empty text.
        EXPECT_EQ(MainWindowSkinFault(program.folder(), "skin/azure.xml"),
                  row.damaged ? std::optional<std::string>(
                      "The skin \"skin/azure.xml\" leaves the window without its close button")
                              : std::nullopt);
    }
}

TEST(ReadMainWindowTexts, TheFirstEnabledLanguageGivesItsTextsAndEnglishTheRest)
{
    TemporaryFolder folder;
    // The first language is switched off and has to be passed over although it words step1. The
    // second is the one used. The third is enabled too, but comes later, so it is not consulted
    // even for step2, which the chosen language lacks.
    WriteBytes(folder / "lg.xml",
               "<languages><Off enable=\"0\"><dlg_qvdiscoria><step1>off</step1></dlg_qvdiscoria></Off>"
               "<First enable=\"1\"><dlg_qvdiscoria><step1>first</step1><duration>Length</duration>"
               "<list><duration>Time</duration></list><option></option><videofiles></videofiles>"
               "<menu_main><add>Add</add></menu_main><unknown>x</unknown></dlg_qvdiscoria></First>"
               "<Second enable=\"1\"><dlg_qvdiscoria><step1>second</step1><step2>second</step2>"
               "</dlg_qvdiscoria></Second></languages>");
    const MainWindowTexts texts = ReadMainWindowTexts((folder / "lg.xml").string());
    EXPECT_EQ(texts.value("step1"), "first");
    // The gap is filled with the built-in English, not with the "second" of the next enabled
    // language.
    EXPECT_EQ(texts.value("step2"), "Step 2: Choose what to make");
    EXPECT_EQ(texts.value("duration"), "Length");
    // A nested element has its own key, made of the path with a slash, so this "Time" and the
    // "Length" of the outer duration do not overwrite each other.
    EXPECT_EQ(texts.value("list/duration"), "Time");
    // An empty key keeps the English, except the file dialog's, which it empties.
    EXPECT_EQ(texts.value("option"), "Options");
    EXPECT_EQ(texts.value("videofiles"), "");
    // The element is in the file, yet it is not kept: the file cannot add keys to those the
    // window's reader takes. The same holds for the made-up name below.
    EXPECT_FALSE(texts.has("menu_main/add"));
    EXPECT_FALSE(texts.has("unknown"));
}

// Whatever the file is, every key the window uses has its words.
TEST(ReadMainWindowTexts, ALanguageFileThatCannotBeUsedGivesTheEnglish)
{
    TemporaryFolder folder;
    const fs::path path = folder / "lg.xml";
    // Each row puts its own kind of thing at the one path. The pipe is there because opening a
    // pipe for reading waits until a writer comes, so a reader that simply opened whatever it
    // finds would hang at this row.
    const struct {
        const char* what;
        // Returns nothing, as the assertion in the pipe's row needs: a failing ASSERT leaves its
        // function with a plain return, so it ends this call and not the test.
        std::function<void()> make;
    } rows[] = {
        {"missing", [] {}},
        {"random bytes", [&] { WriteBytes(path, RandomBytes(4096, 7)); }},
        {"cut", [&] { WriteBytes(path, ReadBytes(LanguageFilePath(kProgramFolder)).substr(0, 20000)); }},
        {"empty", [&] { WriteBytes(path, ""); }},
        {"300 000 levels deep",
         [&] {
             // The elements are never closed, so the text is malformed as well as deep. A reader
             // that calls itself for each level could use up the stack before it came to the
             // missing end tags.
             std::string nested = "<languages><English enable=\"1\"><dlg_qvdiscoria>";
             for (int level = 0; level < 300000; ++level)
                 nested += "<list>";
             WriteBytes(path, nested);
         }},
        {"UTF-16", [&] { WriteBytes(path, Utf16Le(ReadBytes(LanguageFilePath(kProgramFolder)))); }},
        {"far too large",
         [&] {
             WriteBytes(path, "<languages>");
             // Growing the file to one byte past the limit fills it with zeros without the test
             // having to build or write that much text.
             fs::resize_file(path, kMaxXmlFileBytes + 1);
         }},
        {"a folder", [&] { fs::create_directory(path); }},
        {"a named pipe", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
        {"no language enabled", [&] { WriteBytes(path, "<languages><English enable=\"0\"/></languages>"); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Clears whatever the row before left, be it a file, a folder or a pipe. create_directory
        // and mkfifo need the name free, and the "missing" row needs nothing there at all. A path
        // that does not exist is no error here.
        fs::remove_all(path);
        row.make();
        const MainWindowTexts texts = ReadMainWindowTexts(path.string());
        for (const std::string& key : MainWindowTextKeys())
            EXPECT_FALSE(texts.value(key).isEmpty()) << key;
        // A fixed wording, since the loop above would be content with words in any language.
        EXPECT_EQ(texts.value("messagetips/replaceimage"), "\"%1\" already exists. Do you want to replace it?");
    }
}

TEST(ReadMainWindowTexts, EveryLanguageOfTheShippedFileWordsEveryKey)
{
    TemporaryFolder folder;
    const std::string shipped = ReadBytes(LanguageFilePath(kProgramFolder));
    // Each language in turn becomes the first enabled one.
    for (const char* language : {"English", "Deutsch"}) {
        std::string bytes = shipped;
        // All languages are switched off first, so that one standing earlier in the file cannot
        // win over the one under test. Both texts are 10 characters long, so nothing shifts, and
        // since the new text does not match the search, the loop ends.
        for (std::string::size_type at = 0; (at = bytes.find("enable=\"1\"", at)) != std::string::npos;)
            bytes.replace(at, 10, "enable=\"0\"");
        const std::string tag = std::string("<") + language + " enable=\"0\"";
        const std::string::size_type at = bytes.find(tag);
        // The search relies on enable being the first attribute after the language's name; the
        // check makes a change of that form show up here.
        ASSERT_NE(at, std::string::npos) << language;
        // The tag ends in 0 and a quote, so its last but one character is the digit: "<English
        // enable="0"" has 19 characters, and offset 17 is the 0 that becomes 1.
        bytes.replace(at + tag.size() - 2, 1, "1");
        WriteBytes(folder / "lg.xml", bytes);
        const MainWindowTexts texts = ReadMainWindowTexts((folder / "lg.xml").string());
        for (const std::string& key : MainWindowTextKeys())
            EXPECT_FALSE(texts.value(key).isEmpty()) << language << " " << key;
    }
}

} // namespace
