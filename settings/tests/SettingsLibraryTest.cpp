// Drives the five dialogs of the built "QvSettings.so" as the main program calls them: the
// library is loaded from a private program folder for each call, and each dialog is found
// as the active modal window and answered by the names of its controls.
#include "common/SettingsLibrary.h"
#include "common/OptionsRecord.h"
#include "platform/KeyStore.h"
#include "platform/Library.h"
#include "platform/WideText.h"
#include "platform/XmlFile.h"
#include "tests/support/DvdEncodingRecord.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/QtTestEnvironment.h"
#include "tests/support/ToolRun.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace fs = std::filesystem;

// The library brings no application of its own: without one its entry points just answer 2, as the
// last test shows. This program therefore has to hold the QApplication in which the dialogs run.
static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QApplication>);

namespace {

const std::string kFfdshowKey = "HKEY_CURRENT_USER\\Software\\GNU\\ffdshow\\default";
// Ends in a separator, so an extension with its dot is simply appended: ".mov" gives the key
// "...\Extensions\.mov".
const std::string kExtensionsKey = "HKEY_CLASSES_ROOT\\Media Type\\Extensions\\";

// Finds a control of the shown dialog by its name; fails the test when it is missing.
template <typename Control = QWidget> Control* Find(QWidget& dialog, const QString& name)
{
    // A missing control fails the test without stopping it, and null is returned. Click checks for
    // that; a caller that uses the result directly relies on the control being there.
    Control* control = dialog.findChild<Control*>(name);
    EXPECT_NE(control, nullptr) << name.toStdString();
    return control;
}

void Click(QWidget& dialog, const char* name)
{
    // The press goes through the mouse as a user's would, so a disabled button does not react.
    if (auto* button = Find<QAbstractButton>(dialog, QString::fromUtf8(name)))
        QTest::mouseClick(button, Qt::LeftButton);
}

// The editors of the property lists are named by their ids.
QString EditorName(int id)
{
    // Combo boxes have the id 1024 + row and check boxes 1280 + row: the combo box of row 3 is
    // "1027", the check box of row 2 is "1282".
    return QString::number(id);
}

void SaveScreenshot(QWidget& dialog, const std::string& name)
{
    // Draws the widget itself into a picture beside the test program. The result of saving is not
    // looked at, so a picture that cannot be written fails no test.
    dialog.grab().save(QString::fromStdString(TestProgramFolder() + name));
}

// Answers the message dialog that the next action opens, keeping its text.
void AnswerNextMessage(QString* text)
{
    // Queued now and run by the message dialog's own event loop, as the click that opens it does
    // not return before it is answered. Call this directly before that click: any event loop that
    // runs in between would fire it too early. The text must live until then.
    QTimer::singleShot(0, [text] {
        QWidget* message = QApplication::activeModalWidget();
        ASSERT_TRUE(message && message->objectName() == "CMessageDlg");
        *text = message->findChild<QPlainTextEdit*>()->toPlainText();
        // Closes the message and lets the click that opened it return.
        Click(*message, "m_pBtnOK");
    });
}

std::vector<char> Bytes(const void* record, std::size_t size)
{
    // Copies the object's memory as it lies, padding included, so a comparison also notices bytes
    // that belong to no named field.
    const char* bytes = static_cast<const char*>(record);
    return {bytes, bytes + size};
}

// Whether every changed byte lies in one of the fields.
bool OnlyFieldsChanged(const std::vector<char>& before, const std::vector<char>& after,
                       const std::vector<std::pair<std::size_t, std::size_t>>& fields)
{
    // Both vectors must be of one length, as two copies of the same record are; the index runs
    // over the first and is used for the second.
    for (std::size_t at = 0; at < before.size(); ++at) {
        if (before[at] == after[at])
            continue;
        // A field given as offset 100 and size 4 covers bytes 100 to 103. A changed byte outside
        // all the fields decides the answer at once.
        bool inField = false;
        for (const auto& [offset, size] : fields)
            inField = inField || (at >= offset && at < offset + size);
        if (!inField)
            return false;
    }
    return true;
}

class SettingsLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A copy of its own, not a link: the loader keeps a library loaded under the
        // path it first came from, and each test has a folder of its own.
        const fs::path library = m_folder.path() / SettingsLibraryFileName;
        // The existing entry has to go first, because copy_file fails when its target exists.
        fs::remove(library);
        fs::copy_file(fs::path(BuildProgramFolder()) / SettingsLibraryFileName, library);
        // The defaults depend on the folder, for example the temporary folder "temp/" below it.
        m_record = DefaultOptionsRecord(m_folder.folder());
        useSkin("skin/azure.xml");
        // The main program writes the ffdshow values at every start.
        KeyStore store(m_folder.folder());
        // These are also the values that OK of the advanced settings writes for the unchanged
        // record, which lets a test expect the key store to stay the same byte for byte.
        for (const auto& [name, value] : {std::pair<const char*, std::uint32_t>{"isResize", 1},
                                          {"resizeAscpect", 0},
                                          {"resizeDx", 720},
                                          {"resizeDy", 480},
                                          {"flip", 0}})
            ASSERT_TRUE(store.writeDword(kFfdshowKey, name, value));
    }

    // The skin of a description file of the program folder, as the main program keeps it.
    void useSkin(const std::string& xmlPath)
    {
        // Reads the description independently of the skin dialog, so the dialog's result can be
        // compared with it.
        TiXmlDocument document;
        ASSERT_TRUE(LoadXmlFile(m_folder.folder() + xmlPath, document));
        const TiXmlElement* root = document.RootElement();
        SkinSettings& skin = m_record.skinSettings;
        WriteWideField(skin.skinLibraryPath, WideFromUtf8(ElementText(root->FirstChildElement("skindllpath"))));
        WriteWideField(skin.skinXmlPath, WideFromUtf8(xmlPath));
        int colour = 0;
        // The comma makes the query run first and the assignment take what it found.
        root->QueryIntAttribute("subdlgbkcolor", &colour), skin.backgroundColor = std::uint32_t(colour);
        root->QueryIntAttribute("subdlgedgecolor", &colour), skin.edgeColor = std::uint32_t(colour);
        root->QueryIntAttribute("textcolor", &colour), skin.textColor = std::uint32_t(colour);
    }

    // Loads the library for one call of the entry point, as the main program does; act
    // answers the dialog once it shows.
    template <typename Function, typename... Arguments>
    int call(const char* entryPoint, const std::function<void(QWidget&)>& act, Arguments... arguments)
    {
        std::string error;
        // Held until this method returns, and so for the whole time the dialog runs: the
        // function's address is good only while the library stays loaded.
        std::unique_ptr<LoadedLibrary> library = LoadedLibrary::Open(m_folder.program(SettingsLibraryFileName), &error);
        EXPECT_TRUE(library) << error;
        const auto function = library ? library->function<Function>(entryPoint, &error) : nullptr;
        EXPECT_NE(function, nullptr) << error;
        // 0 is neither the 1 of OK nor the 2 of a cancel, so a failed load cannot pass for an
        // answer.
        if (!function)
            return 0;
        // Runs in the event loop of the dialog that the call below opens. Capturing act by
        // reference is enough, because that call returns only after the dialog has closed.
        QTimer::singleShot(0, [&act] {
            // The dialog is created inside the library and no pointer to it comes out, so it is
            // found as the active modal window.
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
            act(*dialog);
        });
        // The arguments are pointers to the fixture's records, copied as pointers, so what a
        // dialog stores shows up in m_record and m_encoding.
        return function(arguments...);
    }

    int options(const std::function<void(QWidget&)>& act)
    {
        return call<ShowOptionsDlgFunction>("ShowOptionsDlg", act, &m_record.generalOptions, &m_record.skinSettings);
    }
    int language(const std::function<void(QWidget&)>& act)
    {
        return call<ShowLanguageDlgFunction>("ShowLanguageDlg", act, &m_record.skinSettings);
    }
    int skin(const std::function<void(QWidget&)>& act)
    {
        return call<ShowSkinDlgFunction>("ShowSkinDlg", act, &m_record.skinSettings);
    }
    int shutDown(const std::function<void(QWidget&)>& act)
    {
        return call<ShowShutDownDlgFunction>("ShowShutDownDlg", act, &m_record.skinSettings);
    }
    int advanced(const std::function<void(QWidget&)>& act)
    {
        return call<ShowAdvSettingDlgFunction>("ShowAdvSettingDlg", act, &m_record.skinSettings, &m_encoding);
    }

    // Takes the whole record, general options and skin together, so that a dialog writing into the
    // other one's part is noticed.
    std::vector<char> optionsBytes() const { return Bytes(&m_record, sizeof m_record); }
    std::vector<char> encodingBytes() const { return Bytes(&m_encoding, sizeof m_encoding); }
    std::string keyStoreBytes() const { return ReadBytes(m_folder.path() / KeyStore::FileName); }
    std::string languageBytes() const { return ReadBytes(m_folder.path() / "language" / "lg.xml"); }

    PrivateProgramFolder m_folder;
    OptionsRecord m_record{};
    // A test that needs other values changes the record before it opens the dialog.
    EncodingRecord m_encoding = DvdNtsc();

private:
    // A record as the main program keeps it for a DVD for NTSC; no row needs to repair it.
    static EncodingRecord DvdNtsc()
    {
        EncodingRecord record = DvdEncodingRecord(TvSystem::Ntsc);
        record.rateControl = RateControl::Constant;
        record.aspect = DisplayAspect::Ratio16x9;
        return record;
    }
};

TEST_F(SettingsLibrary, ExportsOnlyItsFiveEntryPoints)
{
    const ToolRun symbols
        = RunTool("/usr/bin/nm", {"-D", "--defined-only", m_folder.program(SettingsLibraryFileName)}, ToolText::Output);
    ASSERT_TRUE(symbols.succeeded) << symbols.output;
    // A line such as "0000000000001234 T ShowSkinDlg" matches and gives its last word.
    std::vector<std::string> names;
    // Local symbols (a lower-case type; the linker may keep a template's type information so)
    // bind to nothing outside; u, v and w are global and weak ones.
    const std::regex line(R"(^\S+ [A-Zuvw] (\S+)$)");
    std::istringstream lines(symbols.output);
    for (std::string text; std::getline(lines, text);) {
        std::smatch match;
        if (std::regex_match(text, match, line))
            names.push_back(match[1]);
    }
    // Sorted to match the list below, which is in alphabetical order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"ShowAdvSettingDlg", "ShowLanguageDlg", "ShowOptionsDlg", "ShowShutDownDlg",
                                        "ShowSkinDlg"}));
}

TEST_F(SettingsLibrary, EveryDialogAnswersItsButtonsAndKeysAndCancelChangesNothing)
{
    struct Dialog {
        const char* name;
        std::function<int(const std::function<void(QWidget&)>&)> show;
        // The answer differs between dialogs: language and skin report 2 when the choice is the
        // one already in force, as a cancel does.
        int okResult; // OK without a change
    };
    const Dialog dialogs[] = {
        {"COptionsDlg", [this](const auto& act) { return options(act); }, 1},
        // The enabled language and the current skin chosen again change nothing.
        {"CLanguageDlg", [this](const auto& act) { return language(act); }, 2},
        {"CSkinDlg", [this](const auto& act) { return skin(act); }, 2},
        {"CShutDownDlg", [this](const auto& act) { return shutDown(act); }, 1},
        {"CAdvancedSettingsDlg", [this](const auto& act) { return advanced(act); }, 1},
    };
    // Return has to act like the OK button, and Escape like Cancel and the close box.
    const struct {
        const char* action; // a button's name, or a key
        bool ok;
    } actions[]
        = {{"m_pBtnOK", true}, {"Return", true}, {"m_pBtnCancel", false}, {"m_pBtnClose", false}, {"Escape", false}};
    for (const Dialog& dialog : dialogs) {
        for (const auto& action : actions) {
            SCOPED_TRACE(std::string(dialog.name) + " " + action.action);
            // Taken anew for each of the 25 combinations, so a change is reported under the dialog
            // and action that made it.
            const std::vector<char> options = optionsBytes();
            const std::vector<char> encoding = encodingBytes();
            const std::string keyStore = keyStoreBytes();
            const std::string languageFile = languageBytes();
            const int result = dialog.show([&](QWidget& shown) {
                // The object name shows that the entry point opened its own dialog and not
                // another.
                EXPECT_EQ(shown.objectName(), dialog.name);
                EXPECT_FALSE(shown.windowTitle().isEmpty());
                // Built as a std::string so that the characters are compared and not the addresses
                // of two literals.
                if (action.action == std::string("m_pBtnOK"))
                    SaveScreenshot(shown, std::string("settings_") + dialog.name + ".png");
                if (action.action == std::string("Return"))
                    QTest::keyClick(&shown, Qt::Key_Return);
                else if (action.action == std::string("Escape"))
                    QTest::keyClick(&shown, Qt::Key_Escape);
                else
                    Click(shown, action.action);
            });
            // However a dialog is cancelled, the answer is 2; okResult matters only for the OK
            // button and Return.
            EXPECT_EQ(result, action.ok ? dialog.okResult : 2);
            EXPECT_EQ(optionsBytes(), options);
            EXPECT_EQ(encodingBytes(), encoding);
            EXPECT_EQ(languageBytes(), languageFile);
            // Only OK of the advanced settings writes the ffdshow values, and writes what was there.
            EXPECT_EQ(keyStoreBytes(), keyStore);
        }
    }
}

TEST_F(SettingsLibrary, OptionsWorkerCountOutsideOneToFiveShowsOneAndIsOneEvenAfterCancel)
{
    // One value below the range and one above it.
    for (const std::int32_t stored : {0, 9}) {
        SCOPED_TRACE(stored);
        m_record.generalOptions.workerCount = stored;
        std::vector<char> expected = optionsBytes();
        const std::int32_t one = 1;
        // The offset is one within GeneralOptions but is applied to the bytes of the whole record,
        // which works because the general options come first in it.
        std::memcpy(expected.data() + offsetof(GeneralOptions, workerCount), &one, sizeof one);
        const int result = options([](QWidget& dialog) {
            EXPECT_EQ(Find<QComboBox>(dialog, EditorName(1024 + 4))->currentText(), "1");
            Click(dialog, "m_pBtnCancel");
        });
        // Cancel is answered, yet the record now holds 1: the stored count is repaired without OK.
        EXPECT_EQ(result, 2);
        EXPECT_EQ(optionsBytes(), expected);
    }
}

TEST_F(SettingsLibrary, OptionsOkStoresTheRowsAndCreatesATypedFolderWithItsSeparator)
{
    const std::vector<char> before = optionsBytes();
    const fs::path typed = m_folder.path() / "my temp";
    const QString shownFolder = QString::fromStdString(m_folder.folder() + "temp/");
    const int result = options([&typed, &shownFolder](QWidget& dialog) {
        EXPECT_EQ(Find<QComboBox>(dialog, EditorName(1024 + 3))->currentText(), shownFolder);
        // The rows that are check boxes. Each is clicked once, and the five flags are expected to
        // be 1 afterwards.
        for (const int row : {0, 1, 2, 5, 6})
            QTest::mouseClick(Find<QCheckBox>(dialog, EditorName(1280 + row)), Qt::LeftButton);
        auto* threads = Find<QComboBox>(dialog, EditorName(1024 + 4));
        threads->setFocus();
        // Two steps up the list end on 2, the count checked below.
        QTest::keyClick(threads, Qt::Key_Up);
        QTest::keyClick(threads, Qt::Key_Up);
        QLineEdit* folder = Find<QComboBox>(dialog, EditorName(1024 + 3))->lineEdit();
        // Selects the folder shown so that typing replaces it and is not added to it.
        folder->selectAll();
        QTest::keyClicks(folder, QString::fromStdString(typed.string()));
        Click(dialog, "m_pBtnOK");
    });
    EXPECT_EQ(result, 1);
    const GeneralOptions& stored = m_record.generalOptions;
    // The path was typed without a closing separator and is stored with one.
    EXPECT_EQ(ReadWideField(stored.tempFolder), WideFromUtf8(typed.string() + "/"));
    EXPECT_TRUE(fs::is_directory(typed));
    EXPECT_EQ(stored.showTips, 1);
    EXPECT_EQ(stored.shutdownWhenFinished, 1);
    EXPECT_EQ(stored.autoCheckVersion, 1);
    EXPECT_EQ(stored.ejectAfterBurn, 1);
    EXPECT_EQ(stored.convertStdMpeg, 1);
    EXPECT_EQ(stored.workerCount, 2);
    // The five flags lie next to each other, so one range of 5 bytes from convertStdMpeg on covers
    // them. A byte changed outside these three ranges fails the test.
    EXPECT_TRUE(OnlyFieldsChanged(before, optionsBytes(),
                                  {{offsetof(GeneralOptions, tempFolder), sizeof stored.tempFolder},
                                   {offsetof(GeneralOptions, convertStdMpeg), 5},
                                   {offsetof(GeneralOptions, workerCount), sizeof stored.workerCount}}));
}

TEST_F(SettingsLibrary, OptionsTempFolderThatCannotServeShowsAMessageAndChangesNothing)
{
    // The rows are a folder whose parent is missing, an empty text, and the home folder, which
    // exists but is refused with a message of its own.
    const struct {
        std::string text;
        const char* message;
    } rows[] = {
        {m_folder.folder() + "missing/temp", "Error:Create temp folder failed!"},
        {"", "Error:Create temp folder failed!"},
        {std::getenv("HOME"), "Error:This folder cannot be the temp folder: every file in it is deleted at exit!"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const std::vector<char> before = optionsBytes();
        QString message;
        const int result = options([&](QWidget& dialog) {
            QLineEdit* folder = Find<QComboBox>(dialog, EditorName(1024 + 3))->lineEdit();
            folder->selectAll();
            // Deletes the old text explicitly: in the row with the empty text no key is typed, and
            // the selection alone would leave the folder in place.
            QTest::keyClick(folder, Qt::Key_Delete);
            QTest::keyClicks(folder, QString::fromStdString(row.text));
            // Has to come right before the click, which opens the message and waits for its
            // answer.
            AnswerNextMessage(&message);
            Click(dialog, "m_pBtnOK");
            // The dialog stays open.
            EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
            Click(dialog, "m_pBtnCancel");
        });
        EXPECT_EQ(result, 2);
        EXPECT_EQ(message, row.message);
        EXPECT_EQ(optionsBytes(), before);
        // The attempt must not have created the missing parent either.
        EXPECT_FALSE(fs::exists(m_folder.path() / "missing"));
    }
}

TEST_F(SettingsLibrary, OptionsFilterButtonsRunTheFilterSetupToolAndWaitForIt)
{
    KeyStore store(m_folder.folder());
    // The folder set here is expected back, with a separator added, in the value that the tool
    // writes for ffdshow.
    ASSERT_TRUE(store.writeString("HKEY_LOCAL_MACHINE\\SOFTWARE\\Qvsoft", "depth", "/opt/qv/components"));
    const std::vector<char> before = optionsBytes();
    // The same store object is read throughout, although a separate program does the writing; each
    // read has to see what that program has written by then.
    const int result = options([&store](QWidget& dialog) {
        Click(dialog, "m_pBtnRepairFilters");
        // The click returns once the tool has ended.
        EXPECT_EQ(store.readString("HKEY_LOCAL_MACHINE\\SOFTWARE\\GNU\\ffdshow", "pth"), "/opt/qv/components/");
        EXPECT_FALSE(store.readString(kExtensionsKey + ".mov", "Source Filter"));
        // The first button left the extensions alone, as just checked; this one registers a source
        // filter for each of those listed below.
        Click(dialog, "m_pBtnForceFilters");
        for (const char* extension :
             {".mov", ".mp4", ".mpg", ".vob", ".ts", ".mts", ".m2ts", ".flv", ".f4v", ".m4v", ".ogg"})
            EXPECT_TRUE(store.readString(kExtensionsKey + extension, "Source Filter")) << extension;
        EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
        Click(dialog, "m_pBtnCancel");
    });
    EXPECT_EQ(result, 2);
    // The buttons work on the key store, not on the options record.
    EXPECT_EQ(optionsBytes(), before);
}

TEST_F(SettingsLibrary, AdvancedOkWithBothFfdshowRowsTickedWritesTheFiveValues)
{
    // The fixture's values are deleted, so each value found below was written by OK, and both
    // check boxes are clicked from their state without stored values.
    ASSERT_TRUE(KeyStore(m_folder.folder()).deleteKey(kFfdshowKey));
    const EncodingRecord before = m_encoding;
    const int result = advanced([](QWidget& dialog) {
        for (const int row : {2, 3})
            QTest::mouseClick(Find<QCheckBox>(dialog, EditorName(1280 + row)), Qt::LeftButton);
        Click(dialog, "m_pBtnOK");
    });
    EXPECT_EQ(result, 1);
    KeyStore store(m_folder.folder());
    // The size is 720 by 480, and "flip" is 1 where the fixture had written 0.
    const std::pair<const char*, std::uint32_t> values[]
        = {{"isResize", 1}, {"resizeAscpect", 0}, {"resizeDx", 720}, {"resizeDy", 480}, {"flip", 1}};
    for (const auto& [name, value] : values)
        EXPECT_EQ(store.readDword(kFfdshowKey, name), value) << name;
    // These two rows belong to the key store, and the encoding record must keep each of its bytes.
    EXPECT_EQ(std::memcmp(&m_encoding, &before, sizeof before), 0);
}

// A skin whose resource file is missing leaves out the pictures only: the rows are there,
// and OK stores what they hold.
TEST_F(SettingsLibrary, AdvancedWithoutTheSkinsResourceFileHasItsRowsAndOkStoresThem)
{
    // The description file stays as it was and only the resource path leads nowhere, so the
    // pictures are the one thing that cannot be found.
    WriteWideField(m_record.skinSettings.skinLibraryPath, u"skin/missing.rcc");
    ASSERT_TRUE(KeyStore(m_folder.folder()).deleteKey(kFfdshowKey));
    const EncodingRecord before = m_encoding;
    const int result = advanced([](QWidget& dialog) {
        for (const int row : {2, 3})
            QTest::mouseClick(Find<QCheckBox>(dialog, EditorName(1280 + row)), Qt::LeftButton);
        Click(dialog, "m_pBtnOK");
    });
    EXPECT_EQ(result, 1);
    KeyStore store(m_folder.folder());
    // One value from each of the two ticked rows shows that OK still stored them.
    EXPECT_EQ(store.readDword(kFfdshowKey, "isResize"), 1u);
    EXPECT_EQ(store.readDword(kFfdshowKey, "flip"), 1u);
    EXPECT_EQ(std::memcmp(&m_encoding, &before, sizeof before), 0);
}

// The language file with its "enable" attributes taken out.
std::string WithoutEnable(const std::string& text)
{
    // The space before the attribute goes with it, so an element with the attribute and one
    // without it compare equal.
    return std::regex_replace(text, std::regex(R"( enable="[0-9]+")"), "");
}

TEST_F(SettingsLibrary, LanguageOfAnotherNameIsEnabledAndOnlyEnableChanges)
{
    const std::string before = languageBytes();
    const int result = language([](QWidget& dialog) {
        auto* list = Find<QComboBox>(dialog, QStringLiteral("languageList"));
        EXPECT_EQ(list->currentText(), "English");
        list->setFocus();
        // The key moves the choice from "English" to the next entry, without opening the list.
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(list->currentText(), "Deutsch");
        Click(dialog, "m_pBtnOK");
    });
    EXPECT_EQ(result, 1);
    const std::string after = languageBytes();
    // Apart from the attributes the file must be the same text, its spacing included, so saving
    // may not reformat it.
    EXPECT_EQ(WithoutEnable(after), WithoutEnable(before));
    EXPECT_NE(after.find(R"(<Deutsch enable="1">)"), std::string::npos);
    EXPECT_NE(after.find(R"(<English enable="0">)"), std::string::npos);

    // The next calls show the dialogs in the new language.
    language([](QWidget& dialog) {
        // The library has been loaded anew for this call and reads the language from the file just
        // saved.
        EXPECT_EQ(dialog.windowTitle(), "Sprache");
        EXPECT_EQ(Find<QLabel>(dialog, QStringLiteral("labelText"))->text(), "Sprache von Qv Discoria wählen:");
        SaveScreenshot(dialog, "settings_CLanguageDlg_deutsch.png");
        Click(dialog, "m_pBtnCancel");
    });
    const auto screenshot = [](const char* name) {
        // The name is captured as a pointer, which holds because the callers pass string literals.
        return [name](QWidget& dialog) {
            SaveScreenshot(dialog, name);
            Click(dialog, "m_pBtnCancel");
        };
    };
    // These calls only take pictures of the dialogs in German and check no answer.
    options(screenshot("settings_COptionsDlg_deutsch.png"));
    advanced(screenshot("settings_CAdvancedSettingsDlg_deutsch.png"));
    shutDown(screenshot("settings_CShutDownDlg_deutsch.png"));
}

TEST_F(SettingsLibrary, LanguageThatCannotBeSavedCancels)
{
    const std::string before = languageBytes();
    const int result = language([](QWidget& dialog) {
        auto* list = Find<QComboBox>(dialog, QStringLiteral("languageList"));
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        // A file size limit makes the save fall short, even for root.
        std::signal(SIGXFSZ, SIG_IGN);
        // The signal is ignored first because its default action ends the process; ignored, the
        // write past the limit fails with an error that the save can report.
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        // Keeps the old limits for the way back. Only the soft limit is lowered, and a process may
        // raise that again up to its hard limit without special rights.
        const rlimit before = limit;
        limit.rlim_cur = 0;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        Click(dialog, "m_pBtnOK");
        // Restored straight after the click, since this program has files of its own to write once
        // the test goes on.
        setrlimit(RLIMIT_FSIZE, &before);
    });
    EXPECT_EQ(result, 2);
    // The failed save must leave the old file whole, neither cut short nor empty.
    EXPECT_EQ(languageBytes(), before);
}

TEST_F(SettingsLibrary, SkinWithTheSameLibraryInAnotherCaseCancelsAndAnotherSkinIsWritten)
{
    // Has the resource path of the current skin in other letters, and a colour that must not reach
    // the record.
    WriteBytes(m_folder.path() / "skin" / "azure copy.xml",
               R"(<skin subdlgbkcolor="255"><name>Azure copy</name><lib>SKIN/qvres.RCC</lib></skin>)");
    const auto choose = [this](const char* name) {
        return skin([name](QWidget& dialog) {
            auto* list = Find<QComboBox>(dialog, QStringLiteral("skinList"));
            // Also checks that the first choice changed nothing: at the second opening the current
            // skin is still "Azure".
            EXPECT_EQ(list->currentText(), "Azure");
            list->setCurrentIndex(list->findText(QString::fromUtf8(name)));
            Click(dialog, "m_pBtnOK");
        });
    };
    const std::vector<char> before = optionsBytes();
    // The other name and description do not count. The resource library is the same apart from
    // case, so OK answers as a cancel.
    EXPECT_EQ(choose("Azure copy"), 2);
    EXPECT_EQ(optionsBytes(), before);

    EXPECT_EQ(choose("Jade"), 1);
    const std::vector<char> after = optionsBytes();
    const SkinSettings& written = m_record.skinSettings;
    EXPECT_EQ(ReadWideField(written.skinLibraryPath), u"skin/QvResJade.rcc");
    EXPECT_EQ(ReadWideField(written.skinXmlPath), u"skin/jade.xml");
    const std::size_t skinStart = offsetof(OptionsRecord, skinSettings);
    // Here the offsets need the start of the skin settings added. Each path field takes 520 bytes,
    // and the last range covers the three colours of 4 bytes each from backgroundColor on.
    EXPECT_TRUE(OnlyFieldsChanged(before, after,
                                  {{skinStart + offsetof(SkinSettings, skinLibraryPath), 520},
                                   {skinStart + offsetof(SkinSettings, skinXmlPath), 520},
                                   {skinStart + offsetof(SkinSettings, backgroundColor), 12}}));
    // Keeps what the dialog wrote, then lets the fixture fill m_record from the same description
    // file; equal bytes mean that both readings agree, colours included.
    OptionsRecord jade = m_record;
    useSkin("skin/jade.xml");
    EXPECT_EQ(optionsBytes(), Bytes(&jade, sizeof jade));
}

TEST_F(SettingsLibrary, ShutDownStartsAtFifteenAndShutsNothingDown)
{
    // Copied, not linked: the program writes beside its resolved path, and a link would put its
    // file into another folder.
    fs::copy_file(TestProgramFolder() + "QvFakePowerOff", m_folder.path() / "QvFakePowerOff");
    ASSERT_TRUE(KeyStore(m_folder.folder())
                    .writeString("HKEY_CURRENT_USER\\Software\\Qvsoft\\QvDiscoria", "PowerOffProgram",
                                 m_folder.program("QvFakePowerOff")));
    // Opened twice to show that an answered countdown leaves nothing behind for the next one.
    for (int opening = 0; opening < 2; ++opening) {
        const int result = shutDown([](QWidget& dialog) {
            EXPECT_EQ(Find<QLabel>(dialog, QStringLiteral("timeText"))->text(),
                      "The computer will shut down in 15 seconds.");
            // Answers long before the countdown has run out.
            Click(dialog, "m_pBtnOK");
        });
        EXPECT_EQ(result, 1);
    }
    EXPECT_FALSE(fs::exists(m_folder.path() / "poweroff-arguments.txt"));
}

TEST_F(SettingsLibrary, WithoutAnApplicationEveryEntryPointCancelsWithoutAWindow)
{
    // The host opens the library that lies beside itself, so it has to be in the folder that holds
    // the copy.
    fs::copy_file(TestProgramFolder() + "QvSettingsHostWithoutApplication",
                  m_folder.path() / "QvSettingsHostWithoutApplication");
    // Run as a process of its own, because this one already has an application.
    const ToolRun run = RunTool(m_folder.program("QvSettingsHostWithoutApplication"), {}, ToolText::Output);
    EXPECT_TRUE(run.succeeded);
    // One 2, the answer of a cancel, for each of the five entry points. The line is printed only
    // after the last of them has returned.
    EXPECT_EQ(run.output, "2 2 2 2 2\n");
}

} // namespace
