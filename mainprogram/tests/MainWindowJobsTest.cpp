// Whole jobs through the main window as a person runs them: files dropped and loaded by
// the real QvProbe, Start pressed, and the real workers converting, rendering the menu,
// authoring and writing; checked with lsdvd, dvdunauthor, isoinfo and ffprobe. Also the
// menu designer host, the advanced settings, the shutdown countdown and the size meter.
#include "burner/engine/PseudoDrives.h"
#include "common/JobFileNames.h"
#include "controls/CSkinCheckButton.h"
#include "controls/CSkinComboBox.h"
#include "controls/CSkinProgressBar.h"
#include "controls/CSkinRadioButton.h"
#include "jobs/tests/TranscoderRun.h"
#include "mainprogram/list/CQvListBox.h"
#include "mainprogram/list/CSourceListFrame.h"
#include "mainprogram/run/RunMarks.h"
#include "mainprogram/run/tests/DesignerMenu.h"
#include "mainprogram/startup/ShutDownWindows.h"
#include "mainprogram/startup/WorkFolders.h"
#include "mainprogram/tests/MainWindowFixture.h"
#include "mainprogram/tests/QvDiscoriaInProcess.h"
#include "mainprogram/tests/TakingRequestsToEnd.h"
#include "mainprogram/titles/SourceItem.h"
#include "mainprogram/titles/TitleIdGenerator.h"
#include "media/tests/MediaTestTools.h"
#include "menuproject/MenuProjectUpkeep.h"
#include "menuproject/MenuProjectWriter.h"
#include "menuproject/MenuTemplateState.h"
#include "menuproject/TitlePage.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "menuproject/tests/MenuProjectFixture.h"
#include "platform/KeyStore.h"
#include "platform/NamedLock.h"
#include "platform/Process.h"
#include "platform/WideText.h"
#include "platform/XmlFile.h"
#include "tests/support/CallStop.h"
#include "tests/support/DamagedBytes.h"
#include "tests/support/DvdTestMedia.h"
#include "tests/support/FixedProbeBlocksLock.h"
#include "tests/support/HangLimit.h"
#include "tests/support/ProcessFiles.h"
#include "tests/support/QtTestEnvironment.h"
#include "tests/support/SharedInputFolder.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ToolRun.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <map>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

static ::testing::Environment* const takingRequestsToEnd = ::testing::AddGlobalTestEnvironment(new TakingRequestsToEnd);
static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QApplication>);

namespace {

constexpr int kRunLimitMs = 300000;

// H.264 clips of 2, 8 and 30 s, made once for every test process.
fs::path H264Clip()
{
    static const fs::path folder = SharedInputFolder({SampleStep(Sample::H264Mp4, "clip.mp4", 2)});
    return folder / "clip.mp4";
}

fs::path EightSecondH264Clip()
{
    static const fs::path folder = SharedInputFolder({SampleStep(Sample::H264Mp4, "eight.mp4", 8)});
    return folder / "eight.mp4";
}

fs::path LongH264Clip()
{
    static const fs::path folder = SharedInputFolder({SampleStep(Sample::H264Mp4, "long.mp4", 30)});
    return folder / "long.mp4";
}

std::string VideoCodecOf(const fs::path& file)
{
    const std::optional<ProbedFile> probed = Ffprobe(file);
    for (const ProbedStream& stream : probed ? probed->streams : std::vector<ProbedStream>{}) {
        if (stream.type == "video")
            return stream.codecName;
    }
    return "none";
}

// An hour of a small picture: made in seconds, converted for far longer than any test waits.
fs::path HourLongClip()
{
    static const fs::path folder
        = SharedInputFolder({ToolStep{"/usr/bin/ffmpeg",
                                      {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=64x48:rate=25", "-t", "3600",
                                       "-c:v", "mpeg2video", "-g", "250", "-f", "mpeg", "hour.mpg"}}});
    return folder / "hour.mpg";
}

double Seconds(const ListedTitle& title)
{
    return std::stod(title.length.substr(0, 2)) * 3600 + std::stod(title.length.substr(3, 2)) * 60
        + std::stod(title.length.substr(6));
}

// The window as a person sees it, with the message box over it.
void SaveScreenshotWithBox(QWidget& window, QWidget& box, const char* name)
{
    QPixmap picture = window.grab();
    QPainter painter(&picture);
    painter.drawPixmap(box.mapToGlobal(QPoint()) - window.mapToGlobal(QPoint()), box.grab());
    painter.end();
    picture.save(QString::fromStdString(TestProgramFolder() + name));
}

// The output list's answers, as the folder and ISO dialogs would give them.
struct ChosenPaths : TargetPathChooser {
    std::optional<std::string> chooseFolder() override { return folder; }
    std::optional<std::string> chooseImageFile() override { return image; }
    std::optional<std::string> folder;
    std::optional<std::string> image;
};

// Clicks the named button of the modal dialog with that object name whenever it opens.
class DialogAnswer {
public:
    DialogAnswer(const char* dialogName, const char* buttonName)
    {
        QObject::connect(&m_poll, &QTimer::timeout, [=, this] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog || dialog->objectName() != QLatin1String(dialogName))
                return;
            ++opened;
            // A click before the dialog shows would be lost.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
            QTest::mouseClick(dialog->findChild<QAbstractButton*>(QString::fromLatin1(buttonName)), Qt::LeftButton);
        });
        m_poll.start(20);
    }
    int opened = 0;

private:
    QTimer m_poll;
};

std::vector<pid_t> TranscodersOf(pid_t starter)
{
    return ChildProcessesOf(starter, "QvTranscoder");
}

bool IsAlive(pid_t pid, const std::string& executable)
{
    const std::vector<pid_t> running = FindProcessesByExecutableName(executable);
    return std::find(running.begin(), running.end(), pid) != running.end();
}

std::vector<pid_t> OwnTranscoders()
{
    return TranscodersOf(getpid());
}

// What each row of the list showed at every paint of the list.
class RowPaints : public QObject {
public:
    struct Shown {
        uint8_t converting;
        uint8_t converted;
        double percent;
    };

    explicit RowPaints(CSourceListFrame& list)
        : m_list(list)
    {
        list.listBox()->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            rows.resize(static_cast<std::size_t>(m_list.GetCount()));
            for (int index = 0; index < m_list.GetCount(); ++index) {
                const SourceItem& item = *m_list.GetItemData(index);
                rows[static_cast<std::size_t>(index)].push_back({item.converting, item.converted, item.percent});
            }
        }
        return false;
    }

    std::vector<std::vector<Shown>> rows;

private:
    CSourceListFrame& m_list;
};

class MainWindowJobsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        m_editOptions = [this](OptionsRecord& record) {
            record.generalOptions.sortOrder = SortOrder::None;
            record.generalOptions.workerCount = 2;
            if (m_moreOptions)
                m_moreOptions(record.generalOptions);
        };
    }

    std::unique_ptr<CMainDlg> openFor(int32_t videoType, int32_t tvSystem)
    {
        std::unique_ptr<CMainDlg> window = open(TargetDefaults(videoType, tvSystem));
        window->setTargetPathChooser(&m_chooser);
        return window;
    }

    // An NTSC DVD without a menu of the clip into the folder, started as a person does.
    void startDvdWithoutAMenu(CMainDlg& window, const fs::path& clip, const std::string& folder)
    {
        ASSERT_NO_FATAL_FAILURE(load(window, {clip.string()}, 1));
        Find<CSkinCheckButton>(window, "m_pCheckDvdMenu")->SetCheck(0);
        m_chooser.folder = folder;
        chooseOutput(window, 0);
        QTest::mouseClick(Find<CQvBitmapButton>(window, "m_pBtnStart"), Qt::LeftButton);
    }

    // Drops the files and waits for the load to give that many rows.
    void load(CMainDlg& window, const std::vector<std::string>& paths, int rows)
    {
        const std::unique_ptr<NamedLock> lock = NamedLock::Create(kFixedProbeBlocksLock, true);
        ASSERT_TRUE(lock && lock->wait(-1));
        auto* list = Find<CSourceListFrame>(window, "m_pListSource");
        // A load that fails says so in a message, which must not hold the test up.
        MessageAnswerer messages;
        Drop(window, paths);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (list->GetCount() == rows && window.pendingFiles().empty()) || !messages.texts.empty(); },
            HangLimitMs(120000)));
        ASSERT_TRUE(messages.texts.empty()) << messages.texts.front().toStdString();
        ASSERT_EQ(list->GetCount(), rows);
    }

    SourceItem* row(CMainDlg& window, int index)
    {
        return Find<CSourceListFrame>(window, "m_pListSource")->GetItemData(index);
    }

    // Picks the output list's item at index; a folder or image entry takes the chooser's answer.
    // The menu designer library is the fake that records its calls.
    void useFakeDesigner()
    {
        fs::remove(m_folder.path() / "QvPageDesigner.so");
        fs::copy_file(TestProgramFolder() + "QvFakePageDesigner.so", m_folder.path() / "QvPageDesigner.so");
    }

    // Picks a format: the focus leaves the output list's field for the format list, as a
    // click there takes it, and the item is chosen.
    void chooseFormat(CMainDlg& window, const char* text)
    {
        auto* formats = Find<CSkinComboBox>(window, "m_pTargetFormatCombo");
        formats->setFocus(Qt::MouseFocusReason);
        formats->setCurrentIndex(formats->findText(QString::fromLatin1(text)));
        emit formats->activated(formats->currentIndex());
    }

    void chooseOutput(CMainDlg& window, int index)
    {
        auto* targets = Find<CSkinComboBox>(window, "m_pTargetFolderCombo");
        targets->setCurrentIndex(index);
        emit targets->UWM_COMBO_SELENDOK(targets);
    }

    // Presses Start and waits for its refusal, which may come once the run's preparation has
    // returned, and for the window to be idle again.
    void pressStartUntilRefused(CMainDlg& window, const MessageAnswerer& messages)
    {
        QTest::mouseClick(Find<CQvBitmapButton>(window, "m_pBtnStart"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.texts.empty() && !window.IsBusy(); }, HangLimitMs(30000)));
    }

    // Presses Start and waits for the run's end; shot names the picture of the writing
    // stage, taken when a poll of the window sees it.
    void runToEnd(CMainDlg& window, const char* shot = nullptr)
    {
        auto* progress = Find<CSkinProgressBar>(window, "m_pShowMenuConvProgress");
        QTest::mouseClick(Find<CQvBitmapButton>(window, "m_pBtnStart"), Qt::LeftButton);
        ASSERT_TRUE(window.IsBusy());
        bool shotTaken = false;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                if (shot && !shotTaken && progress->text().startsWith(QStringLiteral("Burning"))) {
                    SaveScreenshot(window, shot);
                    shotTaken = true;
                }
                return !window.IsBusy();
            },
            HangLimitMs(kRunLimitMs)));
        EXPECT_EQ(Find<CQvBitmapButton>(window, "m_pBtnStart")->currentImageId(), 185);
    }

    std::vector<MenuTitle> menuTitles(CMainDlg& window, int rows)
    {
        std::vector<MenuTitle> titles;
        for (int index = 0; index < rows; ++index) {
            const SourceItem* item = row(window, index);
            titles.push_back({item->titleId.value(), Utf8FromWide(ReadWideField(item->media->sourcePath))});
        }
        return titles;
    }

    fs::path workFolder() const { return fs::path(ProgramTempFolder(m_folder.folder() + "temp/")) / "QvDVDVideoTemp"; }

    // Clicks into the output list's field and types the path over what it shows, as a person does.
    void typeTarget(CMainDlg& window, const std::string& path)
    {
        QLineEdit* field = Find<CSkinComboBox>(window, "m_pTargetFolderCombo")->lineEdit();
        // A message box that has gone leaves the window to be activated again.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QTest::mouseClick(field, Qt::LeftButton);
        ASSERT_TRUE(field->hasFocus());
        field->selectAll();
        TypeAtTheWindow(window, QString::fromStdString(path));
    }

    // Return takes the typed path once its check beside the window's thread has answered, and
    // the field shows the list again.
    void pressReturnUntilTaken(CMainDlg& window)
    {
        QLineEdit* field = Find<CSkinComboBox>(window, "m_pTargetFolderCombo")->lineEdit();
        PressAtTheWindow(window, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([field] { return !field->isModified(); }, HangLimitMs(30000)));
    }

    // A title of a minute in the list, for a Start that must end before any title converts.
    std::unique_ptr<SourceItem> listOneMinute(CMainDlg& window)
    {
        TitleIdGenerator ids;
        auto media = std::make_unique<MediaRecord>();
        media->hasVideo = 1;
        media->endSeconds = media->durationSeconds = 60;
        std::unique_ptr<SourceItem> title
            = SourceItem::MakeVideo(std::move(media), ids.Acquire(), m_folder.folder() + "temp/");
        window.setSourceRowsReader([item = title.get()] { return std::vector<const SourceItem*>{item}; });
        return title;
    }

    std::function<void(GeneralOptions&)> m_moreOptions;
    TemporaryFolder m_inputs;
    TemporaryFolder m_output;
    ChosenPaths m_chooser;
};

TEST_F(MainWindowJobsTest, DvdWithAMenuToAFolderThenWithoutOneToAnImage)
{
    const fs::path ready = m_inputs / "ready.mpg";
    fs::copy_file(SharedDvdClip(TvSystem::Ntsc, 3), ready);
    const std::string readyBytes = ReadBytes(ready);
    const std::unique_ptr<CMainDlg> window = openFor(VideoType::DvdVideo, TvSystem::Ntsc);
    EXPECT_EQ(Find<CSkinComboBox>(*window, "m_pTargetFormatCombo")->currentText(), "DVD - NTSC");
    ASSERT_NO_FATAL_FAILURE(load(*window, {H264Clip().string(), ready.string()}, 2));
    row(*window, 1)->media->endSeconds = 1; // the ready clip trimmed at its end
    ASSERT_NO_FATAL_FAILURE(WriteDesignerMenu(m_folder.folder(), menuTitles(*window, 2)));
    Find<CSkinCheckButton>(*window, "m_pCheckDvdMenu")->SetCheck(1);

    m_chooser.folder = m_output.folder();
    chooseOutput(*window, 0);
    MessageAnswerer messages;
    ASSERT_NO_FATAL_FAILURE(runToEnd(*window));
    EXPECT_TRUE(messages.texts.empty()) << messages.texts.front().toStdString();
    const fs::path dvd = m_output / "MY_DVD";
    const std::vector<ListedTitle> titles = ListTitles(dvd);
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_NEAR(Seconds(titles[0]), 2.0, 0.6) << titles[0].length;
    EXPECT_NEAR(Seconds(titles[1]), 1.0, 0.6) << titles[1].length << ": the trimmed end";
    const UnauthoredDvd unauthored = Unauthor(dvd);
    ASSERT_FALSE(unauthored.managerMenus.empty());
    EXPECT_EQ(unauthored.managerMenus[0].buttons.size(), 3u) << "two titles and the play button";
    EXPECT_EQ(ReadBytes(ready), readyBytes) << "the source is neither changed nor deleted";

    // An empty menu with the check on: the question's No clears the check and the run goes on.
    const std::unique_ptr<MenuProject> empty = MakeEmptyProject();
    ASSERT_TRUE(SaveMenuProject(empty.get(), MenuProjectPath(m_folder.folder()), MenuTemplateState()));
    m_chooser.image = (m_output / "film.iso").string();
    chooseOutput(*window, 1);
    Find<QLineEdit>(*window, "m_pEditDiscLabel")->setText(QStringLiteral("MYFILM"));
    MessageAnswerer questions([](const QString&) { return "m_pBtnNo"; });
    ASSERT_NO_FATAL_FAILURE(runToEnd(*window, "main_window_run_writing_image.png"));
    ASSERT_EQ(questions.texts.size(), 1u);
    EXPECT_EQ(questions.texts[0], "The DVD menu is on but still empty. Do you want to edit it now?");
    EXPECT_EQ(Find<CSkinCheckButton>(*window, "m_pCheckDvdMenu")->GetCheck(), 0);
    const ToolRun info = RunTool("/usr/bin/isoinfo", {"-d", "-i", *m_chooser.image}, ToolText::Output);
    EXPECT_NE(info.output.find("Volume id: MYFILM"), std::string::npos) << info.output;
    EXPECT_EQ(ListTitles(*m_chooser.image).size(), 2u);
    EXPECT_TRUE(fs::is_empty(workFolder())) << "the work folder ends empty";
    EXPECT_EQ(ReadBytes(ready), readyBytes);
}

TEST_F(MainWindowJobsTest, FreshFolderStartsAtOnceWithTheTickedMenuInTheListsOrder)
{
    fs::remove(m_folder.path() / "QvPageDesigner.so");
    fs::copy_file(TestProgramFolder() + "QvFakePageDesigner.so", m_folder.path() / "QvPageDesigner.so");
    const std::unique_ptr<CMainDlg> window = openFor(VideoType::DvdVideo, TvSystem::Ntsc);
    ASSERT_NO_FATAL_FAILURE(load(*window, {EightSecondH264Clip().string(), H264Clip().string()}, 2));
    const std::vector<MenuTitle> loaded = menuTitles(*window, 2);
    // The short clip moves up: the list's order is no longer the load order.
    Find<CSourceListFrame>(*window, "m_pListSource")->SetCurSel(1);
    QTest::mouseClick(Find<CQvBitmapButton>(*window, "m_pBtnUp"), Qt::LeftButton);
    ASSERT_EQ(row(*window, 0)->titleId.value(), loaded[1].titleId);

    // Ticked without a menu: the editor opens, and leaves its buttons in the load order.
    WriteBytes(m_folder.path() / "hold", "");
    auto* check = Find<CSkinCheckButton>(*window, "m_pCheckDvdMenu");
    QTest::mouseClick(check, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, HangLimitMs(10000)));
    ASSERT_NO_FATAL_FAILURE(WriteDesignerMenu(m_folder.folder(), loaded));
    fs::remove(m_folder.path() / "hold");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }, HangLimitMs(10000)));
    ASSERT_EQ(check->GetCheck(), 1);

    // Start goes to the offered folder without a choice.
    MessageAnswerer messages;
    ASSERT_NO_FATAL_FAILURE(runToEnd(*window));
    EXPECT_TRUE(messages.texts.empty()) << messages.texts.front().toStdString();
    const fs::path dvd = m_folder.path() / "output" / "MY_DVD";
    const std::vector<ListedTitle> titles = ListTitles(dvd);
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_NEAR(Seconds(titles[0]), 2.0, 0.6) << "the list's first row is the disc's first title";
    EXPECT_NEAR(Seconds(titles[1]), 8.0, 0.6);
    const UnauthoredDvd unauthored = Unauthor(dvd);
    ASSERT_FALSE(unauthored.managerMenus.empty());
    const std::vector<std::string>& buttons = unauthored.managerMenus[0].buttons;
    ASSERT_GE(buttons.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(buttons.begin(), buttons.begin() + 2),
              (std::vector<std::string>{"jump title 1;", "jump title 2;"}))
        << "the menu's first button plays the list's first row";
}

TEST_F(MainWindowJobsTest, TwoCopiesToAPseudoDriveAskBeforeTheSecondDisc)
{
    const fs::path disc = m_output / "disc.iso";
    ASSERT_TRUE(KeyStore(m_folder.folder())
                    .writeString(kPseudoDrivesKey, kPseudoDrivesValue, kPseudoDrivePrefix + disc.string()));
    const std::unique_ptr<CMainDlg> window = openFor(VideoType::DvdVideo, TvSystem::Ntsc);
    ASSERT_NO_FATAL_FAILURE(load(*window, {H264Clip().string()}, 1));
    Find<CSkinCheckButton>(*window, "m_pCheckDvdMenu")->SetCheck(0);
    auto* targets = Find<CSkinComboBox>(*window, "m_pTargetFolderCombo");
    ASSERT_GE(targets->count(), 3) << "the pseudo drive follows the folder and image entries";
    chooseOutput(*window, 2);
    Find<QLineEdit>(*window, "m_pEditCopies")->setText(QStringLiteral("2"));

    // The question comes between the copies, while the bar shows the writing.
    MessageAnswerer messages([&window](const QString&) {
        SaveScreenshot(*window, "main_window_run_writing_disc.png");
        return "m_pBtnYes";
    });
    ASSERT_NO_FATAL_FAILURE(runToEnd(*window));
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], "Ready to burn disc NO.2. Are you sure?");
    EXPECT_EQ(ListTitles(disc).size(), 1u);
    EXPECT_TRUE(fs::is_empty(workFolder())) << "the work folder ends empty";
}

TEST_F(MainWindowJobsTest, KilledTranscoderEndsTheRunWithAMessageNamingItsTitle)
{
    const fs::path source = m_inputs / "holiday.mp4";
    fs::copy_file(LongH264Clip(), source);
    const std::unique_ptr<CMainDlg> window = openFor(VideoType::Mpeg2File, TvSystem::Pal);
    ASSERT_NO_FATAL_FAILURE(load(*window, {source.string()}, 1));
    m_chooser.folder = m_output.folder();
    chooseOutput(*window, 0);
    MessageAnswerer messages;
    QTest::mouseClick(Find<CQvBitmapButton>(*window, "m_pBtnStart"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return !OwnTranscoders().empty(); }, HangLimitMs(30000)));
    for (const pid_t pid : OwnTranscoders())
        ::kill(pid, SIGKILL);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsBusy() && !messages.texts.empty(); }, HangLimitMs(60000)));
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_TRUE(messages.texts[0].contains(QStringLiteral("\"holiday.mp4\""))) << messages.texts[0].toStdString();
    EXPECT_EQ(Find<CQvBitmapButton>(*window, "m_pBtnStart")->currentImageId(), 185);
    EXPECT_NE(Find<CSkinProgressBar>(*window, "m_pShowMenuConvProgress")->position(), 100.0);
    EXPECT_EQ(row(*window, 0)->conversionEnd, ConversionEnd::Failed) << "the row shows the failure, not Ready";
}

// Each row paints its title's conversion: its bar moving, then Complete; the authoring
// that follows leaves them so.
TEST_F(MainWindowJobsTest, DvdRunWithTwoFilesPaintsEachRowsProgressThenItsEnd)
{
    const std::unique_ptr<CMainDlg> window = openFor(VideoType::DvdVideo, TvSystem::Ntsc);
    const std::string clip = EightSecondH264Clip().string();
    ASSERT_NO_FATAL_FAILURE(load(*window, {clip, clip}, 2));
    Find<CSkinCheckButton>(*window, "m_pCheckDvdMenu")->SetCheck(0);
    m_chooser.folder = m_output.folder();
    chooseOutput(*window, 0);
    auto* list = Find<CSourceListFrame>(*window, "m_pListSource");
    RowPaints paints(*list);
    MessageAnswerer messages;
    QTest::mouseClick(Find<CQvBitmapButton>(*window, "m_pBtnStart"), Qt::LeftButton);
    bool shotTaken = false;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (int index = 0; index < 2 && !shotTaken; ++index) {
                const SourceItem& item = *row(*window, index);
                if (item.converting && item.percent > 0 && item.percent < 100) {
                    SaveScreenshot(*window, "main_window_run_rows_converting.png");
                    shotTaken = true;
                }
            }
            return !window->IsBusy();
        },
        HangLimitMs(kRunLimitMs)));
    SaveScreenshot(*window, "main_window_run_rows_done.png");
    EXPECT_TRUE(messages.texts.empty()) << messages.texts.front().toStdString();
    EXPECT_EQ(ListTitles(m_output / "MY_DVD").size(), 2u);
    ASSERT_EQ(paints.rows.size(), 2u);
    for (std::size_t index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        const std::vector<RowPaints::Shown>& shown = paints.rows[index];
        const auto moving = std::find_if(shown.begin(), shown.end(), [](const RowPaints::Shown& paint) {
            return paint.converting && paint.percent > 0 && paint.percent < 100;
        });
        ASSERT_NE(moving, shown.end()) << "the row's bar was painted part way";
        EXPECT_TRUE(std::any_of(moving, shown.end(), [](const RowPaints::Shown& paint) { return paint.converted; }))
            << "then its Complete";
        EXPECT_EQ(row(*window, index)->converted, 1);
        EXPECT_EQ(row(*window, index)->converting, 0);
    }
}

// A second DVD of the same label into the same folder went over the first. It goes into
// "MY_DVD (2)" now: the first DVD, with the user's files beside it, stays as it was, and
// the disc keeps the typed label.
TEST_F(MainWindowJobsTest, ASecondDvdOfTheSameLabelLeavesTheFirstWhole)
{
    const std::unique_ptr<CMainDlg> window = openFor(VideoType::DvdVideo, TvSystem::Ntsc);
    ASSERT_NO_FATAL_FAILURE(load(*window, {H264Clip().string()}, 1));
    Find<CSkinCheckButton>(*window, "m_pCheckDvdMenu")->SetCheck(0);
    m_chooser.folder = m_output.folder();
    chooseOutput(*window, 0);
    MessageAnswerer messages;
    ASSERT_NO_FATAL_FAILURE(runToEnd(*window));
    const fs::path first = m_output / "MY_DVD";
    ASSERT_EQ(ListTitles(first).size(), 1u);
    WriteBytes(first / "VIDEO_TS" / "notes.txt", "the user's notes");
    WriteBytes(first / "cover.jpg", "the user's cover");
    const auto before = FolderContents(first);

    ASSERT_NO_FATAL_FAILURE(load(*window, {H264Clip().string()}, 2));
    ASSERT_NO_FATAL_FAILURE(runToEnd(*window));
    EXPECT_TRUE(messages.texts.empty()) << messages.texts.front().toStdString();
    EXPECT_EQ(FolderContents(first), before);
    EXPECT_EQ(ListTitles(m_output / "MY_DVD (2)").size(), 2u);
    EXPECT_EQ(Find<QLineEdit>(*window, "m_pEditDiscLabel")->text(), "MY_DVD");
    SaveScreenshot(*window, "main_window_run_second_dvd.png");
}

// A title whose conversion was stopped says so, as does one whose worker was killed below.
TEST_F(MainWindowJobsTest, StoppedTitleShowsItWasStopped)
{
    const std::unique_ptr<CMainDlg> window = openFor(VideoType::Mpeg2File, TvSystem::Pal);
    ASSERT_NO_FATAL_FAILURE(load(*window, {LongH264Clip().string()}, 1));
    m_chooser.folder = m_output.folder();
    chooseOutput(*window, 0);
    MessageAnswerer messages;
    auto* start = Find<CQvBitmapButton>(*window, "m_pBtnStart");
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return row(*window, 0)->percent > 0; }, HangLimitMs(kRunLimitMs)));
    EXPECT_EQ(row(*window, 0)->converting, 1);
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsBusy(); }, HangLimitMs(60000)));
    SaveScreenshot(*window, "main_window_run_row_stopped.png");
    EXPECT_EQ(row(*window, 0)->conversionEnd, ConversionEnd::Stopped);
    EXPECT_EQ(row(*window, 0)->converting, 0);
    EXPECT_EQ(row(*window, 0)->converted, 0);
    EXPECT_TRUE(messages.texts.empty()) << messages.texts.front().toStdString();
}

// The image's folder cannot hold it by the time the image is written: the question is the
// image stage's, with the writer's reason, and its No ends the run without a second box.
TEST_F(MainWindowJobsTest, FailedImageAsksTheImageQuestionWithTheWritersReason)
{
    const std::unique_ptr<CMainDlg> window = openFor(VideoType::DvdVideo, TvSystem::Ntsc);
    ASSERT_NO_FATAL_FAILURE(load(*window, {H264Clip().string()}, 1));
    Find<CSkinCheckButton>(*window, "m_pCheckDvdMenu")->SetCheck(0);
    const fs::path notAFolder = m_output / "plain";
    fs::create_directories(notAFolder);
    m_chooser.image = (notAFolder / "film.iso").string();
    chooseOutput(*window, 1);
    MessageAnswerer messages(
        [](const QString& text) { return text.contains(QStringLiteral("try it again")) ? "m_pBtnNo" : "m_pBtnOK"; });
    QTest::mouseClick(Find<CQvBitmapButton>(*window, "m_pBtnStart"), Qt::LeftButton);
    // Start found the folder there once the run converts; it converts before it writes, and
    // meanwhile the folder gives way to a file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return row(*window, 0)->converting == 1 || row(*window, 0)->converted == 1; },
                                HangLimitMs(kRunLimitMs)))
        << (messages.texts.empty() ? std::string() : messages.texts.front().toStdString());
    fs::remove(notAFolder);
    std::ofstream(notAFolder) << "a file";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsBusy(); }, HangLimitMs(kRunLimitMs)));
    ASSERT_EQ(messages.texts.size(), 1u);
    const QStringList lines = messages.texts[0].split('\n');
    ASSERT_EQ(lines.size(), 2) << messages.texts[0].toStdString();
    EXPECT_EQ(lines[0], "Create iso error, do you want to try it again?");
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("QvDiscWriter: the image \""))) << lines[1].toStdString();
    EXPECT_FALSE(fs::exists(*m_chooser.image));
}

// A folder holding the user's files under the names of the run's output and of the file
// its worker writes first: a run stopped midway and a completed one leave them as they were.
TEST_F(MainWindowJobsTest, ARunBesideTheUsersFilesOfItsNamesLeavesThemWholeStoppedOrCompleted)
{
    const fs::path source = m_inputs / "holiday.mp4";
    fs::copy_file(LongH264Clip(), source);
    // The file name with its extension and the title's number name the output.
    for (const char* name : {"holiday.mp401.mpg", "holiday.mp401 (2).mpg.pending", "notes.txt"})
        WriteBytes(m_output / name, std::string("the user's ") + name);
    const auto before = FolderContents(m_output.path());
    const std::unique_ptr<CMainDlg> window = openFor(VideoType::Mpeg2File, TvSystem::Pal);
    ASSERT_NO_FATAL_FAILURE(load(*window, {source.string()}, 1));
    m_chooser.folder = m_output.folder();
    chooseOutput(*window, 0);
    MessageAnswerer messages;

    auto* start = Find<CQvBitmapButton>(*window, "m_pBtnStart");
    QTest::mouseClick(start, Qt::LeftButton);
    // The output takes a free name, and its worker the pending name after the user's.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return fs::exists(m_output / "holiday.mp401 (2).mpg.pending1"); }, HangLimitMs(60000)));
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsBusy(); }, HangLimitMs(60000)));
    EXPECT_TRUE(messages.texts.empty()) << messages.texts.front().toStdString();
    EXPECT_EQ(FolderContents(m_output.path()), before);

    ASSERT_NO_FATAL_FAILURE(runToEnd(*window));
    EXPECT_TRUE(messages.texts.empty()) << messages.texts.front().toStdString();
    for (const auto& [name, bytes] : before)
        EXPECT_EQ(ReadBytes(m_output / name), bytes) << name;
    EXPECT_EQ(VideoCodecOf(m_output / "holiday.mp401 (2).mpg"), "mpeg2video");
}

// Closing the window, as Exit or a signal to end does, hides it at once, stops the run and takes
// away what it had begun; a temp folder that holds the user's files loses none of them.
TEST_F(MainWindowJobsTest, ClosingDuringARunEndsItAndTheUsersTempFolderLosesNothing)
{
    TemporaryFolder userTemp;
    for (const char* name : {"1.mpg", "2.mpg", "Beach.jpg331459.jpeg", "QvDVDVideoTemp/VIDEO_TS.IFO"}) {
        fs::create_directories((userTemp / name).parent_path());
        WriteBytes(userTemp / name, std::string("the user's ") + name);
    }
    const auto before = FolderContents(userTemp.path());
    m_moreOptions
        = [&](GeneralOptions& options) { WriteWideField(options.tempFolder, WideFromUtf8(userTemp.folder())); };
    const fs::path source = m_inputs / "holiday.mp4";
    fs::copy_file(LongH264Clip(), source);
    const std::unique_ptr<CMainDlg> window = openFor(VideoType::DvdVideo, TvSystem::Ntsc);
    ASSERT_NO_FATAL_FAILURE(load(*window, {source.string()}, 1));
    Find<CSkinCheckButton>(*window, "m_pCheckDvdMenu")->SetCheck(0);
    m_chooser.folder = m_output.folder();
    chooseOutput(*window, 0);
    const fs::path own = ProgramTempFolder(userTemp.folder());
    const fs::path converted = own / (row(*window, 0)->titleId.text() + ".mpg");
    MessageAnswerer messages;
    QTest::mouseClick(Find<CQvBitmapButton>(*window, "m_pBtnStart"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(converted.string() + ".pending"); }, HangLimitMs(60000)));
    ASSERT_TRUE(fs::is_directory(m_output / "MY_DVD"));

    // The window clears its title list as it closes, once the run it stopped has ended; it
    // saves its settings by then.
    const fs::path optionsFile = OptionsRecordPath(m_folder.folder());
    fs::remove(optionsFile);
    const auto listedTitles = [&] {
        TiXmlDocument titles;
        if (!LoadXmlFile(TitleListPath(m_folder.folder()), titles) || !titles.RootElement())
            return -1;
        int items = 0;
        for (const TiXmlElement* item = titles.RootElement()->FirstChildElement("item"); item;
             item = item->NextSiblingElement("item"))
            ++items;
        return items;
    };
    ASSERT_EQ(listedTitles(), 1);
    window->close();
    EXPECT_TRUE(window->isHidden()) << "the window goes at once";
    ASSERT_TRUE(QTest::qWaitFor([&] { return listedTitles() == 0; }, HangLimitMs(60000)));
    EXPECT_TRUE(fs::exists(optionsFile));
    EXPECT_TRUE(OwnTranscoders().empty());
    EXPECT_TRUE(fs::is_empty(m_output.path())) << "the label folder the run made goes with it";
    EXPECT_FALSE(fs::exists(converted));
    EXPECT_FALSE(fs::exists(converted.string() + ".pending"));
    // What the program's exit removes is its own folder, and nothing beside it.
    EXPECT_TRUE(RemoveProgramTempFolder(userTemp.folder()));
    EXPECT_EQ(FolderContents(userTemp.path()), before);
}

// A file the user moved into the label folder while the run converted stays at Stop, and
// so does the folder; the end says so, as the only note of a stop.
TEST_F(MainWindowJobsTest, AStopKeepsTheLabelFolderWithTheUsersFileAndSaysSo)
{
    const fs::path source = m_inputs / "holiday.mp4";
    fs::copy_file(LongH264Clip(), source);
    WriteBytes(m_inputs / "notes.txt", "the user's notes");
    const std::unique_ptr<CMainDlg> window = openFor(VideoType::DvdVideo, TvSystem::Ntsc);
    ASSERT_NO_FATAL_FAILURE(load(*window, {source.string()}, 1));
    Find<CSkinCheckButton>(*window, "m_pCheckDvdMenu")->SetCheck(0);
    m_chooser.folder = m_output.folder();
    chooseOutput(*window, 0);
    MessageAnswerer messages;
    messages.saveScreenshotAs("main_window_stop_keeps_the_label_folder.png");
    auto* start = Find<CQvBitmapButton>(*window, "m_pBtnStart");
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !OwnTranscoders().empty(); }, HangLimitMs(60000)));
    const fs::path label = m_output / "MY_DVD";
    fs::rename(m_inputs / "notes.txt", label / "notes.txt");
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsBusy() && !messages.texts.empty(); }, HangLimitMs(60000)));
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0].toStdString(),
              "This folder was kept; it holds files this run did not make:\n" + label.string());
    EXPECT_EQ(FolderContents(label), (std::map<std::string, std::string>{{"notes.txt", "the user's notes"}}));
}

// Start lowered the rate to fit the disc without a question: the end of the run asks none.
TEST_F(MainWindowJobsTest, AStoppedRunAsksNoSizeQuestion)
{
    const std::unique_ptr<CMainDlg> window = openFor(VideoType::DvdVideo, TvSystem::Ntsc);
    MessageAnswerer messages([](const QString& text) {
        return text.startsWith(QStringLiteral("The titles are larger")) ? "m_pBtnNo" : "m_pBtnOK";
    });
    TitleIdGenerator ids;
    auto media = std::make_unique<MediaRecord>();
    media->hasVideo = 1;
    media->endSeconds = media->durationSeconds = 3 * 3600;
    WriteWideField(media->sourcePath, WideFromUtf8(LongH264Clip().string()));
    WriteWideField(media->fileName, u"long");
    const std::unique_ptr<SourceItem> title
        = SourceItem::MakeVideo(std::move(media), ids.Acquire(), m_folder.folder() + "temp/");
    window->setSourceRowsReader([&title] { return std::vector<const SourceItem*>{title.get()}; });
    Find<CSkinCheckButton>(*window, "m_pCheckDvdMenu")->SetCheck(0);
    m_chooser.folder = m_output.folder();
    chooseOutput(*window, 0);
    const std::size_t asked = messages.texts.size();

    auto* start = Find<CQvBitmapButton>(*window, "m_pBtnStart");
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(window->IsBusy());
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsBusy(); }, HangLimitMs(60000)));
    for (std::size_t index = asked; index < messages.texts.size(); ++index)
        EXPECT_FALSE(messages.texts[index].startsWith(QStringLiteral("The titles are larger")));
    EXPECT_EQ(Find<CSkinProgressBar>(*window, "m_pShowMenuConvProgress")->text(), QStringLiteral("4.5GB/4.7GB"));
}

// A full disk cut dvdauthor short: the window went back to idle as after a good run and
// the cut DVD stayed. The window names the reason, and no half DVD is left.
TEST_F(MainWindowJobsTest, DvdOnAFullDiskFailsWithItsReasonAndLeavesNoHalfDvd)
{
    const fs::path ready = m_inputs / "ready.mpg";
    fs::copy_file(SharedDvdClip(TvSystem::Ntsc, 3), ready);
    const SmallDisk disk(m_output / "small", fs::file_size(ready) / 2);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    const std::unique_ptr<CMainDlg> window = openFor(VideoType::DvdVideo, TvSystem::Ntsc);
    ASSERT_NO_FATAL_FAILURE(load(*window, {ready.string()}, 1));
    Find<CSkinCheckButton>(*window, "m_pCheckDvdMenu")->SetCheck(0);
    m_chooser.folder = disk.path().string() + "/";
    chooseOutput(*window, 0);
    MessageAnswerer messages;
    messages.saveScreenshotAs("main_window_run_full_disk.png");
    ASSERT_NO_FATAL_FAILURE(runToEnd(*window));
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_TRUE(messages.texts[0].contains(QString::fromLocal8Bit(std::strerror(ENOSPC))))
        << messages.texts[0].toStdString();
    EXPECT_NE(Find<CSkinProgressBar>(*window, "m_pShowMenuConvProgress")->position(), 100.0);
    EXPECT_FALSE(fs::exists(disk / "MY_DVD" / "VIDEO_TS"));
    EXPECT_FALSE(fs::exists(disk / "MY_DVD" / "AUDIO_TS"));
}

// The session ends (SIGTERM, as at logout) while a box that the run opened from its poll or
// at its end is open: the box closes as No or Cancel would, the run ends as Stop ends it
// and no second box follows, the window saves, and QvDiscoria exits with 0. The user's
// files stay as they were.
TEST_F(MainWindowJobsTest, RequestToEndWhileARunsBoxIsOpenStopsTheRunAndExitsWith0)
{
    const fs::path source = m_inputs / "holiday.mp4";
    fs::copy_file(LongH264Clip(), source);
    ASSERT_TRUE(
        KeyStore(m_folder.folder())
            .writeString(kPseudoDrivesKey, kPseudoDrivesValue, kPseudoDrivePrefix + (m_output / "disc.iso").string()));
    // Should the countdown ever be confirmed, nothing powers off.
    ASSERT_TRUE(KeyStore(m_folder.folder()).writeString(kQvDiscoriaKey, kPowerOffProgramValue, "/bin/false"));
    const fs::path notAFolder = m_output / "plain";
    const struct {
        const char* name;
        int32_t videoType;
        std::string source;
        int output; // the output list's entry: folder, image, the pseudo drive
        const char* copies;
        bool shutdownWhenFinished;
        const char* box; // the start of its text, or the dialog's name
    } rows[] = {
        {"retry", VideoType::DvdVideo, H264Clip().string(), 1, "1", false,
         "Create iso error, do you want to try it again?"},
        {"copy", VideoType::DvdVideo, H264Clip().string(), 2, "2", false, "Ready to burn disc NO.2. Are you sure?"},
        {"note", VideoType::Mpeg2File, source.string(), 0, "1", false, "title \"holiday.mp4\""},
        {"countdown", VideoType::Mpeg2File, H264Clip().string(), 0, "1", true, "CShutDownDlg"},
    };
    const std::unique_ptr<NamedLock> probeBlocks = NamedLock::Create(kFixedProbeBlocksLock, true);
    ASSERT_TRUE(probeBlocks && probeBlocks->wait(-1));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        {
            const std::unique_ptr<NamedLock> instance = NamedLock::Create(kSingleInstanceLockName, true);
            ASSERT_TRUE(instance && instance->owned()) << "another QvDiscoria runs on this machine";
        }
        fs::remove_all(m_output.path());
        fs::create_directories(notAFolder);
        WriteBytes(m_output / "notes.txt", "the user's notes");
        m_chooser.folder = m_output.folder();
        m_chooser.image = (notAFolder / "film.iso").string();
        OptionsRecord options = DefaultOptionsRecord(m_folder.folder());
        options.generalOptions.sortOrder = SortOrder::None;
        options.generalOptions.workerCount = 2;
        options.generalOptions.shutdownWhenFinished = row.shutdownWhenFinished ? 1 : 0;
        ASSERT_TRUE(WriteOptionsBlock(options, m_folder.folder()));
        ASSERT_TRUE(
            WriteEncodingBlock(EncodingRecordPath(m_folder.folder()), TargetDefaults(row.videoType, TvSystem::Ntsc)));
        const fs::path optionsFile = fs::path(m_folder.folder()) / "qvoptions.mps";

        enum class Phase { Loading, Running, Ending } phase = Phase::Loading;
        bool folderGaveWay = false;
        QPointer<QWidget> lastBox;
        int boxes = 0;
        QString boxText;
        QElapsedTimer clock;
        clock.start();
        const int exitCode = RunQvDiscoria(m_folder.folder(), {row.source}, [&](CMainDlg& window) {
            if (phase == Phase::Ending)
                return;
            if (clock.elapsed() > HangLimitMs(kRunLimitMs)) {
                phase = Phase::Ending;
                RequestToEnd();
                return;
            }
            QWidget* modal = QApplication::activeModalWidget();
            if (phase == Phase::Loading) {
                if (modal || !window.pendingFiles().empty()
                    || Find<CSourceListFrame>(window, "m_pListSource")->GetCount() != 1)
                    return;
                phase = Phase::Running;
                // What the window writes from here on, it wrote at its end.
                fs::remove(optionsFile);
                window.setTargetPathChooser(&m_chooser);
                Find<CSkinCheckButton>(window, "m_pCheckDvdMenu")->SetCheck(0);
                chooseOutput(window, row.output);
                Find<QLineEdit>(window, "m_pEditCopies")->setText(QString::fromLatin1(row.copies));
                QTest::mouseClick(Find<CQvBitmapButton>(window, "m_pBtnStart"), Qt::LeftButton);
                return;
            }
            // The run converts before it writes; once Start found the image's folder there, the
            // folder gives way to a file.
            const SourceItem* title = this->row(window, 0);
            if (row.output == 1 && !folderGaveWay && (title->converting == 1 || title->converted == 1)) {
                folderGaveWay = true;
                fs::remove(notAFolder);
                WriteBytes(notAFolder, "the user's file");
            }
            // The conversion's worker dies: the run ends with a note naming its title.
            if (row.source == source.string())
                for (const pid_t pid : OwnTranscoders())
                    ::kill(pid, SIGKILL);
            if (!modal || !modal->isVisible())
                return;
            if (modal != lastBox) {
                lastBox = modal;
                ++boxes;
            }
            const auto* text = modal->findChild<QPlainTextEdit*>();
            const QString shown = text ? text->toPlainText() : modal->objectName();
            if (!shown.startsWith(QString::fromLatin1(row.box)))
                return;
            boxText = shown;
            SaveScreenshot(*modal, (std::string("qvdiscoria_request_to_end_at_") + row.name + ".png").c_str());
            phase = Phase::Ending;
            RequestToEnd();
        });
        EXPECT_EQ(exitCode, 0);
        EXPECT_TRUE(boxText.startsWith(QString::fromLatin1(row.box))) << boxText.toStdString();
        EXPECT_EQ(boxes, 1) << "a second box came after " << boxText.toStdString();
        EXPECT_TRUE(OwnTranscoders().empty());
        EXPECT_TRUE(fs::exists(optionsFile)) << "the window saved at its end";
        EXPECT_EQ(ReadBytes(m_output / "notes.txt"), "the user's notes");
        if (row.output == 1) {
            EXPECT_EQ(ReadBytes(notAFolder), "the user's file");
        } else if (row.output == 2) {
            EXPECT_EQ(ListTitles(m_output / "disc.iso").size(), 1u) << "the first copy, and no second";
        }
        EXPECT_FALSE(fs::exists(m_output / "holiday.mp401.mpg")) << "the title's unfinished output goes";
        if (row.shutdownWhenFinished) {
            const OptionsRecord saved = [&] {
                OptionsRecord record;
                ReadOptionsBlock(record, m_folder.folder());
                return record;
            }();
            EXPECT_EQ(saved.generalOptions.shutdownNow, 0) << "the countdown ends as Cancel";
        }
    }
}

// A run that cannot write its output says what happened, in the system's words: the full
// disk of an MPEG file, and an output name too long for a folder to hold. An image on a full
// disk says the disk is full and asks no retry that cannot help.
TEST_F(MainWindowJobsTest, OutputsThatCannotBeWrittenSayWhyInTheSystemsWords)
{
    const SmallDisk disk(m_output / "small", 256 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    // A name of 250 bytes (82 CJK characters and ".mp4", short enough for the list's record),
    // and the title's number and extension after it.
    std::string cjk;
    for (int character = 0; character < 82; ++character)
        cjk += "\xe5\xbd\xb1";
    const fs::path longName = m_inputs / (cjk + ".mp4");
    fs::copy_file(H264Clip(), longName);
    const std::string image = (disk / "film.iso").string();
    const QString noSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));
    struct Row {
        int32_t videoType;
        fs::path source;
        std::optional<std::string> folder; // else the image
        QString message;
        const char* screenshot;
    };
    const Row rows[] = {
        {VideoType::Mpeg2File, H264Clip(), disk.path().string() + "/",
         QString::fromStdString("title \"clip.mp4\": QvTranscoder: the conversion of " + H264Clip().string()
                                + " failed: the output file cannot be written: ")
             + noSpace,
         "main_window_mpeg_on_a_full_disk.png"},
        {VideoType::DvdVideo, H264Clip(), std::nullopt,
         QString::fromStdString("The image \"" + image + "\" was not made: the disk is full."),
         "main_window_image_on_a_full_disk.png"},
        {VideoType::Mpeg2File, longName, m_output.folder(),
         QString::fromStdString("The output file \"" + m_output.folder() + longName.filename().string()
                                + "01.mpg\" cannot be created: ")
             + QString::fromLocal8Bit(std::strerror(ENAMETOOLONG)) + ".",
         "main_window_output_name_too_long.png"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message.toStdString());
        const std::unique_ptr<CMainDlg> window = openFor(row.videoType, TvSystem::Ntsc);
        ASSERT_NO_FATAL_FAILURE(load(*window, {row.source.string()}, 1));
        Find<CSkinCheckButton>(*window, "m_pCheckDvdMenu")->SetCheck(0);
        m_chooser.folder = row.folder;
        m_chooser.image = image;
        chooseOutput(*window, row.folder ? 0 : 1);
        MessageAnswerer messages([](const QString& text) {
            return text.contains(QStringLiteral("try it again")) ? "m_pBtnNo" : "m_pBtnOK";
        });
        messages.saveScreenshotAs(row.screenshot);
        QTest::mouseClick(Find<CQvBitmapButton>(*window, "m_pBtnStart"), Qt::LeftButton);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !window->IsBusy() && !messages.texts.empty(); }, HangLimitMs(kRunLimitMs)));
        ASSERT_EQ(messages.texts.size(), 1u);
        EXPECT_TRUE(messages.texts[0].contains(row.message)) << messages.texts[0].toStdString();
        EXPECT_TRUE(fs::is_empty(disk.path())) << "no part of an output stays";
    }
}

// The program the next test kills: this test run alone in a process of its own, converting
// a long title into the folder the variable names until it is killed.
constexpr char kConversionUntilKilled[] = "QV_TEST_CONVERSION_UNTIL_KILLED";

TEST_F(MainWindowJobsTest, ConversionUntilKilled)
{
    const char* output = std::getenv(kConversionUntilKilled);
    if (!output)
        GTEST_SKIP() << "the program that KilledProgramLeavesNoWorkerRunning kills";
    const std::unique_ptr<CMainDlg> window = openFor(VideoType::Mpeg2File, TvSystem::Pal);
    ASSERT_NO_FATAL_FAILURE(load(*window, {HourLongClip().string()}, 1));
    m_chooser.folder = output;
    chooseOutput(*window, 0);
    QTest::mouseClick(Find<CQvBitmapButton>(*window, "m_pBtnStart"), Qt::LeftButton);
    // The parent kills this process while it waits.
    (void)QTest::qWaitFor([&] { return !window->IsBusy(); }, HangLimitMs(kRunLimitMs));
}

// Starts this test program to run that one test of it alone, with the variable set to the
// value; its temporary folders go with this test's, its output to program.log.
void StartThisTestAlone(ChildProcess& program, const char* test, const char* variable, const std::string& value,
                        const TemporaryFolder& output)
{
    const fs::path self = fs::read_symlink("/proc/self/exe");
    ProcessSetup setup;
    setup.output = ::open((output / "program.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    setup.error = setup.output;
    const fs::path temporary = output / "tmp";
    fs::create_directory(temporary);
    const char* ownTemporary = std::getenv("TMPDIR");
    const std::string previousTemporary = ownTemporary ? ownTemporary : "";
    setenv(variable, value.c_str(), 1);
    setenv("TMPDIR", temporary.c_str(), 1);
    const bool started
        = program.start(self.string(), {std::string("--gtest_filter=MainWindowJobsTest.") + test}, setup);
    unsetenv(variable);
    ownTemporary ? setenv("TMPDIR", previousTemporary.c_str(), 1) : unsetenv("TMPDIR");
    close(setup.output);
    ASSERT_TRUE(started) << program.errorText();
}

// A killed program left its conversions running, writing into the user's folder with no one
// to stop them.
TEST_F(MainWindowJobsTest, KilledProgramLeavesNoWorkerRunning)
{
    ChildProcess program;
    ASSERT_NO_FATAL_FAILURE(
        StartThisTestAlone(program, "ConversionUntilKilled", kConversionUntilKilled, m_output.folder(), m_output));

    std::vector<pid_t> workers;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            workers = TranscodersOf(program.pid());
            return !workers.empty() || !program.isRunning();
        },
        HangLimitMs(kRunLimitMs)))
        << ReadBytes(m_output / "program.log");
    ASSERT_FALSE(workers.empty()) << ReadBytes(m_output / "program.log");
    ::kill(program.pid(), SIGKILL);
    ASSERT_TRUE(program.wait(HangLimitMs(kRunLimitMs)));
    const auto anyAlive = [&] {
        const std::vector<pid_t> running = FindProcessesByExecutableName("QvTranscoder");
        return std::any_of(workers.begin(), workers.end(), [&](pid_t worker) {
            return std::find(running.begin(), running.end(), worker) != running.end();
        });
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return !anyAlive(); }, HangLimitMs(60000)))
        << "the workers outlive their program";
    for (const pid_t worker : workers)
        ::kill(worker, SIGKILL);
}

// The program the next test ends: a DVD run into the folder the variable names, ended as
// Qt ends a program whose X connection broke (a warning, then exit(1) from within the
// event loop) once its title converts.
constexpr char kDvdUntilTheDisplayEnds[] = "QV_TEST_DVD_UNTIL_THE_DISPLAY_ENDS";

TEST_F(MainWindowJobsTest, DvdUntilTheDisplayEnds)
{
    const char* output = std::getenv(kDvdUntilTheDisplayEnds);
    if (!output)
        GTEST_SKIP() << "the program that DisplayEndDuringARunLeavesNothingTheRunMade ends";
    const std::unique_ptr<CMainDlg> window = openFor(VideoType::DvdVideo, TvSystem::Ntsc);
    ASSERT_NO_FATAL_FAILURE(startDvdWithoutAMenu(*window, LongH264Clip(), output));
    ASSERT_TRUE(QTest::qWaitFor([] { return !OwnTranscoders().empty(); }, HangLimitMs(kRunLimitMs)));
    QTimer::singleShot(0, [] {
        qWarning("The X11 connection broke (error 1). Did the X11 server die?");
        std::exit(1);
    });
    QTest::qWait(HangLimitMs(kRunLimitMs));
}

// The display went away during a conversion and the program ended without its window's
// close: the run's label folder and converted title stayed behind.
TEST_F(MainWindowJobsTest, DisplayEndDuringARunLeavesNothingTheRunMade)
{
    const fs::path output = m_output / "films";
    fs::create_directory(output);
    WriteBytes(output / "notes.txt", "the user's notes");
    ChildProcess program;
    ASSERT_NO_FATAL_FAILURE(StartThisTestAlone(program, "DvdUntilTheDisplayEnds", kDvdUntilTheDisplayEnds,
                                               output.string() + "/", m_output));
    ASSERT_TRUE(program.wait(HangLimitMs(kRunLimitMs)));
    const std::string log = ReadBytes(m_output / "program.log");
    const std::optional<ProcessExit> exit = program.exitStatus();
    ASSERT_TRUE(exit && exit->kind == ProcessExit::Kind::Exited && exit->code == 1) << log;
    EXPECT_EQ(FolderContents(output), (std::map<std::string, std::string>{{"notes.txt", "the user's notes"}}))
        << "the label folder the run made stays";
    std::error_code error;
    for (fs::recursive_directory_iterator it(m_output / "tmp", error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (it->path().parent_path().filename().string().starts_with(kProgramTempFolderName)
            && (name.ends_with(".mpg") || name.find(".mpg.pending") != std::string::npos))
            ADD_FAILURE() << "the run's converted title stays: " << it->path();
    }
}

// The program the next test kills: a DVD run into the folder the variable names, until
// it is killed.
constexpr char kDvdUntilKilled[] = "QV_TEST_DVD_UNTIL_KILLED";

TEST_F(MainWindowJobsTest, DvdUntilKilled)
{
    const char* output = std::getenv(kDvdUntilKilled);
    if (!output)
        GTEST_SKIP() << "the program that KilledProgramDuringAuthoringLeavesNoHalfDvd kills";
    const std::unique_ptr<CMainDlg> window = openFor(VideoType::DvdVideo, TvSystem::Ntsc);
    ASSERT_NO_FATAL_FAILURE(startDvdWithoutAMenu(*window, EightSecondH264Clip(), output));
    // The parent kills this process while it waits.
    (void)QTest::qWaitFor([&] { return !window->IsBusy(); }, HangLimitMs(kRunLimitMs));
}

// Processes a test holds with SIGSTOP, let go at its end whatever becomes of it.
class HeldProcesses {
public:
    HeldProcesses(std::initializer_list<std::pair<const pid_t*, const char*>> processes)
        : m_processes(processes)
    {
    }
    ~HeldProcesses()
    {
        for (const auto& [pid, executable] : m_processes)
            if (*pid && IsAlive(*pid, executable))
                ::kill(*pid, SIGCONT);
    }
    HeldProcesses(const HeldProcesses&) = delete;
    HeldProcesses& operator=(const HeldProcesses&) = delete;

private:
    std::vector<std::pair<const pid_t*, const char*>> m_processes;
};

std::uintmax_t VobBytesUnder(const fs::path& folder)
{
    std::uintmax_t bytes = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code sizeError;
        const std::uintmax_t size = it->path().extension() == ".VOB" ? fs::file_size(it->path(), sizeError) : 0;
        if (!sizeError)
            bytes += size;
    }
    return bytes;
}

// The program was killed while dvdauthor wrote its DVD, and the authoring worker was killed
// with it: a half DVD stayed in the label folder. The worker now ends as at a stop and takes
// its half DVD away; only the hidden build folder, empty, stays of the run's DVD.
TEST_F(MainWindowJobsTest, KilledProgramDuringAuthoringLeavesNoHalfDvd)
{
    const fs::path output = m_output / "films";
    fs::create_directory(output);
    WriteBytes(output / "notes.txt", "the user's notes");
    ChildProcess program;
    ASSERT_NO_FATAL_FAILURE(
        StartThisTestAlone(program, "DvdUntilKilled", kDvdUntilKilled, output.string() + "/", m_output));

    // dvdauthor is held at its first write into the title's VOB, strace stopping it there: the
    // kill comes in mid-write however fast it writes. The program is traced from its title's
    // conversion on, the conversion held meanwhile, so that its authoring worker and the
    // worker's dvdauthor are traced from their start; dvdauthor stops as it starts, and once
    // the program is let go of, it is traced again to its write.
    pid_t transcoder = 0;
    const HeldProcesses heldTranscoder{{&transcoder, "QvTranscoder"}};
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::vector<pid_t> transcoders = TranscodersOf(program.pid());
            transcoder = transcoders.empty() ? 0 : transcoders[0];
            return transcoder != 0 || !program.isRunning();
        },
        HangLimitMs(kRunLimitMs)))
        << ReadBytes(m_output / "program.log");
    ASSERT_NE(transcoder, 0) << "the program ended before its title converted: " << ReadBytes(m_output / "program.log");
    ::kill(transcoder, SIGSTOP);
    const auto stateOf = [](pid_t pid) { return ReadProcessStat(pid).value_or(ProcessStat{}).state; };
    // Stopped, or ended before the stop came (a zombie, or reaped).
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const char state = stateOf(transcoder);
            return state == 'T' || state == 'Z' || state == 0;
        },
        HangLimitMs(10000)));
    ASSERT_EQ(stateOf(transcoder), 'T') << "the title converted before it was held";
    pid_t dvdauthor = 0;
    {
        CallStop toolStart(program.pid(), "execve", "/usr/bin/dvdauthor", CallStop::Children::Followed,
                           m_output.path());
        if (!toolStart.attached())
            GTEST_SKIP() << toolStart.whyNot();
        ::kill(transcoder, SIGCONT);
        dvdauthor = toolStart.stopped(std::chrono::milliseconds(kRunLimitMs));
        ASSERT_NE(dvdauthor, 0) << "no dvdauthor started: " << ReadBytes(m_output / "program.log");
    }
    const HeldProcesses heldTool{{&dvdauthor, "dvdauthor"}};
    pid_t authoring = 0;
    if (const std::optional<ProcessStat> tool = ReadProcessStat(dvdauthor))
        authoring = tool->parent;
    ASSERT_TRUE(IsAlive(authoring, "QvAuthoring")) << "dvdauthor was not started by the authoring worker";
    // "-o <folder>": the title's VOB is the first in the folder's VIDEO_TS.
    const std::string arguments = ReadProcessFile(dvdauthor, "cmdline").value_or("");
    const std::string outputOption = std::string("-o") + '\0';
    const std::size_t folderAt = arguments.find(outputOption);
    ASSERT_NE(folderAt, std::string::npos) << "dvdauthor was given no folder";
    std::error_code error;
    const fs::path folder
        = fs::weakly_canonical(arguments.substr(folderAt + outputOption.size()).c_str(), error).lexically_normal();
    ASSERT_FALSE(error) << error.message();
    {
        CallStop titleWrite(dvdauthor, "write", (folder / "VIDEO_TS" / "VTS_01_1.VOB").string(),
                            CallStop::Children::Left, m_output.path());
        ASSERT_TRUE(titleWrite.attached()) << titleWrite.whyNot();
        ::kill(dvdauthor, SIGCONT);
        ASSERT_EQ(titleWrite.stopped(std::chrono::seconds(60)), dvdauthor)
            << "dvdauthor ended before it wrote the title";
    }
    ASSERT_EQ(stateOf(dvdauthor), 'T') << "dvdauthor was not held";
    ASSERT_TRUE(program.isRunning()) << ReadBytes(m_output / "program.log");
    ASSERT_GT(VobBytesUnder(output), 0u) << "dvdauthor wrote the title elsewhere: " << folder;
    ::kill(program.pid(), SIGKILL);
    ASSERT_TRUE(program.wait(HangLimitMs(kRunLimitMs)));

    const bool workerEnded = QTest::qWaitFor([&] { return !IsAlive(authoring, "QvAuthoring"); }, HangLimitMs(60000));
    const bool toolEnded = QTest::qWaitFor([&] { return !IsAlive(dvdauthor, "dvdauthor"); }, HangLimitMs(60000));
    if (!workerEnded)
        ::kill(authoring, SIGKILL);
    if (!toolEnded)
        ::kill(dvdauthor, SIGKILL);
    ASSERT_TRUE(workerEnded) << "the authoring worker outlives its program";
    ASSERT_TRUE(toolEnded) << "dvdauthor outlives its worker";
    // The label folder the run made stays, holding the build folder the worker emptied, and the
    // run's mark that it made the folder, for the next Start into it.
    for (const auto& [name, bytes] : FolderContents(output)) {
        if (name == "notes.txt" || RunMarks::MadeFolderMark(fs::path(name).filename().string()))
            continue;
        EXPECT_TRUE(fs::is_directory(output / name)) << "a file of the half DVD stays: " << name;
        EXPECT_EQ(name.find("_TS"), std::string::npos) << "a DVD-Video folder stays: " << name;
        if (fs::path(name).has_parent_path()) {
            EXPECT_TRUE(fs::path(name).filename().string().starts_with(".QvDiscoriaDvd-")) << name;
        }
    }
    EXPECT_EQ(ReadBytes(output / "notes.txt"), "the user's notes");
}

TEST_F(MainWindowJobsTest, MpegFolderThatStartMadeIsNamedWithItsSeparator)
{
    const std::unique_ptr<CMainDlg> window = openFor(VideoType::Mpeg2File, TvSystem::Pal);
    ASSERT_NO_FATAL_FAILURE(load(*window, {H264Clip().string()}, 1));
    const std::string made = (m_output / "made").string();
    m_chooser.folder = made;
    chooseOutput(*window, 0);
    MessageAnswerer messages;
    ASSERT_NO_FATAL_FAILURE(runToEnd(*window));
    EXPECT_TRUE(messages.texts.empty()) << messages.texts.front().toStdString();
    auto* targets = Find<CSkinComboBox>(*window, "m_pTargetFolderCombo");
    EXPECT_EQ(targets->currentText().toStdString(), made + "/");
    // The folder entry, the offered output folder and the made one, listed once.
    EXPECT_EQ(targets->count(), 3);
    EXPECT_FALSE(fs::is_empty(made));
}

// A lowered bitrate, as the estimate stores it at Start, holds in the AVI the run writes.
TEST_F(MainWindowJobsTest, AviRunStaysWithinItsLoweredMaxBitrate)
{
    const std::unique_ptr<CMainDlg> window = openFor(VideoType::XvidAvi, TvSystem::Pal);
    ASSERT_NO_FATAL_FAILURE(load(*window, {EightSecondH264Clip().string()}, 1));
    m_encoding.rateControl = RateControl::Variable;
    m_encoding.maxBitrate = 400000;
    m_chooser.folder = m_output.folder();
    chooseOutput(*window, 0);
    MessageAnswerer messages;
    ASSERT_NO_FATAL_FAILURE(runToEnd(*window));
    EXPECT_TRUE(messages.texts.empty()) << messages.texts.front().toStdString();
    std::vector<fs::path> avis;
    for (const auto& entry : fs::recursive_directory_iterator(m_output.path()))
        if (entry.path().extension() == ".avi")
            avis.push_back(entry.path());
    ASSERT_EQ(avis.size(), 1u);
    const std::optional<ProbedFile> probed = Ffprobe(avis[0]);
    ASSERT_TRUE(probed);
    bool video = false;
    for (const ProbedStream& stream : probed->streams) {
        if (stream.type != "video")
            continue;
        video = true;
        EXPECT_EQ(stream.width, 720);
        ASSERT_TRUE(stream.bitRate);
        EXPECT_LE(*stream.bitRate, 400000 * 5 / 4) << "near the lowered rate, far below the 1500 kbit/s asked";
    }
    EXPECT_TRUE(video);
}

// The size meter's table: the list's seconds and the menu's pages against a 4.7 GB disc.
TEST_F(MainWindowJobsTest, SizeMeterReadsTheTitlesAndTheMenuPages)
{
    const std::unique_ptr<CMainDlg> window = openFor(VideoType::DvdVideo, TvSystem::Ntsc);
    TitleIdGenerator ids;
    std::vector<std::unique_ptr<SourceItem>> titles;
    const auto useSeconds = [&](int32_t seconds) {
        titles.clear();
        auto media = std::make_unique<MediaRecord>();
        media->hasVideo = 1;
        media->endSeconds = media->durationSeconds = seconds;
        titles.push_back(SourceItem::MakeVideo(std::move(media), ids.Acquire(), m_folder.folder() + "temp/"));
    };
    window->setSourceRowsReader([&] {
        std::vector<const SourceItem*> rows;
        for (const auto& title : titles)
            rows.push_back(title.get());
        return rows;
    });
    auto* check = Find<CSkinCheckButton>(*window, "m_pCheckDvdMenu");
    auto* meter = Find<CSkinProgressBar>(*window, "m_pShowMenuConvProgress");
    const struct {
        int32_t seconds;
        bool withMenu;
        const char* answer; // to the size question, when it comes
        QString caption;
        double percent;
        int32_t maxBitrate;
    } rows[] = {
        {3600, false, nullptr, "2.7GB/4.7GB", 2658 * 100.0 / 4700, 5600000},
        {3600, true, nullptr, "2.7GB/4.7GB", 2659 * 100.0 / 4700, 5600000}, // and one second of menu
        {3 * 3600, false, "m_pBtnNo", "8.0GB/4.7GB", 7975 * 100.0 / 4700, 5600000},
        {3 * 3600, false, "m_pBtnYes", "4.5GB/4.7GB", 95.0, static_cast<int32_t>(4465LL * 8000000 / 10800 - 192000)},
        {60 * 3600, false, "m_pBtnYes", "", -1, 1000000}, // the floor
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.seconds);
        useSeconds(row.seconds);
        m_encoding.maxBitrate = 5600000;
        const std::unique_ptr<MenuProject> empty = MakeEmptyProject();
        if (row.withMenu) {
            ASSERT_NO_FATAL_FAILURE(WriteDesignerMenu(m_folder.folder(), {{titles[0]->titleId.value(), "/a.mp4"}}));
        } else {
            ASSERT_TRUE(SaveMenuProject(empty.get(), MenuProjectPath(m_folder.folder()), MenuTemplateState()));
        }
        MessageAnswerer questions([&](const QString&) { return row.answer ? row.answer : "m_pBtnNo"; });
        // Switching the menu on writes the choice and estimates again.
        check->SetCheck(0);
        QTest::mouseClick(check, Qt::LeftButton);
        ASSERT_EQ(check->GetCheck(), 1);
        ASSERT_EQ(questions.texts.size(), row.answer ? 1u : 0u);
        if (row.answer) {
            EXPECT_EQ(questions.texts[0], "The titles are larger than the disc. Do you want to go on?");
        }
        if (!row.caption.isEmpty()) {
            EXPECT_EQ(meter->text(), row.caption);
        }
        if (row.percent >= 0) {
            EXPECT_NEAR(meter->position(), std::min(row.percent, 100.0), 0.01) << "the meter stops at its end";
        }
        EXPECT_EQ(m_encoding.maxBitrate, row.maxBitrate);
    }
    SaveScreenshot(*window, "main_window_size_meter.png");
}

TEST_F(MainWindowJobsTest, StartWithAnOutputFolderThatCannotBeMadeShowsItsMessageNotAnEmptyBox)
{
    const std::unique_ptr<CMainDlg> window = openFor(VideoType::DvdVideo, TvSystem::Ntsc);
    // The offered output folder gives way to a file of that name.
    fs::remove_all(m_folder.path() / "output");
    WriteBytes(m_folder.path() / "output", "");
    TitleIdGenerator ids;
    auto media = std::make_unique<MediaRecord>();
    media->hasVideo = 1;
    media->endSeconds = media->durationSeconds = 60;
    const std::unique_ptr<SourceItem> title
        = SourceItem::MakeVideo(std::move(media), ids.Acquire(), m_folder.folder() + "temp/");
    window->setSourceRowsReader([&title] { return std::vector<const SourceItem*>{title.get()}; });
    Find<CSkinCheckButton>(*window, "m_pCheckDvdMenu")->SetCheck(0);
    MessageAnswerer messages;
    ASSERT_NO_FATAL_FAILURE(pressStartUntilRefused(*window, messages));
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0].toStdString(),
              "The output folder \"" + m_folder.folder() + "output/\" cannot be created: File exists.");
    EXPECT_FALSE(window->IsBusy());
}

// Typed over the list, each target is judged when Start is pressed: its message comes
// before a title converts, in words that name the problem.
TEST_F(MainWindowJobsTest, TypedTargetsAreJudgedAtStartBeforeAnyTitleConverts)
{
    const std::unique_ptr<CMainDlg> window = openFor(VideoType::DvdVideo, TvSystem::Ntsc);
    const std::unique_ptr<SourceItem> title = listOneMinute(*window);
    Find<CSkinCheckButton>(*window, "m_pCheckDvdMenu")->SetCheck(0);
    fs::create_directories(m_output / "film.iso");
    const SmallDisk readOnly(m_output / "disk", 65536, SmallDisk::Access::ReadOnly);
    const std::string out = m_output.path().string();
    struct Row {
        std::string typed;
        std::string message;
    };
    std::vector<Row> rows = {
        {"films", "\"films\" is not a full path. Type the whole path, from / or from ~/ for your home folder."},
        {out + "/film.iso",
         "\"" + out + "/film.iso\" is a folder, not an image file. Type the name of the image inside it, such as \""
             + out + "/film.iso/disc.iso\"."},
        {out + "/a<b",
         "The output folder \"" + out
             + "/a<b/MY_DVD\" contains '<' or '>', which the DVD tools cannot take. Choose a name without them."},
        {out + "/new/a<b",
         "The output folder \"" + out
             + "/new/a<b/MY_DVD\" contains '<' or '>', which the DVD tools cannot take. Choose a name without them."},
        {out + "/a>b.iso",
         "The image file path \"" + out
             + "/a>b.iso\" contains '<' or '>', which the DVD tools cannot take. Choose a name without them."},
    };
    // Folders the system cannot look at are refused in its words, and the window lives on.
    fs::create_directory_symlink(m_output / "loop", m_output / "loop");
    const std::string longName = out + "/" + std::string(256, 'n');
    rows.push_back({longName, "The output folder \"" + longName + "\" cannot be created: File name too long."});
    rows.push_back(
        {out + "/loop/films",
         "The output folder \"" + out + "/loop/films\" cannot be created: Too many levels of symbolic links."});
    // Root enters every folder: the row of a folder one may not enter is for a person.
    if (geteuid() != 0) {
        fs::create_directory(m_output / "locked");
        fs::permissions(m_output / "locked", fs::perms::owner_all);
        rows.push_back({out + "/locked/films",
                        "The output folder \"" + out + "/locked/films\" cannot be created: Permission denied."});
    }
    // Mounting needs root; the check's own test says when it cannot.
    if (readOnly.mounted())
        rows.push_back({out + "/disk/film.iso",
                        "Nothing can be saved in the folder \"" + out + "/disk\": Read-only file system."});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        ASSERT_NO_FATAL_FAILURE(typeTarget(*window, row.typed));
        MessageAnswerer messages([&row, &longName](const QString&) {
            QWidget* box = QApplication::activeModalWidget();
            if (box && row.typed.find("disk") != std::string::npos)
                SaveScreenshot(*box, "main_window_read_only_target.png");
            if (box && row.typed == longName)
                SaveScreenshot(*box, "main_window_too_long_target.png");
            return "m_pBtnOK";
        });
        ASSERT_NO_FATAL_FAILURE(pressStartUntilRefused(*window, messages));
        ASSERT_EQ(messages.texts.size(), 1u);
        EXPECT_EQ(messages.texts[0].toStdString(), row.message);
        EXPECT_FALSE(window->IsBusy());
        EXPECT_TRUE(OwnTranscoders().empty());
        EXPECT_FALSE(fs::exists(m_folder.path() / kJobFileName)) << "no title was handed to a converter";
    }
    // Nothing that Start made for a refused target stays.
    EXPECT_FALSE(fs::exists(m_output / "a<b"));
    EXPECT_FALSE(fs::exists(m_output / "new"));
    EXPECT_TRUE(window->isVisible());
    SaveScreenshot(*window, "main_window_refused_targets.png");
}

// A language file that cannot be used: the start names it, and every question and refusal
// still has its words, in the English built into the program.
TEST_F(MainWindowJobsTest, UnreadableLanguageFileLeavesEveryQuestionAndRefusalItsWords)
{
    // The program folder is made of hard links to the build's files: a file is replaced.
    fs::remove(m_folder.path() / "language/lg.xml");
    WriteBytes(m_folder.path() / "language/lg.xml", RandomBytes(65536, 11));
    std::unique_ptr<CMainDlg> window;
    {
        MessageAnswerer note;
        note.cancelOtherDialogs();
        window = openFor(VideoType::DvdVideo, TvSystem::Ntsc);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !note.texts.empty(); }, HangLimitMs(30000))) << "no note at start";
        EXPECT_EQ(note.texts[0],
                  "The language file \"language/lg.xml\" cannot be read as a language file: Qv "
                  "Discoria shows its texts in English.");
    }
    EXPECT_EQ(Find<CQvBitmapButton>(*window, "m_pBtnStart")->text(), "Start");
    EXPECT_EQ(Find<CSkinCheckButton>(*window, "m_pCheckDvdMenu")->text(), "DVD menu");
    SaveScreenshot(*window, "main_window_language_file_unreadable.png");

    ASSERT_NO_FATAL_FAILURE(load(*window, {H264Clip().string()}, 1));
    Find<CSkinCheckButton>(*window, "m_pCheckDvdMenu")->SetCheck(0);
    const fs::path image = m_output / "film.iso";
    WriteBytes(image, "the person's image");
    ASSERT_NO_FATAL_FAILURE(typeTarget(*window, image.string()));
    {
        MessageAnswerer no("m_pBtnNo");
        no.saveScreenshotAs("main_window_replace_question_in_english.png");
        ASSERT_NO_FATAL_FAILURE(pressStartUntilRefused(*window, no));
        ASSERT_EQ(no.texts.size(), 1u);
        EXPECT_EQ(no.texts[0].toStdString(), "\"" + image.string() + "\" already exists. Do you want to replace it?");
    }
    EXPECT_EQ(ReadBytes(image), "the person's image");

    // A refused run says why.
    WriteBytes(m_output / "plain", "");
    ASSERT_NO_FATAL_FAILURE(typeTarget(*window, (m_output / "plain" / "films").string()));
    MessageAnswerer refusal;
    ASSERT_NO_FATAL_FAILURE(pressStartUntilRefused(*window, refusal));
    ASSERT_EQ(refusal.texts.size(), 1u);
    EXPECT_EQ(refusal.texts[0].toStdString(),
              "The output folder \"" + (m_output / "plain" / "films").string()
                  + "\" cannot be created: Not a directory.");
    EXPECT_FALSE(window->IsBusy());
}

// A language file that reads well but holds values past what they mean: a replace question of
// 2 MB, a Start caption of no-break spaces and a Start font a million pixels high. Each is
// English, the start's note says so, and the replace question shows its words.
TEST_F(MainWindowJobsTest, LanguageValuesPastTheirBoundsGiveTheEnglish)
{
    std::string language = ReadBytes(m_folder.path() / "language/lg.xml");
    const std::pair<std::string, std::string> edits[] = {
        {"<replaceimage>&quot;%1&quot; already exists. Do you want to replace it?</replaceimage>",
         "<replaceimage>" + std::string(2 << 20, 'w') + "</replaceimage>"},
        {"<btnstart_start>Start</btnstart_start>", "<btnstart_start>\xC2\xA0\xC2\xA0</btnstart_start>"},
        {R"(<btnstartfont height="-20")", R"(<btnstartfont height="1000000")"},
    };
    for (const auto& [sound, past] : edits) {
        const std::size_t at = language.find(sound);
        ASSERT_NE(at, std::string::npos) << sound;
        language.replace(at, sound.size(), past);
    }
    fs::remove(m_folder.path() / "language/lg.xml");
    WriteBytes(m_folder.path() / "language/lg.xml", language);
    std::unique_ptr<CMainDlg> window;
    {
        MessageAnswerer note;
        note.cancelOtherDialogs();
        window = openFor(VideoType::DvdVideo, TvSystem::Ntsc);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !note.texts.empty(); }, HangLimitMs(30000))) << "no note at start";
        EXPECT_TRUE(note.texts[0].startsWith("The language file \"language/lg.xml\" holds "))
            << note.texts[0].left(300).toStdString();
        EXPECT_TRUE(note.texts[0].endsWith(": Qv Discoria shows the English there."))
            << note.texts[0].right(300).toStdString();
    }
    const auto* start = Find<CQvBitmapButton>(*window, "m_pBtnStart");
    EXPECT_EQ(start->text(), "Start");
    EXPECT_LE(QFontInfo(start->font()).pixelSize(), 72);
    SaveScreenshot(*window, "main_window_language_values_past_their_bounds.png");

    ASSERT_NO_FATAL_FAILURE(load(*window, {H264Clip().string()}, 1));
    Find<CSkinCheckButton>(*window, "m_pCheckDvdMenu")->SetCheck(0);
    const fs::path image = m_output / "film.iso";
    WriteBytes(image, "the person's image");
    ASSERT_NO_FATAL_FAILURE(typeTarget(*window, image.string()));
    MessageAnswerer no("m_pBtnNo");
    ASSERT_NO_FATAL_FAILURE(pressStartUntilRefused(*window, no));
    ASSERT_EQ(no.texts.size(), 1u);
    EXPECT_EQ(no.texts[0].toStdString(), "\"" + image.string() + "\" already exists. Do you want to replace it?");
    EXPECT_EQ(ReadBytes(image), "the person's image");
}

// A menu of more title pages than the disc's main menus hold is refused at Start with
// the limit, before any page renders.
TEST_F(MainWindowJobsTest, MenuPastTheDiscsLimitIsRefusedAtStartBeforeAnyPageRenders)
{
    const std::unique_ptr<CMainDlg> window = openFor(VideoType::DvdVideo, TvSystem::Ntsc);
    const std::unique_ptr<SourceItem> title = listOneMinute(*window);
    const std::unique_ptr<MenuProject> project = MakeEmptyProject();
    project->enable = 1;
    for (int page = 0; page < 120; ++page)
        project->titles.push_back(std::make_unique<TitlePage>());
    ASSERT_TRUE(SaveMenuProject(project.get(), MenuProjectPath(m_folder.folder()), MenuTemplateState()));
    Find<CSkinCheckButton>(*window, "m_pCheckDvdMenu")->SetCheck(1);
    m_chooser.folder = m_output.folder();
    chooseOutput(*window, 0);
    MessageAnswerer messages;
    messages.saveScreenshotAs("main_window_menu_past_the_limit.png");
    ASSERT_NO_FATAL_FAILURE(pressStartUntilRefused(*window, messages));
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0].toStdString(),
              "The DVD menu needs 120 menus on the disc's main menu, but a DVD holds at most 99 there. Remove some "
              "title pages and start again.");
    EXPECT_FALSE(window->IsBusy());
    EXPECT_TRUE(OwnTranscoders().empty());
    EXPECT_FALSE(fs::exists(m_output / "MY_DVD"));
    EXPECT_FALSE(fs::exists(m_folder.path() / kJobFileName));
}

// An image file the user has, typed over the list, is replaced only after a Yes; the
// start of its path typed is a folder, where the DVD goes; an image an earlier run made
// is asked about at the next Start.
TEST_F(MainWindowJobsTest, TypedImageIsReplacedOnlyAfterAYesAndATypedFolderStaysAFolder)
{
    const std::unique_ptr<CMainDlg> window = openFor(VideoType::DvdVideo, TvSystem::Ntsc);
    ASSERT_NO_FATAL_FAILURE(load(*window, {H264Clip().string()}, 1));
    Find<CSkinCheckButton>(*window, "m_pCheckDvdMenu")->SetCheck(0);
    const fs::path first = m_output / "first.iso";
    WriteBytes(first, "the user's image");
    const std::string question = "\"" + first.string() + "\" already exists. Do you want to replace it?";

    ASSERT_NO_FATAL_FAILURE(typeTarget(*window, first.string()));
    MessageAnswerer no("m_pBtnNo");
    no.saveScreenshotAs("main_window_replace_image_question.png");
    QTest::mouseClick(Find<CQvBitmapButton>(*window, "m_pBtnStart"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !no.texts.empty() && !window->IsBusy(); }, HangLimitMs(30000)));
    ASSERT_EQ(no.texts.size(), 1u);
    EXPECT_EQ(no.texts[0].toStdString(), question);
    EXPECT_FALSE(window->IsBusy());
    EXPECT_EQ(ReadBytes(first), "the user's image");

    // The folder typed where the image is listed: no question, and a DVD in the folder.
    ASSERT_NO_FATAL_FAILURE(typeTarget(*window, m_output.path().string()));
    ASSERT_NO_FATAL_FAILURE(runToEnd(*window));
    EXPECT_EQ(no.texts.size(), 1u) << no.texts.back().toStdString();
    EXPECT_EQ(ListTitles(m_output / "MY_DVD").size(), 1u);
    EXPECT_EQ(ReadBytes(first), "the user's image");

    const fs::path second = m_output / "second.iso";
    ASSERT_NO_FATAL_FAILURE(typeTarget(*window, second.string()));
    ASSERT_NO_FATAL_FAILURE(runToEnd(*window));
    EXPECT_EQ(no.texts.size(), 1u) << "a new image asks nothing";
    const std::string made = ReadBytes(second);
    EXPECT_EQ(ListTitles(second).size(), 1u);
    QTest::mouseClick(Find<CQvBitmapButton>(*window, "m_pBtnStart"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return no.texts.size() == 2u && !window->IsBusy(); }, HangLimitMs(30000)));
    EXPECT_EQ(no.texts[1].toStdString(), "\"" + second.string() + "\" already exists. Do you want to replace it?");
    EXPECT_FALSE(window->IsBusy());
    EXPECT_EQ(ReadBytes(second), made);
    SaveScreenshot(*window, "main_window_typed_image_kept.png");
}

// A folder typed over the output list and taken with Return stays the output when the
// format changes, and the run's file goes there; a path typed without Return is taken when
// the format changes; a path refused with Return is told without a Start.
TEST_F(MainWindowJobsTest, FolderTypedWithReturnSurvivesAFormatChangeAndReceivesTheRun)
{
    const std::unique_ptr<CMainDlg> window = openFor(VideoType::DvdVideo, TvSystem::Ntsc);
    ASSERT_NO_FATAL_FAILURE(load(*window, {H264Clip().string()}, 1));
    auto* targets = Find<CSkinComboBox>(*window, "m_pTargetFolderCombo");
    {
        ASSERT_NO_FATAL_FAILURE(typeTarget(*window, "films"));
        MessageAnswerer messages;
        ASSERT_NO_FATAL_FAILURE(pressReturnUntilTaken(*window));
        ASSERT_EQ(messages.texts.size(), 1u);
        EXPECT_EQ(messages.texts[0].toStdString(),
                  "\"films\" is not a full path. Type the whole path, from / or from ~/ for your home folder.");
    }
    const fs::path typed = m_output / "typed";
    ASSERT_NO_FATAL_FAILURE(typeTarget(*window, typed.string()));
    ASSERT_NO_FATAL_FAILURE(pressReturnUntilTaken(*window));
    EXPECT_EQ(targets->currentText().toStdString(), typed.string());
    EXPECT_FALSE(fs::exists(typed)) << "Start makes the folder, not Return";

    chooseFormat(*window, "MPEG2 - NTSC");
    ASSERT_EQ(m_encoding.videoType, VideoType::Mpeg2File);
    EXPECT_EQ(targets->itemText(targets->currentIndex()).toStdString(), typed.string());
    EXPECT_EQ(targets->lineEdit()->text().toStdString(), typed.string());
    SaveScreenshot(*window, "main_window_typed_folder_after_format_change.png");
    MessageAnswerer messages;
    ASSERT_NO_FATAL_FAILURE(runToEnd(*window));
    EXPECT_TRUE(messages.texts.empty()) << messages.texts.front().toStdString();
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(typed))
        files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(VideoCodecOf(files[0]), "mpeg2video");
    EXPECT_TRUE(fs::is_empty(m_folder.path() / "output")) << "the program's own output folder takes nothing";

    const fs::path unconfirmed = m_output / "unconfirmed";
    ASSERT_NO_FATAL_FAILURE(typeTarget(*window, unconfirmed.string()));
    chooseFormat(*window, "DVD - NTSC");
    ASSERT_EQ(m_encoding.videoType, VideoType::DvdVideo);
    // Taken once its check beside the window's thread has answered.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return targets->itemText(targets->currentIndex()).toStdString() == unconfirmed.string(); },
        HangLimitMs(30000)));
    EXPECT_FALSE(fs::exists(unconfirmed));
    EXPECT_TRUE(messages.texts.empty()) << messages.texts.front().toStdString();
}

// The output field as a person fills it: a paste of two lines is refused with a message;
// Return judges a path and makes nothing, so a typo leaves no folder; an image file typed
// for one format follows a change to another, as its folder or as the image again; Start
// makes what the run needs, and the file goes where the person pointed.
TEST_F(MainWindowJobsTest, OutputFieldTakesOnePathAndTheRunGoesWhereItPointed)
{
    const std::unique_ptr<CMainDlg> window = openFor(VideoType::DvdVideo, TvSystem::Ntsc);
    ASSERT_NO_FATAL_FAILURE(load(*window, {H264Clip().string()}, 1));
    Find<CSkinCheckButton>(*window, "m_pCheckDvdMenu")->SetCheck(0);
    auto* targets = Find<CSkinComboBox>(*window, "m_pTargetFolderCombo");
    struct Entry {
        std::string text; // under the row's folder, written <row> here
        bool pasted = false;
    };
    struct Row {
        std::string name; // the row's folder under the output folder
        const char* format;
        std::vector<Entry> entries; // each taken with Return
        const char* laterFormat; // chosen after the entries; nullptr: none
        std::string message; // the last Return's; empty: none
        std::string shown; // the field before Start; under the row's folder
        std::string receives; // the folder the file goes to, or the image; empty: no Start
        const char* codec; // of the file in the folder; nullptr for an image
    };
    const Row rows[] = {
        {"paste",
         "MPEG2 - NTSC",
         {{"<row>/one\n<row>/two\n", true}},
         nullptr,
         "The output path holds a line break or another control character. Type or paste one path, on one line.",
         "",
         "",
         nullptr},
        {"image-then-mpeg", "DVD - NTSC", {{"<row>/film.iso"}}, "MPEG2 - NTSC", "", "<row>", "<row>", "mpeg2video"},
        {"typo",
         "MPEG2 - NTSC",
         {{"<row>/tpyo"}, {"<row>/right"}},
         nullptr,
         "",
         "<row>/right",
         "<row>/right",
         "mpeg2video"},
        {"vcd-image", "VCD - NTSC", {{"<row>/v.iso"}}, nullptr, "", "<row>", "<row>", "mpeg1video"},
        {"mpeg-then-dvd",
         "MPEG2 - NTSC",
         {{"<row>/film.iso"}},
         "DVD - NTSC",
         "",
         "<row>/film.iso",
         "<row>/film.iso",
         nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path folder = m_output / row.name;
        fs::create_directory(folder);
        const auto inRow = [&folder](std::string text) {
            for (std::size_t at = text.find("<row>"); at != std::string::npos; at = text.find("<row>"))
                text.replace(at, 5, folder.string());
            return text;
        };
        chooseFormat(*window, row.format);
        MessageAnswerer messages([&](const QString&) {
            if (QWidget* box = QApplication::activeModalWidget(); box && row.name == "paste")
                SaveScreenshotWithBox(*window, *box, "main_window_two_lines_pasted.png");
            return "m_pBtnOK";
        });
        for (const Entry& entry : row.entries) {
            if (entry.pasted) {
                QGuiApplication::clipboard()->setText(QString::fromStdString(inRow(entry.text)));
                ASSERT_NO_FATAL_FAILURE(typeTarget(*window, ""));
                QTest::keyClick(window->windowHandle(), Qt::Key_V, Qt::ControlModifier);
                ASSERT_TRUE(targets->lineEdit()->text().contains(QLatin1Char('\n'))) << "pasted whole";
            } else {
                ASSERT_NO_FATAL_FAILURE(typeTarget(*window, inRow(entry.text)));
            }
            ASSERT_NO_FATAL_FAILURE(pressReturnUntilTaken(*window));
        }
        if (row.laterFormat)
            chooseFormat(*window, row.laterFormat);
        if (row.message.empty()) {
            EXPECT_TRUE(messages.texts.empty()) << messages.texts.front().toStdString();
        } else {
            EXPECT_EQ(messages.texts.size(), 1u);
            EXPECT_EQ(messages.texts.empty() ? std::string() : messages.texts[0].toStdString(), row.message);
        }
        EXPECT_TRUE(fs::is_empty(folder)) << "Return made nothing";
        if (!row.shown.empty()) {
            EXPECT_EQ(targets->lineEdit()->text().toStdString(), inRow(row.shown));
        }
        if (row.receives.empty())
            continue;
        ASSERT_NO_FATAL_FAILURE(runToEnd(*window));
        EXPECT_TRUE(messages.texts.empty()) << messages.texts.front().toStdString();
        // The row's folder holds the run's file and what was made for it, nothing else.
        const fs::path receives = inRow(row.receives);
        std::vector<fs::path> made;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            made.push_back(entry.path());
        if (!row.codec) {
            EXPECT_EQ(made, std::vector<fs::path>{receives});
            EXPECT_EQ(ListTitles(receives).size(), 1u);
            continue;
        }
        if (receives != folder && !made.empty()) {
            EXPECT_EQ(made.front(), receives);
            made.erase(made.begin());
        }
        EXPECT_EQ(made.size(), 1u);
        if (made.size() != 1u)
            continue;
        EXPECT_EQ(made[0].parent_path(), receives);
        EXPECT_EQ(VideoCodecOf(made[0]), row.codec);
    }
    EXPECT_TRUE(fs::is_empty(m_folder.path() / "output")) << "the program's own output folder takes nothing";
    SaveScreenshot(*window, "main_window_output_field.png");
}

TEST_F(MainWindowJobsTest, EditDvdMenuHidesTheWindowWhileTheDesignerRuns)
{
    useFakeDesigner();
    const std::unique_ptr<CMainDlg> window = openFor(VideoType::DvdVideo, TvSystem::Ntsc);
    ASSERT_NO_FATAL_FAILURE(load(*window, {H264Clip().string()}, 1));
    auto* check = Find<CSkinCheckButton>(*window, "m_pCheckDvdMenu");
    auto* meter = Find<CSkinProgressBar>(*window, "m_pShowMenuConvProgress");
    check->SetCheck(1);
    const QString before = meter->text();

    // Start with the menu on and empty asks first; Yes opens the designer and starts nothing.
    WriteBytes(m_folder.path() / "hold", "");
    MessageAnswerer questions([](const QString&) { return "m_pBtnYes"; });
    QTest::mouseClick(Find<CQvBitmapButton>(*window, "m_pBtnStart"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, HangLimitMs(10000)));
    EXPECT_FALSE(window->IsBusy());
    ASSERT_EQ(questions.texts.size(), 1u);
    EXPECT_TRUE(questions.texts[0].startsWith("The DVD menu is on but still empty."))
        << questions.texts[0].toStdString();
    // The window's thread goes on meanwhile: its timers and events still run.
    QTest::qWait(300);
    EXPECT_FALSE(window->isVisible());
    // What the designer leaves: a menu of one page of a second, which the meter then counts.
    ASSERT_NO_FATAL_FAILURE(WriteDesignerMenu(m_folder.folder(), menuTitles(*window, 1)));
    fs::remove(m_folder.path() / "hold");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }, HangLimitMs(10000)));
    EXPECT_EQ(ReadBytes(m_folder.path() / "calls.txt"), "called\n");
    EXPECT_NE(meter->text(), before);
    EncodingRecord written{};
    ASSERT_TRUE(ReadEncodingBlock(EncodingRecordPath(m_folder.folder()), written));
    EXPECT_EQ(written.videoType, VideoType::DvdVideo);

    // Without the host, the button reports it and the window stays.
    fs::remove(m_folder.path() / "QvPageDesignerHost");
    MessageAnswerer failure;
    QTest::mouseClick(Find<CQvBitmapButton>(*window, "m_pBtnEditDVDMenu"), Qt::LeftButton);
    ASSERT_EQ(failure.texts.size(), 1u);
    EXPECT_EQ(failure.texts[0].toStdString(), "The menu designer could not be loaded.");
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindowJobsTest, MenuTickedWithoutAMenuOpensTheEditorAndStaysWhenTheEditorLeavesOne)
{
    useFakeDesigner();
    const std::unique_ptr<CMainDlg> window = openFor(VideoType::DvdVideo, TvSystem::Ntsc);
    ASSERT_NO_FATAL_FAILURE(load(*window, {H264Clip().string()}, 1));
    auto* check = Find<CSkinCheckButton>(*window, "m_pCheckDvdMenu");
    ASSERT_FALSE(fs::exists(MenuProjectPath(m_folder.folder())));
    const auto tickWhileEditing = [&](const std::function<void()>& edit) {
        WriteBytes(m_folder.path() / "hold", "");
        QTest::mouseClick(check, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, HangLimitMs(10000)))
            << "the editor opens at once";
        EXPECT_EQ(check->GetCheck(), 1);
        edit();
        fs::remove(m_folder.path() / "hold");
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }, HangLimitMs(10000)));
    };

    // The editor closed without a menu: the check goes off again.
    ASSERT_NO_FATAL_FAILURE(tickWhileEditing([] {}));
    EXPECT_EQ(check->GetCheck(), 0);
    EXPECT_FALSE(fs::exists(MenuProjectPath(m_folder.folder())));

    // The editor saved a menu: the check stays, and the menu is on.
    ASSERT_NO_FATAL_FAILURE(tickWhileEditing([&] {
        WriteDesignerMenu(m_folder.folder(), menuTitles(*window, 1));
        // The editor leaves the choice to the window.
        MenuProjectUpkeep(m_folder.folder()).WriteMenuEnable(false);
    }));
    EXPECT_EQ(check->GetCheck(), 1);
    EXPECT_EQ(MenuProjectUpkeep(m_folder.folder()).ReadMenuEnable(), true);
    EXPECT_EQ(ReadBytes(m_folder.path() / "calls.txt"), "called\ncalled\n");
    SaveScreenshot(*window, "main_window_menu_ticked.png");
}

TEST_F(MainWindowJobsTest, EditDvdMenuRunsTheRealEditorAndShowsTheWindowAgain)
{
    // The real designer library runs beside one that answers its editor through its keys.
    fs::rename(m_folder.path() / "QvPageDesigner.so", m_folder.path() / "QvPageDesignerReal.so");
    fs::copy_file(TestProgramFolder() + "QvDrivenPageDesigner.so", m_folder.path() / "QvPageDesigner.so");
    const std::unique_ptr<CMainDlg> window = openFor(VideoType::DvdVideo, TvSystem::Ntsc);
    QTest::mouseClick(Find<CQvBitmapButton>(*window, "m_pBtnEditDVDMenu"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, HangLimitMs(10000)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }, HangLimitMs(60000)));
    EXPECT_NE(ReadBytes(m_folder.path() / "editor.txt").find("shown"), std::string::npos);
    EXPECT_FALSE(window->IsBusy());
    EXPECT_TRUE(Find(*window, "m_pBtnStart")->isEnabled());
}

// In a fresh folder the ticked menu opens the real editor, which is left with OK as it first
// shows: the disc's first menu leads to a title menu with a button for every title.
TEST_F(MainWindowJobsTest, MenuTickedInAFreshFolderAndLeftWithOkReachesEveryTitle)
{
    fs::rename(m_folder.path() / "QvPageDesigner.so", m_folder.path() / "QvPageDesignerReal.so");
    fs::copy_file(TestProgramFolder() + "QvDrivenPageDesigner.so", m_folder.path() / "QvPageDesigner.so");
    WriteBytes(m_folder.path() / "editor-ok", "");
    const std::unique_ptr<CMainDlg> window = openFor(VideoType::DvdVideo, TvSystem::Ntsc);
    // The same file twice: each of its titles keeps its own button.
    ASSERT_NO_FATAL_FAILURE(
        load(*window, {H264Clip().string(), EightSecondH264Clip().string(), H264Clip().string()}, 3));
    auto* check = Find<CSkinCheckButton>(*window, "m_pCheckDvdMenu");
    QTest::mouseClick(check, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, HangLimitMs(10000)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }, HangLimitMs(60000)));
    EXPECT_NE(ReadBytes(m_folder.path() / "editor.txt").find("shown"), std::string::npos);
    ASSERT_EQ(check->GetCheck(), 1);

    MessageAnswerer messages;
    ASSERT_NO_FATAL_FAILURE(runToEnd(*window));
    EXPECT_TRUE(messages.texts.empty()) << messages.texts.front().toStdString();
    const fs::path dvd = m_folder.path() / "output" / "MY_DVD";
    ASSERT_EQ(ListTitles(dvd).size(), 3u);
    const UnauthoredDvd unauthored = Unauthor(dvd);
    ASSERT_GE(unauthored.managerMenus.size(), 2u) << "the main menu and a title menu";
    EXPECT_EQ(unauthored.managerMenus[0].buttons, (std::vector<std::string>{"jump title 1;", "jump vmgm menu 2;"}))
        << "Play and the title list";
    const std::vector<std::string>& titleButtons = unauthored.managerMenus[1].buttons;
    // Each title's own button first, then the page's navigation.
    ASSERT_GE(titleButtons.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(titleButtons.begin(), titleButtons.begin() + 3),
              (std::vector<std::string>{"jump title 1;", "jump title 2;", "jump title 3;"}));
}

TEST_F(MainWindowJobsTest, AdvancedSettingsBringTheControlsInLineOrNameTheMissingLibrary)
{
    const std::unique_ptr<CMainDlg> window = openFor(VideoType::DvdVideo, TvSystem::Ntsc);
    auto* formats = Find<CSkinComboBox>(*window, "m_pTargetFormatCombo");
    auto* button = Find<CQvBitmapButton>(*window, "m_pBtnAdvSetting");
    // First without the library: a library once loaded stays loaded under its name.
    const fs::path library = m_folder.path() / "QvSettings.so";
    const fs::path aside = m_folder.path() / "QvSettings.aside";
    fs::rename(library, aside);
    {
        MessageAnswerer messages;
        button->click();
        ASSERT_EQ(messages.texts.size(), 1u);
        EXPECT_EQ(messages.texts[0].toStdString(), "The settings library could not be loaded.");
    }
    fs::rename(aside, library);

    const int outputEntries = Find<CSkinComboBox>(*window, "m_pTargetFolderCombo")->count();
    // What the dialog's OK leaves in the record: PAL and stretched, no other default applied.
    m_encoding.tvSystem = TvSystem::Pal;
    m_encoding.resizeMode = ResizeMode::Stretch;
    m_encoding.maxBitrate = 4000000;
    DialogAnswer ok("CAdvancedSettingsDlg", "m_pBtnOK");
    button->click();
    EXPECT_EQ(ok.opened, 1);
    EXPECT_EQ(formats->currentText(), "DVD - PAL");
    EXPECT_EQ(Find<CSkinRadioButton>(*window, "m_pRadioStretch")->GetCheck(), 1);
    EXPECT_EQ(Find<CSkinComboBox>(*window, "m_pTargetFolderCombo")->count(), outputEntries);
    EXPECT_EQ(m_encoding.maxBitrate, 4000000) << "the target's defaults are not applied";
}

// "Shut down when finished": a completed run without a note counts down to the power-off,
// which OK confirms and Cancel leaves, the window staying. A completed run with a note (a
// slideshow picture it could not read) has something wrong with what it made: the note
// stays on the screen in place of the countdown and says why the computer is still on.
TEST_F(MainWindowJobsTest, CompletedRunCountsDownToTheShutdownUnlessItHasANoteToRead)
{
    m_moreOptions = [](GeneralOptions& options) { options.shutdownWhenFinished = 1; };
    // The window never powers off itself; should anything come to it, the fake counts it.
    m_folder.addTestProgram("QvFakePowerOff");
    ASSERT_TRUE(KeyStore(m_folder.folder())
                    .writeString(kQvDiscoriaKey, kPowerOffProgramValue, m_folder.program("QvFakePowerOff")));
    const struct {
        const char* what;
        bool pictureGone;
        const char* countdownButton;
    } rows[] = {
        {"confirmed countdown", false, "m_pBtnOK"},
        {"a note to read", true, "m_pBtnOK"},
        {"cancelled countdown", false, "m_pBtnCancel"},
    };
    for (const auto& run : rows) {
        SCOPED_TRACE(run.what);
        const std::unique_ptr<CMainDlg> window = openFor(VideoType::Mpeg2File, TvSystem::Pal);
        const TemporaryFolder pictures;
        const std::string kept = pictures.folder() + "kept.jpg";
        const std::string picture = pictures.folder() + "gone.jpg";
        QImage(64, 48, QImage::Format_RGB32).save(QString::fromStdString(kept));
        ASSERT_NO_FATAL_FAILURE(load(*window, {H264Clip().string(), kept}, 2));
        // The slideshow's second picture goes after it was added.
        if (run.pictureGone)
            row(*window, 1)->images.push_back({picture, picture});
        m_chooser.folder = m_output.folder();
        chooseOutput(*window, 0);
        DialogAnswer countdown("CShutDownDlg", run.countdownButton);
        MessageAnswerer messages([&window](const QString&) {
            SaveScreenshotWithBox(*window, *QApplication::activeModalWidget(),
                                  "main_window_run_note_in_place_of_the_countdown.png");
            return "m_pBtnOK";
        });
        ASSERT_NO_FATAL_FAILURE(runToEnd(*window));
        const GeneralOptions& options = window->optionsRecord().generalOptions;
        if (run.pictureGone) {
            EXPECT_EQ(countdown.opened, 0);
            ASSERT_EQ(messages.texts.size(), 1u);
            EXPECT_TRUE(messages.texts[0].contains(QString::fromStdString(picture))) << messages.texts[0].toStdString();
            EXPECT_TRUE(messages.texts[0].endsWith(
                QStringLiteral("The computer was not shut down, so that you can read this.")))
                << messages.texts[0].toStdString();
            EXPECT_TRUE(window->isVisible());
            EXPECT_EQ(options.shutdownNow, 0);
            EXPECT_EQ(options.shutdownWhenFinished, 1) << "the option stays for the next run";
        } else if (std::string(run.countdownButton) == "m_pBtnOK") {
            EXPECT_EQ(countdown.opened, 1);
            EXPECT_TRUE(messages.texts.empty());
            EXPECT_FALSE(window->isVisible());
            // The window saved the choice; the program's exit powers off, which no window reaches.
            OptionsRecord saved;
            ASSERT_TRUE(ReadOptionsBlock(saved, m_folder.folder()));
            EXPECT_EQ(saved.generalOptions.shutdownNow, 1);
            EXPECT_EQ(saved.generalOptions.shutdownWhenFinished, 1);
        } else {
            EXPECT_EQ(countdown.opened, 1);
            EXPECT_TRUE(messages.texts.empty());
            EXPECT_TRUE(window->isVisible());
            EXPECT_EQ(options.shutdownNow, 0);
        }
        EXPECT_FALSE(fs::exists(m_folder.path() / "poweroff-arguments.txt"));
    }
}

// The source list after a real load, in both views: the detail view holds five rows, so a
// sixth shows the scroll bar and narrows the list by its width; the brief view holds ten.
TEST_F(MainWindowJobsTest, SourceListViewsAtSixAndFiveRows)
{
    const std::unique_ptr<CMainDlg> window = openFor(VideoType::DvdVideo, TvSystem::Ntsc);
    const std::string clip = H264Clip().string();
    ASSERT_NO_FATAL_FAILURE(load(*window, {clip, clip, clip, clip, clip, clip}, 6));
    auto* frame = Find<CSourceListFrame>(*window, "m_pListSource");
    auto* box = frame->findChild<CQvListBox*>();
    ASSERT_TRUE(box);
    for (const int rows : {6, 5}) {
        if (rows == 5)
            frame->DeleteItem(5);
        for (const bool brief : {false, true}) {
            SCOPED_TRACE(std::to_string(rows) + (brief ? " brief" : " detail"));
            frame->SetBriefView(brief);
            QTest::qWait(50);
            const bool scrolls = !brief && rows == 6;
            EXPECT_EQ(frame->scrollBarShown(), scrolls);
            EXPECT_EQ(box->width(), frame->width() - (scrolls ? CSourceListFrame::kScrollBarWidth : 0));
            const std::string name
                = "main_window_list_" + std::string(brief ? "brief_" : "detail_") + std::to_string(rows) + ".png";
            SaveScreenshot(*window, name.c_str());
        }
    }
}

} // namespace
