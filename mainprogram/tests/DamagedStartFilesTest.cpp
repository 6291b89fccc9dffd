// Damaged files that QvDiscoria reads at start never keep it from starting: a damaged key
// store through the real program, a damaged skin and numbers beyond their fields through
// the window's start-up.
#include "common/SettingsRecordFiles.h"
#include "controls/SkinGlobals.h"
#include "mainprogram/commands/CEverydayTipDlg.h"
#include "mainprogram/startup/StartFileNotes.h"
#include "mainprogram/tests/MainWindowFixture.h"
#include "platform/KeyStore.h"
#include "platform/Process.h"
#include "platform/SideTasks.h"
#include "platform/WideText.h"
#include "tests/support/DamagedBytes.h"
#include "tests/support/FuseDisk.h"
#include "tests/support/HangLimit.h"
#include "tests/support/QtTestEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace fs = std::filesystem;

static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QApplication>);

namespace {

// Limits only a hang reaches: a start and a window of QvDiscoria on a loaded machine.
constexpr int kStartMs = 60000;

const std::string kFfdshowKey = "HKEY_CURRENT_USER\\Software\\GNU\\ffdshow\\default";

// The program folder is made of hard links to the build's files: a file is replaced,
// never written through.
void Replace(const fs::path& path, const std::string& bytes)
{
    fs::remove(path);
    WriteBytes(path, bytes);
}

// The resource file with its root's children pointed past its end: Qt registers it, and
// the first picture read would walk out of the file.
std::string DamagedResourceFile(const fs::path& path)
{
    std::string bytes = ReadBytes(path);
    const auto get32 = [&bytes](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i)
            value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
        return value;
    };
    const std::size_t firstChild = get32(8) + 10;
    for (std::size_t i = 0; i < 4; ++i)
        bytes.at(firstChild + i) = static_cast<char>(0x00FFFFFF >> (24 - 8 * i));
    return bytes;
}

// The program folder's help files on a disk whose server is stopped (every look at a name
// reaches it), the help file empty so that the start's look notes it. The disk answers again
// at resume(), or at a limit that only a start which waits for it reaches.
class StalledHelpFolder {
public:
    explicit StalledHelpFolder(const fs::path& programFolder)
        : m_disk(m_beside / "help", FuseDisk::Caching::None)
    {
        if (!m_disk.mounted())
            return;
        const fs::path help = programFolder / "text/help";
        WriteBytes(m_disk / "qvdiscoria_en.html", "");
        fs::remove_all(help);
        fs::create_directory_symlink(m_disk.path(), help);
        if (!m_disk.pause())
            return;
        m_paused = true;
        m_limit = std::thread([this] {
            std::unique_lock lock(m_mutex);
            m_atTheLimit = !m_resumed.wait_for(lock, HangLimit(std::chrono::milliseconds(kStartMs)),
                                               [this] { return m_resumeAsked; });
            m_disk.resume();
        });
    }
    ~StalledHelpFolder() { resume(); }
    StalledHelpFolder(const StalledHelpFolder&) = delete;
    StalledHelpFolder& operator=(const StalledHelpFolder&) = delete;

    bool mounted() const { return m_disk.mounted(); }
    const std::string& whyNot() const { return m_disk.whyNot(); }
    bool paused() const { return m_paused; }
    void resume()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_resumeAsked = true;
        }
        m_resumed.notify_all();
        if (m_limit.joinable())
            m_limit.join();
    }
    // The disk answered because the limit came, not because the test resumed it.
    bool answeredAtTheLimit()
    {
        const std::lock_guard lock(m_mutex);
        return m_atTheLimit;
    }

private:
    TemporaryFolder m_beside;
    FuseDisk m_disk;
    bool m_paused = false;
    std::mutex m_mutex;
    std::condition_variable m_resumed;
    bool m_resumeAsked = false;
    bool m_atTheLimit = false;
    std::thread m_limit;
};

class DamagedStartFilesTest : public MainWindowTest {
protected:
    // Opens the window and waits for the message box its start shows; the text, answered with OK.
    QString openAndAnswerOneMessage(std::unique_ptr<CMainDlg>& window)
    {
        MessageAnswerer answerer;
        window = open();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !answerer.texts.empty(); }, HangLimitMs(kStartMs)))
            << "no message shown";
        return answerer.texts.empty() ? QString() : answerer.texts.front();
    }
};

TEST_F(DamagedStartFilesTest, DamagedSkinResourceFileFallsBackToTheDefaultSkin)
{
    Replace(m_folder.path() / "skin/QvResJade.rcc", DamagedResourceFile(m_folder.path() / "skin/QvResJade.rcc"));
    m_editOptions = [](OptionsRecord& record) {
        WriteWideField(record.skinSettings.skinXmlPath, u"skin/jade.xml");
        WriteWideField(record.skinSettings.skinLibraryPath, u"skin/QvResJade.rcc");
    };
    std::unique_ptr<CMainDlg> window;
    const QString message = openAndAnswerOneMessage(window);
    EXPECT_EQ(
        message,
        "The skin \"skin/jade.xml\" has a missing or damaged resource file \"skin/QvResJade.rcc\": Qv Discoria uses "
        "its default skin.");
    EXPECT_EQ(g_skinResourcePath, "skin/QvRes.rcc");
    EXPECT_FALSE(Find(*window, "m_pBtnStart")->geometry().isEmpty()) << "the default skin places the controls";
    SaveScreenshot(*window, "damaged_skin_fallback.png");

    // The default skin is what the closed window saves.
    window->close();
    OptionsRecord saved;
    ASSERT_TRUE(ReadOptionsBlock(saved, m_folder.folder()));
    EXPECT_EQ(ReadWideField(saved.skinSettings.skinXmlPath), u"skin/azure.xml");
}

// Options naming a skin that is gone (removed with an update, or a damaged field): the
// window comes up in the default skin, framed and whole, and says so.
TEST_F(DamagedStartFilesTest, SkinFileThatIsGoneGivesTheDefaultSkinAndANote)
{
    m_editOptions = [](OptionsRecord& record) {
        WriteWideField(record.skinSettings.skinXmlPath, u"skin/gone.xml");
        WriteWideField(record.skinSettings.skinLibraryPath, u"skin/QvResGone.rcc");
    };
    std::unique_ptr<CMainDlg> window;
    EXPECT_EQ(openAndAnswerOneMessage(window),
              "The skin \"skin/gone.xml\" is missing: Qv Discoria uses its default skin.");
    EXPECT_EQ(g_skinResourcePath, "skin/QvRes.rcc");
    for (const char* control : {"m_pBtnStart", "m_pBtnClose", "m_pListSource"})
        EXPECT_FALSE(Find(*window, control)->geometry().isEmpty()) << control;
    SaveScreenshot(*window, "gone_skin_fallback.png");
}

// The default skin's resource file torn while another skin of the folder is sound: the
// window comes up whole in the other skin.
TEST_F(DamagedStartFilesTest, DamagedDefaultSkinGivesWayToAnotherSkin)
{
    Replace(m_folder.path() / "skin/QvRes.rcc", DamagedResourceFile(m_folder.path() / "skin/QvRes.rcc"));
    std::unique_ptr<CMainDlg> window;
    EXPECT_EQ(openAndAnswerOneMessage(window),
              "The skin \"skin/azure.xml\" has a missing or damaged resource file "
              "\"skin/QvRes.rcc\": Qv Discoria uses the skin \"skin/jade.xml\".");
    EXPECT_EQ(g_skinResourcePath, "skin/QvResJade.rcc");
    for (const char* control : {"m_pBtnStart", "m_pBtnAdd", "m_pBtnClose"})
        EXPECT_FALSE(Find(*window, control)->geometry().isEmpty()) << control;
    SaveScreenshot(*window, "damaged_default_skin_other_skin.png");
}

// No skin of the folder reads: the window lays out plain controls that work, and its
// close button ends it.
TEST_F(DamagedStartFilesTest, NoSkinThatReadsGivesPlainControlsThatWork)
{
    for (const char* file : {"skin/QvRes.rcc", "skin/QvResJade.rcc"})
        Replace(m_folder.path() / file, DamagedResourceFile(m_folder.path() / file));
    std::unique_ptr<CMainDlg> window;
    // The skin the options name, then each other skin that cannot be used, a line each.
    EXPECT_EQ(openAndAnswerOneMessage(window).split(u'\n'),
              QStringList({QString::fromStdString("The skin \"skin/azure.xml\" has a missing or damaged resource file "
                                                  "\"skin/QvRes.rcc\", and no other skin of the folder \""
                                                  + m_folder.folder()
                                                  + "skin/\" can be read: Qv Discoria shows plain controls."),
                           "The skin \"skin/jade.xml\" has a missing or damaged resource file "
                           "\"skin/QvResJade.rcc\": Qv Discoria does not use it."}));
    const struct {
        const char* name;
        const char* caption;
    } buttons[]
        = {{"m_pBtnStart", "Start"}, {"m_pBtnAdd", "+"}, {"m_pBtnClose", "\u00D7"}, {"m_pBtnOption", "Options"}};
    for (const auto& button : buttons) {
        auto* control = Find<CQvBitmapButton>(*window, button.name);
        EXPECT_TRUE(control->isVisible()) << button.name;
        EXPECT_TRUE(QRect(QPoint(0, 0), window->size()).contains(control->geometry())) << button.name;
        EXPECT_EQ(control->text(), QString::fromUtf8(button.caption)) << button.name;
    }
    SaveScreenshot(*window, "no_skin_plain_controls.png");
    QTest::mouseClick(Find<CQvBitmapButton>(*window, "m_pBtnClose"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, HangLimitMs(kStartMs)));
}

// How a file of the program folder is found damaged.
struct Damage {
    const char* what;
    std::function<void(const fs::path& path, const std::string& sound)> make;
};

const Damage kDamages[] = {
    {"random bytes", [](const fs::path& path, const std::string&) { WriteBytes(path, RandomBytes(8192, 5)); }},
    {"cut",
     [](const fs::path& path, const std::string& sound) { WriteBytes(path, sound.substr(0, sound.size() / 3)); }},
    {"empty", [](const fs::path& path, const std::string&) { WriteBytes(path, ""); }},
    {"a folder", [](const fs::path& path, const std::string&) { fs::create_directory(path); }},
    {"a named pipe", [](const fs::path& path, const std::string&) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
    {"far too large",
     [](const fs::path& path, const std::string&) {
         WriteBytes(path, "");
         fs::resize_file(path, std::uintmax_t{200} << 20);
     }},
};

// Every data file of the list, damaged in each way: the window comes up with its controls,
// one line of the start's note names the file, and the window closes. A help or tips file
// of random or cut bytes is still text some reader can show: no note names it.
TEST_F(DamagedStartFilesTest, EveryFileReadBackDamagedGivesAWindowAndOneNoteThatNamesIt)
{
    const struct {
        const char* file;
        bool textOnly; // a text file: random or cut bytes are still read
    } files[] = {
        {"language/lg.xml", false},
        {"skin/azure.xml", false},
        {"skin/QvRes.rcc", false},
        {"skin/jade.xml", false},
        {"skin/QvResJade.rcc", false},
        {"skin/main_dlg/check/check.bmp", false},
        {"ntscmask.bmp", false},
        {"skin/default_small.jpeg", false},
        {"menu/image/buttons/play/play.bmp", false},
        {"text/help/qvdiscoria_en.html", true},
        {"text/everdaytips/tips_en.txt", true},
    };
    // Each row starts as the first did: a closed window saves the skin it fell back to.
    const fs::path options = OptionsRecordPath(m_folder.folder());
    const std::optional<std::string> soundOptions
        = fs::exists(options) ? std::optional<std::string>(ReadBytes(options)) : std::nullopt;
    for (const auto& file : files) {
        const fs::path path = m_folder.path() / file.file;
        const std::string sound = ReadBytes(path);
        for (const Damage& damage : kDamages) {
            SCOPED_TRACE(std::string(file.file) + ", " + damage.what);
            fs::remove_all(path);
            damage.make(path, sound);
            const bool noted = !file.textOnly
                || (std::string_view(damage.what) != "random bytes" && std::string_view(damage.what) != "cut");
            MessageAnswerer answerer;
            answerer.cancelOtherDialogs();
            std::unique_ptr<CMainDlg> window = open();
            // The notes show as the look at the files answers: once it has and no box is
            // open, every note of the start has been answered.
            const auto* notes = Find<StartFileNotes>(*window, "m_startFileNotes");
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return !notes->pending() && !qobject_cast<CMessageDlg*>(QApplication::activeModalWidget()); },
                HangLimitMs(kStartMs)));
            int naming = 0;
            for (const QString& text : answerer.texts) {
                for (const QString& line : text.split(u'\n'))
                    naming += line.contains(QStringLiteral("\"%1\"").arg(QString::fromLatin1(file.file))) ? 1 : 0;
            }
            EXPECT_EQ(naming, noted ? 1 : 0)
                << (answerer.texts.empty() ? "no note" : answerer.texts.front().toStdString());
            for (const char* control : {"m_pBtnStart", "m_pBtnAdd", "m_pBtnClose"}) {
                auto* button = Find<CQvBitmapButton>(*window, control);
                EXPECT_TRUE(button->isVisible() && QRect(QPoint(0, 0), window->size()).contains(button->geometry()))
                    << control;
            }
            if (std::string_view(damage.what) == "random bytes")
                SaveScreenshot(*window, (fs::path(file.file).filename().string() + "_damaged.png").c_str());
            QTest::mouseClick(Find<CQvBitmapButton>(*window, "m_pBtnClose"), Qt::LeftButton);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, HangLimitMs(kStartMs)));
            window.reset();
            fs::remove_all(path);
            WriteBytes(path, sound);
            fs::remove(options);
            if (soundOptions)
                WriteBytes(options, *soundOptions);
        }
    }
}

// A skin's picture far larger than its place, a sound picture all the same: the start's note
// names it, and the window maps and closes without decoding it for each radio button.
TEST_F(DamagedStartFilesTest, ASkinPictureFarLargerThanItsPlaceIsNotedAndTheWindowShows)
{
    const char* file = "skin/main_dlg/radio/main/radio_check.bmp";
    Replace(m_folder.path() / file, OneBitBitmap(16384, 16384));
    MessageAnswerer answerer;
    answerer.cancelOtherDialogs();
    std::unique_ptr<CMainDlg> window = open();
    ASSERT_TRUE(window->isVisible());
    const auto* notes = Find<StartFileNotes>(*window, "m_startFileNotes");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !notes->pending() && !qobject_cast<CMessageDlg*>(QApplication::activeModalWidget()); },
        HangLimitMs(kStartMs)));
    ASSERT_EQ(answerer.texts.size(), 1u);
    EXPECT_TRUE(answerer.texts.front().contains(
        QStringLiteral("The file \"%1\" of the program folder is a picture of 16384 x 16384 pixels, far larger "
                       "than the 56 x 14 it is drawn at: the windows that show them draw those parts plain.")
            .arg(QString::fromLatin1(file))))
        << answerer.texts.front().toStdString();
    for (const char* control : {"m_pBtnStart", "m_pBtnAdd", "m_pBtnClose", "m_pRadioKeepRatio"})
        EXPECT_TRUE(Find<QWidget>(*window, control)->isVisible()) << control;
    SaveScreenshot(*window, "radio_picture_far_larger.png");
    QTest::mouseClick(Find<CQvBitmapButton>(*window, "m_pBtnClose"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, HangLimitMs(kStartMs)));
}

// The help file on a disk that stops answering as the program starts: the window shows at
// once and its thread turns all through the stall; the start's note comes once the disk answers.
TEST_F(DamagedStartFilesTest, AStalledDiskHoldsUpTheStartNotesNeverTheWindow)
{
    StalledHelpFolder stalled(m_folder.path());
    if (!stalled.mounted())
        GTEST_SKIP() << stalled.whyNot();
    ASSERT_TRUE(stalled.paused()) << "the disk's server could not be stopped";
    MessageAnswerer answerer;
    answerer.saveScreenshotAs("stalled_disk_start_note.png");
    std::unique_ptr<CMainDlg> window = open();
    ASSERT_FALSE(stalled.answeredAtTheLimit()) << "the window's start waited for the disk";
    ASSERT_TRUE(QTest::qWaitFor([] { return FuseDisk::ThreadsAwaitingAnAnswer() > 0; }, HangLimitMs(kStartMs)))
        << "the start's look never reached the stalled disk";
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(100);
    ASSERT_TRUE(QTest::qWaitFor([&ticks] { return ticks >= 10; }, HangLimitMs(kStartMs)));
    const auto* notes = Find<StartFileNotes>(*window, "m_startFileNotes");
    EXPECT_TRUE(notes->pending());
    EXPECT_TRUE(answerer.texts.empty()) << "a note came before the disk answered";
    SaveScreenshot(*window, "stalled_disk_start.png");

    stalled.resume();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notes->pending() && !answerer.texts.empty(); }, HangLimitMs(kStartMs)))
        << "no note came once the disk answered";
    EXPECT_EQ(answerer.texts,
              std::vector<QString>{"The file \"text/help/qvdiscoria_en.html\" of the program folder "
                                   "is empty: Help cannot open it."});
}

// The window closed while the start's look waits for a disk that stopped answering: it closes
// at once, and what the look finds once the disk answers shows nowhere.
TEST_F(DamagedStartFilesTest, ClosingWhileTheStartNotesWaitForAStalledDiskEndsAtOnce)
{
    StalledHelpFolder stalled(m_folder.path());
    if (!stalled.mounted())
        GTEST_SKIP() << stalled.whyNot();
    ASSERT_TRUE(stalled.paused()) << "the disk's server could not be stopped";
    MessageAnswerer answerer;
    std::unique_ptr<CMainDlg> window = open();
    ASSERT_TRUE(QTest::qWaitFor([] { return FuseDisk::ThreadsAwaitingAnAnswer() > 0; }, HangLimitMs(kStartMs)))
        << "the start's look never reached the stalled disk";
    QTest::mouseClick(Find<CQvBitmapButton>(*window, "m_pBtnClose"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, HangLimitMs(kStartMs)));
    EXPECT_FALSE(stalled.answeredAtTheLimit()) << "the close waited for the disk";
    window.reset();

    stalled.resume();
    ASSERT_TRUE(QTest::qWaitFor([] { return SideTasks::Running() == 0; }, HangLimitMs(kStartMs)));
    QCoreApplication::processEvents();
    EXPECT_TRUE(answerer.texts.empty()) << answerer.texts.front().toStdString();
}

TEST_F(DamagedStartFilesTest, SkinPlacesBeyondTheWindowAreHeldNearIt)
{
    const std::string skin = ReadBytes(m_folder.path() / "skin/azure.xml");
    const std::size_t at = skin.find("<m_pBtnStart ");
    ASSERT_NE(at, std::string::npos);
    Replace(m_folder.path() / "skin/far.xml",
            skin.substr(0, at) + "<m_pBtnStart x=\"2147483647\" y=\"-2147483648\" width=\"2147483647\" height=\"40\"/>"
                + skin.substr(skin.find('>', at) + 1));
    m_editOptions = [](OptionsRecord& record) { WriteWideField(record.skinSettings.skinXmlPath, u"skin/far.xml"); };
    const std::unique_ptr<CMainDlg> window = open();
    EXPECT_EQ(Find(*window, "m_pBtnStart")->geometry(), QRect(1588, -1588, 1588, 40));
    EXPECT_FALSE(Find(*window, "m_pBtnClose")->geometry().isEmpty());
    SaveScreenshot(*window, "damaged_skin_places.png");
}

TEST_F(DamagedStartFilesTest, TipIndexBeyondTheTipsShowsTheFirstTip)
{
    m_editOptions = [](OptionsRecord& record) {
        record.generalOptions.showTips = 1;
        record.generalOptions.tipYear = 1999;
        record.generalOptions.tipIndex = std::numeric_limits<std::int32_t>::max();
    };
    // The tip opens from the window's start, maybe before open() returns.
    bool tipShown = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* tip = qobject_cast<CEverydayTipDlg*>(QApplication::activeModalWidget());
        if (!tip || !tip->isVisible())
            return;
        SaveScreenshot(*tip, "damaged_tip_index.png");
        tipShown = true;
        QTest::mouseClick(Find<CQvBitmapButton>(*tip, "m_pBtnCancel"), Qt::LeftButton);
    });
    closer.start(10);
    const std::unique_ptr<CMainDlg> window = open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tipShown && QApplication::activeModalWidget() == nullptr; },
                                HangLimitMs(kStartMs)));
    window->close();
    OptionsRecord saved;
    ASSERT_TRUE(ReadOptionsBlock(saved, m_folder.folder()));
    EXPECT_EQ(saved.generalOptions.tipIndex, 1);
}

// The real program with a key store that blocks, overflows or never ends when read: it
// keeps the store aside and comes up with a fresh one.
TEST_F(DamagedStartFilesTest, DamagedKeyStoreIsKeptAsideAndTheProgramStarts)
{
    const fs::path store = m_folder.path() / KeyStore::FileName;
    const struct {
        const char* what;
        std::function<void()> make;
    } rows[] = {
        {"named pipe", [&] { ASSERT_EQ(mkfifo(store.c_str(), 0600), 0); }},
        {"nested 100000 deep",
         [&] {
             std::string nested = "<registry>";
             for (int level = 0; level < 100000; ++level)
                 nested += "<key>";
             WriteBytes(store, nested);
         }},
        {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", store); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove(store);
        row.make();
        ChildProcess program;
        ASSERT_TRUE(program.start(m_folder.program("QvDiscoria"), {})) << program.errorText();
        // The store is read only once it is a regular file, so that the program meets the damage first.
        const bool up = QTest::qWaitFor(
            [&] {
                return !program.isRunning()
                    || (fs::is_regular_file(store)
                        && KeyStore(m_folder.folder()).readDword(kFfdshowKey, "isResize") == 1u);
            },
            HangLimitMs(kStartMs));
        ASSERT_TRUE(up && program.isRunning()) << "QvDiscoria did not come up";
        program.terminate();
        ASSERT_TRUE(program.wait(HangLimitMs(kStartMs)));
        const std::optional<ProcessExit> exit = program.exitStatus();
        EXPECT_TRUE(exit && exit->kind == ProcessExit::Kind::Exited && exit->code == 0);
    }
    int keptAside = 0;
    for (const auto& entry : fs::directory_iterator(m_folder.path()))
        keptAside += entry.path().filename().string().starts_with("registry.xml.damaged-") ? 1 : 0;
    EXPECT_EQ(keptAside, std::ssize(rows));
}

} // namespace
