// The main window and the splash under the offscreen platform, started as QvDiscoria starts
// them in a private program folder, driven by the names of their controls.
#include "common/LoadFailureReportName.h"
#include "common/PageRenderBlock.h"
#include "common/SettingsRecordFiles.h"
#include "controls/CImagePreviewBox.h"
#include "controls/CMessageDlg.h"
#include "controls/CQvBitmapButton.h"
#include "controls/CRangeSlider.h"
#include "controls/CSkinCheckButton.h"
#include "controls/CSkinComboBox.h"
#include "controls/CSkinProgressBar.h"
#include "controls/CSkinRadioButton.h"
#include "controls/CSkinSlider.h"
#include "controls/CTimeLabel.h"
#include "controls/CVideoView.h"
#include "controls/SkinGlobals.h"
#include "controls/UiFonts.h"
#include "data/skingen/SkinTable.h"
#include "jobs/PageRenderJob.h"
#include "jobs/tests/RunToOutcome.h"
#include "mainprogram/CMainDlg.h"
#include "mainprogram/MainWindowSkin.h"
#include "mainprogram/commands/MenuCommands.h"
#include "mainprogram/list/CQvListBox.h"
#include "mainprogram/list/CSourceListFrame.h"
#include "mainprogram/list/QvListRows.h"
#include "mainprogram/load/CLoadFileDlg.h"
#include "mainprogram/load/SourceFileLoad.h"
#include "mainprogram/load/tests/LoadTestInputs.h"
#include "mainprogram/startup/CSplashDlg.h"
#include "mainprogram/startup/SessionSettingsCopy.h"
#include "mainprogram/startup/WorkFolders.h"
#include "mainprogram/tests/MainWindowFixture.h"
#include "mainprogram/titles/SourceItem.h"
#include "mainprogram/titles/TitleIdGenerator.h"
#include "media/PreviewCapture.h"
#include "media/tests/HeldSinks.h"
#include "media/tests/MediaTestTools.h"
#include "media/tests/RealTimeSink.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "platform/FileDescriptor.h"
#include "platform/NamedLock.h"
#include "platform/WideText.h"
#include "platform/XmlFile.h"
#include "tests/support/DvdEncodingRecord.h"
#include "tests/support/DvdTestMedia.h"
#include "tests/support/FixedProbeBlocksLock.h"
#include "tests/support/FuseDisk.h"
#include "tests/support/HangLimit.h"
#include "tests/support/HeldCallWatch.h"
#include "tests/support/HomeOverride.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/QtTestEnvironment.h"
#include "tests/support/SharedInputFolder.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/UniqueBlockName.h"
#include <QScopeGuard>
#include <QSignalSpy>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QScreen>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QApplication>);

namespace {

using Paths = std::vector<std::string>;

// The same files as the load's own tests.
std::string Input(const std::string& name)
{
    return (LoadTestInputs() / name).string();
}

// Answers the message dialogs of a load as the user would, keeping their texts and the
// report each one offers, and runs an action once while the progress dialog shows.
class LoadDialogs {
public:
    LoadDialogs(fs::path report, std::function<void()> duringProgress)
        : m_report(std::move(report))
        , m_duringProgress(std::move(duringProgress))
    {
        m_poll.setInterval(20);
        QObject::connect(&m_poll, &QTimer::timeout, [this] { answer(); });
        m_poll.start();
    }

    std::vector<QString> messages;
    std::vector<std::string> reports;
    bool progressSeen = false;
    // Where the first message is saved as a screenshot; none when null.
    const char* messageScreenshot = nullptr;

private:
    void answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* message = qobject_cast<CMessageDlg*>(modal)) {
            if (messageScreenshot && messages.empty())
                SaveScreenshot(*message, messageScreenshot);
            messages.push_back(message->findChild<QPlainTextEdit*>()->toPlainText());
            // The report is written beside the window's thread, and may come after the box;
            // read, it goes, so that the next box waits for its own.
            QTest::qWaitFor([this] { return fs::exists(m_report); }, HangLimitMs(10000));
            reports.push_back(ReadBytes(m_report));
            fs::remove(m_report);
            message->accept();
        } else if (qobject_cast<CLoadFileDlg*>(modal) && !progressSeen) {
            progressSeen = true;
            if (m_duringProgress)
                m_duringProgress();
        }
    }

    fs::path m_report;
    std::function<void()> m_duringProgress;
    QTimer m_poll;
};

int TitleListItems(const std::string& programFolder)
{
    TiXmlDocument titleList;
    if (!LoadXmlFile(TitleListPath(programFolder), titleList) || !titleList.RootElement())
        return -1;
    int items = 0;
    for (const TiXmlElement* item = titleList.RootElement()->FirstChildElement("item"); item;
         item = item->NextSiblingElement("item"))
        ++items;
    return items;
}

// The controls the skin places and the window has built so far; the meter joins later.
std::vector<SkinPlace> BuiltPlaces()
{
    std::vector<SkinPlace> places;
    for (const SkinPlace& place : MainWindowLayout()) {
        places.push_back(place);
    }
    return places;
}

const std::vector<std::pair<const char*, QRect>> kFixedParts = {
    {"m_pRadioKeepRatio", {355, 512, 76, 14}}, {"m_pRadioStretch", {440, 512, 65, 14}},
    {"m_pRadio16x9", {520, 512, 45, 14}},      {"m_pRadio4x3", {574, 512, 40, 14}},
    {"m_pCheckDvdMenu", {500, 490, 110, 14}},  {"m_pEditDiscLabel", {494, 535, 86, 16}},
    {"m_pEditCopies", {655, 535, 25, 16}},
};

// A 2 s picture with a tone, its first picture as a thumbnail, the tone alone, and a file
// that only looks like a video.
fs::path PreviewInputs()
{
    const std::vector<std::string> picture
        = {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2"};
    const std::vector<std::string> tone = {"-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=44100:duration=2"};
    std::vector<std::string> clip = picture;
    clip.insert(clip.end(), tone.begin(), tone.end());
    clip.insert(clip.end(), {"-c:v", "mpeg4", "-q:v", "2", "-c:a", "pcm_s16le", "-ac", "2", "clip.mkv"});
    std::vector<std::string> thumbnail = picture;
    thumbnail.insert(thumbnail.end(), {"-frames:v", "1", "thumb.jpg"});
    std::vector<std::string> sound = {"-v", "error"};
    sound.insert(sound.end(), tone.begin(), tone.end());
    sound.insert(sound.end(), {"-c:a", "mp2", "sound.mp2"});
    return SharedInputFolder({ToolStep{"/usr/bin/ffmpeg", clip}, ToolStep{"/usr/bin/ffmpeg", thumbnail},
                              ToolStep{"/usr/bin/ffmpeg", sound}, FileStep{"corrupt.mpg", std::string(4096, '\x5a')}});
}

// 30 s of the picture, so a preview still plays when the test turns to the next row.
fs::path LongPreviewClip()
{
    static const fs::path folder
        = SharedInputFolder({ToolStep{"/usr/bin/ffmpeg",
                                      {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=30",
                                       "-c:v", "mpeg4", "-q:v", "5", "long.mkv"}}});
    return folder / "long.mkv";
}

// A minute of 720p whose only key frame is the first: a picture near its end is read from the start.
fs::path SparseKeyFrameClip()
{
    static const fs::path folder = SharedInputFolder(
        {ToolStep{"/usr/bin/ffmpeg",
                  {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25:duration=60", "-c:v", "mpeg4",
                   "-q:v", "8", "-g", "100000", "-sc_threshold", "1000000000", "sparse.mkv"}}});
    return folder / "sparse.mkv";
}

// 30 s of a tone alone, so it still plays when the test looks at the play window.
fs::path LongSound()
{
    static const fs::path folder = SharedInputFolder(
        {ToolStep{"/usr/bin/ffmpeg",
                  {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=1000:duration=30", "-c:a", "mp2", "long.mp2"}}});
    return folder / "long.mp2";
}

// A 4 s guide page with music as QvPageRender renders it for an NTSC DVD in the program folder.
fs::path RenderedGuidePageClip(const std::string& programFolder)
{
    for (const char* sub : {"menu/data", "menu/output", "menu/image/pages"})
        fs::create_directories(fs::path(programFolder) / sub);
    EXPECT_TRUE(WriteEncodingBlock(EncodingRecordPath(programFolder), DvdEncodingRecord(TvSystem::Ntsc)));
    QImage page(720, 480, QImage::Format_RGB32);
    page.fill(Qt::darkBlue);
    EXPECT_TRUE(page.save(QString::fromStdString(GuidePageBitmapName(programFolder))));
    const fs::path music = SharedInputFolder({ToolStep{"/usr/bin/ffmpeg",
                                                       {"-v", "error", "-f", "lavfi", "-i",
                                                        "sine=frequency=330:duration=10", "-c:a", "mp2", "music.mp2"}}})
        / "music.mp2";
    WriteBytes(MenuRenderProjectPath(programFolder),
               R"(<menu enable="1" currenteditmode="0" enableguide="1" enabletitle="0">)"
               R"(<guide duration="4" usevideoforbk="0"><background></background><outputbackground>)"
                   + GuidePageBitmapName(programFolder) + "</outputbackground><outputmedia>"
                   + GuidePageClipName(programFolder) + R"(</outputmedia><backgroundmusic starttime="0.00">)"
                   + music.string() + "</backgroundmusic></guide></menu>");
    PageRenderBlock orders{};
    orders.mode = PageRenderGuidePage;
    PageRenderJob job(programFolder, PageRenderBlockName(1, UniqueBlockName("MainWindowTest")), orders);
    job.setTimings(kPatientTimings);
    EXPECT_TRUE(job.start()) << job.failureReason();
    EXPECT_TRUE(RunToOutcome(job, std::chrono::seconds(240)));
    return GuidePageClipName(programFolder);
}

// The widget's centre, as painted, is about this colour.
bool CentreShows(QWidget& widget, QColor expected)
{
    const QImage shown = widget.grab().toImage();
    const QColor centre = shown.pixelColor(shown.rect().center());
    return std::abs(centre.red() - expected.red()) + std::abs(centre.green() - expected.green())
        + std::abs(centre.blue() - expected.blue())
        < 24;
}

// The stock picture as the play window shows it.
QColor StockPictureCentre(QSize shown)
{
    const QImage stock = QImage(QString::fromStdString(g_programFolder) + "skin/default_small.jpeg")
                             .scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return stock.isNull() ? QColor() : stock.pixelColor(stock.rect().center());
}

// Ticks of a 10-ms timer of the window's thread from start(): a thread a disk holds misses them.
class WindowThreadTicks {
public:
    WindowThreadTicks()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { ++m_ticks; });
    }

    void start() { m_timer.start(); }
    bool cameTwenty() const { return m_ticks >= 20; }
    bool waitForTwenty()
    {
        return QTest::qWaitFor([this] { return cameTwenty(); }, HangLimitMs(10000));
    }

private:
    int m_ticks = 0;
    QTimer m_timer;
};

std::unique_ptr<SourceItem> VideoTitle(const fs::path& source, const fs::path& thumbnail = {})
{
    auto item = std::make_unique<SourceItem>();
    item->media = std::make_unique<MediaRecord>();
    WriteWideField(item->media->sourcePath, WideFromUtf8(source.string()));
    WriteWideField(item->media->thumbnailPath, WideFromUtf8(thumbnail.string()));
    return item;
}

TEST_F(MainWindowTest, FreshFolderPlacesEveryControlByTheSkinWithItsDefaults)
{
    const std::unique_ptr<CMainDlg> window = open();
    EXPECT_FALSE(m_splash->isVisible());
    EXPECT_EQ(window->size(), QSize(794, 570));
    EXPECT_EQ(window->windowTitle(), "Qv Discoria");
    EXPECT_FALSE(window->windowIcon().isNull());
    for (const char* name : kWorkFolders)
        EXPECT_TRUE(fs::is_directory(m_folder.path() / name)) << name;
    for (const SkinPlace& place : BuiltPlaces()) {
        if (QWidget* control = Find(*window, place.name)) {
            EXPECT_EQ(control->geometry(), place.rect) << place.name;
        }
    }
    for (const auto& [name, rect] : kFixedParts) {
        if (QWidget* control = Find(*window, name)) {
            EXPECT_EQ(control->geometry(), rect) << name;
        }
    }

    EXPECT_FALSE(Find(*window, "m_pBtnCrop")->isVisible());
    EXPECT_EQ(Find<QLineEdit>(*window, "m_pEditDiscLabel")->text(), "MY_DVD");
    // The label field holds 12 characters, typed or pasted, and cuts only after a whole one.
    auto* label = Find<QLineEdit>(*window, "m_pEditDiscLabel");
    label->selectAll();
    QTest::keyClicks(label, "ABCDEFGHIJKLM");
    EXPECT_EQ(label->text(), "ABCDEFGHIJKL");
    const QString emoji = QStringLiteral("\U0001F600");
    label->selectAll();
    label->insert("A" + emoji.repeated(6));
    EXPECT_EQ(label->text(), "A" + emoji.repeated(5));
    EXPECT_EQ(Find<QLineEdit>(*window, "m_pEditCopies")->text(), "1");
    for (const char* name : {"m_pEditPlayedTime", "m_pEditTotalTime"})
        EXPECT_EQ(Find<CTimeLabel>(*window, name)->text(), "00:00:00");
    for (const char* name : {"m_pEditStart", "m_pEditEnd", "m_pEditDuration"})
        EXPECT_EQ(Find<QLineEdit>(*window, name)->text(), "00:00:00");
    const auto* range = Find<CRangeSlider>(*window, "m_pRangeSlider");
    EXPECT_EQ(range->maximum(), 10000.0);
    EXPECT_EQ(range->right(), 10000.0);
    EXPECT_EQ(range->position(), 0.0);
    EXPECT_EQ(Find<CSkinSlider>(*window, "m_pVoiceSlider")->GetPos(), 9000);
    const auto* sizes = Find<CSkinComboBox>(*window, "m_pTargetDriverDiskSizeCombo");
    EXPECT_EQ(sizes->count(), 3);
    EXPECT_EQ(sizes->currentText(), "DVD - 5 (4.7G)");
    EXPECT_EQ(Find<CSkinProgressBar>(*window, "m_pShowMenuConvProgress")->text(), "0.0MB/4.7GB");
    const auto* start = Find<CQvBitmapButton>(*window, "m_pBtnStart");
    EXPECT_EQ(start->text(), "Start");
    EXPECT_EQ(start->currentImageId(), 185);
    EXPECT_EQ(Find<CQvBitmapButton>(*window, "m_pBtnOption")->text(), "Options");
    EXPECT_EQ(Find<CQvBitmapButton>(*window, "m_pBtnPlay")->currentImageId(), 181);
    EXPECT_EQ(Find<CSkinRadioButton>(*window, "m_pRadioKeepRatio")->text(), "Keep ratio");
    // A first start's encoding record is all zeros, which no entry names: the first entry stands in.
    EXPECT_EQ(Find<CSkinComboBox>(*window, "m_pTargetFormatCombo")->currentText(), "DVD - NTSC");
    EXPECT_EQ(m_encoding.videoType, VideoType::DvdVideo);
    EXPECT_EQ(m_encoding.maxBitrate, 5600000);
    EXPECT_TRUE(Find(*window, "m_pBtnEditDVDMenu")->isEnabled());
    const auto* output = Find<CSkinComboBox>(*window, "m_pTargetFolderCombo");
    ASSERT_GE(output->count(), 2);
    EXPECT_EQ(output->itemText(0), "Save to folder");
    SaveScreenshot(*window, "main_window.png");

    QTest::mouseClick(Find<CQvBitmapButton>(*window, "m_pBtnClose"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    OptionsRecord saved;
    ASSERT_TRUE(ReadOptionsBlock(saved, m_folder.folder()));
    EXPECT_EQ(ReadWideField(saved.generalOptions.lastOutputFolder), WideFromUtf8(m_folder.folder() + "output/"));
    EXPECT_EQ(ReadWideField(saved.skinSettings.skinXmlPath), u"skin/azure.xml");
}

// Runs an event loop that goes idle between its events, as the program's own does (QTest's
// waits never do), until the condition holds or the hang limit of limitMs has passed.
bool WaitInAnIdlingLoop(const std::function<bool()>& condition, int limitMs)
{
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (condition())
            loop.quit();
    });
    look.start(10);
    QTimer::singleShot(HangLimitMs(limitMs), &loop, &QEventLoop::quit);
    loop.exec();
    return condition();
}

// An end that cannot wait for the window's thread saves what the window handed over: what the
// person changed (a typed output folder, the picture's shape) is there once the window's loop
// has nothing left to do, the folder as typed; the close's own save is the last word, which no
// later hand-over replaces.
TEST_F(MainWindowTest, SettingsCopyFollowsThePersonUntilTheCloseSavesTheSettings)
{
    const std::unique_ptr<CMainDlg> window = open(DvdEncodingRecord(TvSystem::Ntsc));
    SessionSettingsCopy copy;
    window->setSettingsCopy(&copy);
    auto* output = Find<CSkinComboBox>(*window, "m_pTargetFolderCombo");
    output->lineEdit()->setFocus();
    output->lineEdit()->selectAll();
    QTest::keyClicks(output->lineEdit(), "/typed/folder");
    const auto* wide = Find<CSkinRadioButton>(*window, "m_pRadio16x9");
    QTest::mouseClick(Find<CSkinRadioButton>(*window, wide->isChecked() ? "m_pRadio4x3" : "m_pRadio16x9"),
                      Qt::LeftButton);
    const auto handedOver = [&] {
        const SessionSettingsCopy::Settings settings = copy.read();
        return settings.unsavedOptions
            && ReadWideField(settings.unsavedOptions->generalOptions.lastOutputFolder) == u"/typed/folder/"
            && std::memcmp(&settings.encoding, &m_encoding, sizeof m_encoding) == 0;
    };
    EXPECT_TRUE(WaitInAnIdlingLoop(handedOver, 10000));

    QTest::mouseClick(Find<CQvBitmapButton>(*window, "m_pBtnClose"), Qt::LeftButton);
    bool wentIdle = false;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, window.get(),
                     [&] { wentIdle = true; });
    ASSERT_TRUE(WaitInAnIdlingLoop([&] { return wentIdle; }, 10000));
    EXPECT_FALSE(copy.read().unsavedOptions) << "a hand-over after the close replaced its save";
    OptionsRecord saved;
    ASSERT_TRUE(ReadOptionsBlock(saved, m_folder.folder()));
    // The typed folder is not there: the close remembers the program's own.
    EXPECT_EQ(ReadWideField(saved.generalOptions.lastOutputFolder), WideFromUtf8(m_folder.folder() + "output/"));
}

TEST_F(MainWindowTest, RadiosAndFormatListFollowTheEncodingRecord)
{
    const struct {
        std::int32_t videoType;
        std::int32_t tvSystem;
        std::int32_t aspect;
        std::int16_t resizeMode;
        QString format;
        bool wide;
        bool stretched;
        int outputEntries;
    } rows[] = {
        {VideoType::DvdVideo, TvSystem::Ntsc, DisplayAspect::Ratio16x9, ResizeMode::Stretch, "DVD - NTSC", true, true,
         2},
        {VideoType::DvdVideo, TvSystem::Pal, DisplayAspect::Ratio4x3, ResizeMode::KeepRatio, "DVD - PAL", false, false,
         2},
        {VideoType::DivxAvi, TvSystem::Pal, 16, 0, "Divx - DVD - PAL", true, false, 2},
        {VideoType::VcdFile, TvSystem::Ntsc, 15, -1, "VCD - NTSC", false, true, 1},
        // A TV system the list lacks gives the first entry; the high bits of the fields are no part of the choice.
        {VideoType::Mpeg2File, 3, 0, 0, "DVD - NTSC", false, false, 2},
        {VideoType::SvcdFile + 0x10000, TvSystem::Pal + 0x20000, 0, 0, "SVCD - PAL", false, false, 1},
    };
    for (const auto& row : rows) {
        EncodingRecord encoding{};
        encoding.videoType = row.videoType;
        encoding.tvSystem = row.tvSystem;
        encoding.aspect = row.aspect;
        encoding.resizeMode = row.resizeMode;
        const std::unique_ptr<CMainDlg> window = open(encoding);
        SCOPED_TRACE(row.format.toStdString());
        const auto* formats = Find<CSkinComboBox>(*window, "m_pTargetFormatCombo");
        EXPECT_EQ(formats->count(), 14);
        EXPECT_EQ(formats->currentText(), row.format);
        EXPECT_EQ(Find<CSkinRadioButton>(*window, "m_pRadio16x9")->GetCheck(), row.wide ? 1 : 0);
        EXPECT_EQ(Find<CSkinRadioButton>(*window, "m_pRadio4x3")->GetCheck(), row.wide ? 0 : 1);
        EXPECT_EQ(Find<CSkinRadioButton>(*window, "m_pRadioStretch")->GetCheck(), row.stretched ? 1 : 0);
        EXPECT_EQ(Find<CSkinRadioButton>(*window, "m_pRadioKeepRatio")->GetCheck(), row.stretched ? 0 : 1);
        // The machine's writers follow the two entries; a machine without any lists none.
        EXPECT_GE(Find<CSkinComboBox>(*window, "m_pTargetFolderCombo")->count(), row.outputEntries);
        EXPECT_EQ(Find(*window, "m_pBtnEditDVDMenu")->isEnabled(), row.format.startsWith("DVD"));
        if (row.videoType == VideoType::DvdVideo && row.wide)
            SaveScreenshot(*window, "main_window_dvd.png");
    }
}

// A control whose place the skin leaves without a width is left out; the window's fixed parts
// stay where they are. (A skin without its resource file in second place cannot be read, and
// gives way to the default skin.)
TEST_F(MainWindowTest, ControlsTheSkinPlacesWithoutAWidthAreLeftOut)
{
    WriteBytes(m_folder.folder() + "skin/narrow.xml",
               "<skin><name>Narrow</name><skindllpath>skin/QvRes.rcc</skindllpath><maindlg>"
               "<m_pBtnClose x=\"764\" y=\"5\" width=\"20\" height=\"18\"/><m_pBtnMin x=\"740\" y=\"5\" height=\"18\"/>"
               "</maindlg></skin>");
    m_editOptions = [](OptionsRecord& record) { WriteWideField(record.skinSettings.skinXmlPath, u"skin/narrow.xml"); };
    const std::unique_ptr<CMainDlg> window = open();
    for (const auto& [name, rect] : kFixedParts)
        EXPECT_EQ(Find(*window, name)->geometry(), rect) << name;
    EXPECT_TRUE(Find(*window, "m_pBtnMin")->geometry().isEmpty());
    EXPECT_TRUE(Find(*window, "m_pBtnStart")->geometry().isEmpty());
    EXPECT_FALSE(Find(*window, "m_pBtnClose")->geometry().isEmpty());
}

TEST_F(MainWindowTest, WithoutLanguageFileTheTextsAreTheBuiltInEnglish)
{
    fs::remove(m_folder.path() / "language/lg.xml");
    MessageAnswerer note;
    const std::unique_ptr<CMainDlg> window = open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !note.texts.empty(); }, HangLimitMs(30000)));
    EXPECT_EQ(note.texts[0],
              "The language file \"language/lg.xml\" is missing: Qv Discoria shows its texts in English.");
    EXPECT_EQ(Find<CQvBitmapButton>(*window, "m_pBtnOption")->text(), "Options");
    EXPECT_EQ(Find<CQvBitmapButton>(*window, "m_pBtnStart")->text(), "Start");
    EXPECT_EQ(Find<CSkinRadioButton>(*window, "m_pRadioKeepRatio")->text(), "Keep ratio");
    EXPECT_EQ(Find<QLineEdit>(*window, "m_pEditDiscLabel")->text(), "MY_DVD");
    EXPECT_EQ(Find<CSkinComboBox>(*window, "m_pTargetFolderCombo")->itemText(0), "Save to folder");
}

TEST_F(MainWindowTest, DroppedPathsWaitWholeForTheLoad)
{
    const std::unique_ptr<CMainDlg> window = open();
    const std::string longPath = "/videos/" + std::string(300, 'x') + ".mpg";
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/videos/one.mpg"), QUrl::fromLocalFile(QString::fromStdString(longPath)),
                  QUrl(QStringLiteral("https://example.org/clip.mpg"))});
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    EXPECT_EQ(window->pendingFiles(), (Paths{"/videos/one.mpg", longPath}));
}

TEST_F(MainWindowTest, DropOnAFullListIsIgnored)
{
    const std::unique_ptr<CMainDlg> window = open();
    auto* list = Find<CSourceListFrame>(*window, "m_pListSource");
    TitleIdGenerator titleIds;
    for (int row = 0; row < kMaxSourceRows; ++row)
        list->AddItem(SourceItem::MakeVideo(std::make_unique<MediaRecord>(), titleIds.Acquire(), "/tmp/"));
    Drop(*window, {"/videos/one.mpg"});
    EXPECT_TRUE(window->pendingFiles().empty());
}

TEST_F(MainWindowTest, NamedPipeAndDeviceDroppedAsSourcesNeverFreezeTheWindow)
{
    const std::unique_ptr<NamedLock> lock = NamedLock::Create(kFixedProbeBlocksLock, true);
    ASSERT_TRUE(lock && lock->wait(-1));
    TemporaryFolder sources;
    const std::string pipe = (sources / "clip.mpg").string();
    const std::string device = (sources / "zero.mpg").string();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", device);
    const std::unique_ptr<CMainDlg> window = open();

    // A window that opened the pipe would wait for a writer for ever: one comes after a
    // wait only a hang reaches, so the test ends and says so.
    std::atomic<bool> answered = false;
    std::atomic<bool> pipeWaitedOn = false;
    std::thread writer([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!answered && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const int descriptor = answered ? -1 : ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        pipeWaitedOn = descriptor >= 0;
        if (descriptor >= 0)
            close(descriptor);
    });
    LoadDialogs dialogs(m_folder.path() / kLoadFailureReportName, nullptr);
    dialogs.messageScreenshot = "main_window_pipe_and_device_sources.png";
    Drop(*window, {pipe, device});
    const bool reported = QTest::qWaitFor([&] { return !dialogs.messages.empty(); }, HangLimitMs(180000));
    answered = true;
    writer.join();
    ASSERT_TRUE(reported);
    EXPECT_FALSE(pipeWaitedOn) << "the window waited on the named pipe";

    const std::string message = dialogs.messages.front().toStdString();
    const std::string& report = dialogs.reports.front();
    for (const std::string& source : {pipe, device}) {
        EXPECT_NE(message.find(source), std::string::npos) << message;
        EXPECT_NE(report.find(source), std::string::npos) << report;
    }
    EXPECT_NE(report.find("not a regular file"), std::string::npos) << report;
    auto* list = Find<CSourceListFrame>(*window, "m_pListSource");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetCount(), 0);
}

TEST_F(MainWindowTest, DroppedFilesLoadInOrderAndTheReportNamesTheCorruptFile)
{
    const std::unique_ptr<NamedLock> lock = NamedLock::Create(kFixedProbeBlocksLock, true);
    ASSERT_TRUE(lock && lock->wait(-1));
    m_editOptions = [](OptionsRecord& record) { record.generalOptions.sortOrder = SortOrder::None; };
    const std::unique_ptr<CMainDlg> window = open();
    auto* list = Find<CSourceListFrame>(*window, "m_pListSource");
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->isVisible()) << "an empty list hides";

    // A file dropped while the first load runs is loaded right after it.
    LoadDialogs dialogs(m_folder.path() / kLoadFailureReportName, [&window] { Drop(*window, {Input("clip.mp4")}); });
    dialogs.messageScreenshot = "main_window_load_failed_file_and_reason.png";
    Drop(*window,
         {Input("first.jpg"), Input("dvd.mpg"), Input("second.jpg"), Input("clip.mp4"), Input("song.mp3"),
          Input("corrupt.mpg")});
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return list->GetCount() == 4 && window->pendingFiles().empty(); }, HangLimitMs(120000)));
    EXPECT_TRUE(dialogs.progressSeen);

    ASSERT_EQ(list->GetCount(), 4);
    EXPECT_TRUE(list->isVisible());
    const SourceItem* still = list->GetItemData(0);
    EXPECT_EQ(still->media->isStillImage, 1);
    ASSERT_EQ(still->images.size(), 2u);
    EXPECT_EQ(still->images[1].sourcePath, Input("second.jpg"));
    EXPECT_EQ(still->stillDurationSeconds, 2);
    const char* const videos[] = {"dvd.mpg", "clip.mp4", "clip.mp4"};
    for (int row = 1; row < 4; ++row) {
        SCOPED_TRACE(row);
        const MediaRecord& media = *list->GetItemData(row)->media;
        EXPECT_EQ(Utf8FromWide(ReadWideField(media.sourcePath)), Input(videos[row - 1]));
        const std::optional<ProbedFile> probed = Ffprobe(Input(videos[row - 1]));
        ASSERT_TRUE(probed);
        const auto video = std::find_if(probed->streams.begin(), probed->streams.end(),
                                        [](const ProbedStream& stream) { return stream.type == "video"; });
        ASSERT_NE(video, probed->streams.end());
        EXPECT_EQ(media.width, video->width);
        EXPECT_EQ(media.height, video->height);
    }
    EXPECT_EQ(TitleListItems(m_folder.folder()), 4);
    EXPECT_FALSE(Find<CImagePreviewBox>(*window, "m_pPlayWnd")->grab().toImage().isNull());

    ASSERT_EQ(dialogs.messages.size(), 1u) << "the second load fails nothing";
    // The file, and below it why QvProbe could not take it.
    const QRegularExpression namedWithItsReason(QRegularExpression::escape(QString::fromStdString(Input("corrupt.mpg")))
                                                + QStringLiteral("\\r?\\n    \\S"));
    EXPECT_TRUE(dialogs.messages[0].contains(namedWithItsReason)) << dialogs.messages[0].toStdString();
    EXPECT_FALSE(dialogs.messages[0].contains(QStringLiteral("song.mp3")));
    EXPECT_NE(dialogs.reports[0].find("corrupt.mpg"), std::string::npos) << dialogs.reports[0];
    SaveScreenshot(*window, "main_window_loaded.png");
}

TEST_F(MainWindowTest, SplashShowsItsPictureAndTexts)
{
    CSplashDlg splash(m_folder.folder());
    splash.showWithoutActivating();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&splash));
    EXPECT_EQ(splash.size(), QSize(420, 230));
    const QImage shot = splash.grab().toImage();
    // The picture fills the splash: no corner shows the window's plain background.
    EXPECT_NE(shot.pixelColor(0, 0), splash.palette().window().color());
    EXPECT_NE(shot.pixelColor(419, 229), splash.palette().window().color());
    SaveScreenshot(splash, "splash.png");
    splash.UWM_SPLASH_QUIT();
    EXPECT_FALSE(splash.isVisible());
}

// The output list's folder answer, as the folder dialog would give it.
struct ChosenFolder : TargetPathChooser {
    std::optional<std::string> chooseFolder() override { return folder; }
    std::optional<std::string> chooseImageFile() override { return std::nullopt; }
    std::string folder;
};

// Titles as the source list's load makes them, from clips of the given seconds.
class RunTitles {
public:
    RunTitles(const std::string& programFolder, const std::string& tempFolder, double seconds)
    {
        const std::string name = "clip" + std::to_string(static_cast<int>(seconds)) + ".mp4";
        const fs::path folder = SharedInputFolder({SampleStep(Sample::H264Mp4, name, seconds)});
        fs::copy_file(folder / name, m_inputs.path() / "one.mp4");
        fs::copy_file(folder / name, m_inputs.path() / "two.mp4");
        load(programFolder, tempFolder, {m_inputs.path() / "one.mp4", m_inputs.path() / "two.mp4"});
    }
    // Titles of these sources.
    RunTitles(const std::string& programFolder, const std::string& tempFolder, const std::vector<fs::path>& sources)
    {
        load(programFolder, tempFolder, sources);
    }
    std::vector<const SourceItem*> rows() const
    {
        std::vector<const SourceItem*> rows;
        for (const auto& title : m_titles)
            rows.push_back(title.get());
        return rows;
    }
    SourceItem& title(std::size_t index) { return *m_titles[index]; }

private:
    // Through the probe, as the Add command loads them.
    void load(const std::string& programFolder, const std::string& tempFolder, const std::vector<fs::path>& sources)
    {
        std::vector<std::string> paths;
        for (const fs::path& source : sources)
            paths.push_back(source.string());
        const std::unique_ptr<NamedLock> lock = NamedLock::Create(kFixedProbeBlocksLock, true);
        EXPECT_TRUE(lock && lock->wait(-1));
        SourceFileLoad load(programFolder, tempFolder, paths, 0);
        EXPECT_TRUE(load.start()) << load.failureReason();
        EXPECT_TRUE(QTest::qWaitFor([&] { return load.poll(m_ids); }, HangLimitMs(120000)));
        m_titles = load.finish().titles;
    }

    TemporaryFolder m_inputs;
    TitleIdGenerator m_ids;
    std::vector<std::unique_ptr<SourceItem>> m_titles;
};

class MainWindowRunTest : public MainWindowTest {
protected:
    // "MPEG2 - PAL" into a chosen folder, two titles of the given length in the list.
    std::unique_ptr<CMainDlg> openForRun(double seconds)
    {
        return openForRun([this, seconds] {
            return std::make_unique<RunTitles>(m_folder.folder(), m_folder.folder() + "temp/", seconds);
        });
    }
    // The same, with titles of these sources.
    std::unique_ptr<CMainDlg> openForRun(const std::vector<fs::path>& sources)
    {
        return openForRun([this, &sources] {
            return std::make_unique<RunTitles>(m_folder.folder(), m_folder.folder() + "temp/", sources);
        });
    }
    std::unique_ptr<CMainDlg> openForRun(const std::function<std::unique_ptr<RunTitles>()>& loadTitles)
    {
        m_editOptions = [](OptionsRecord& record) { record.generalOptions.workerCount = 2; };
        std::unique_ptr<CMainDlg> window = open();
        m_titles = loadTitles();
        window->setSourceRowsReader([this] { return m_titles->rows(); });
        m_chooser.folder = m_output.folder();
        window->setTargetPathChooser(&m_chooser);
        auto* formats = Find<CSkinComboBox>(*window, "m_pTargetFormatCombo");
        formats->setCurrentIndex(formats->findText("MPEG2 - PAL"));
        emit formats->UWM_COMBO_SELENDOK(formats);
        auto* targets = Find<CSkinComboBox>(*window, "m_pTargetFolderCombo");
        emit targets->UWM_COMBO_SELENDOK(targets);
        EXPECT_EQ(targets->currentText().toStdString(), m_output.folder());
        return window;
    }

    std::vector<fs::path> outputs() const
    {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(m_output.path()))
            files.push_back(entry.path());
        return files;
    }

    TemporaryFolder m_output;
    ChosenFolder m_chooser;
    std::unique_ptr<RunTitles> m_titles;
};

TEST_F(MainWindowRunTest, StartConvertsTwoTitlesToMpeg2FilesAndReturnsToIdle)
{
    const std::unique_ptr<CMainDlg> window = openForRun(1);
    auto* start = Find<CQvBitmapButton>(*window, "m_pBtnStart");
    auto* progress = Find<CSkinProgressBar>(*window, "m_pShowMenuConvProgress");
    SaveScreenshot(*window, "main_window_run_idle.png");
    double highest = 0;
    bool shotTaken = false;
    // A message of a failed run is answered, so it fails the test instead of holding it up.
    MessageAnswerer messages;
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(window->IsBusy());
    EXPECT_EQ(start->currentImageId(), 187);
    EXPECT_EQ(start->text(), "Stop");
    EXPECT_FALSE(Find(*window, "m_pTargetFormatCombo")->isEnabled());
    for (const auto limit = std::chrono::steady_clock::now() + HangLimit(std::chrono::minutes(1));
         window->IsBusy() && std::chrono::steady_clock::now() < limit;) {
        QTest::qWait(20);
        highest = std::max(highest, progress->position());
        if (!shotTaken && progress->position() > 0) {
            SaveScreenshot(*window, "main_window_run_converting.png");
            shotTaken = true;
        }
    }
    ASSERT_FALSE(window->IsBusy());
    EXPECT_EQ(highest, 100.0);
    EXPECT_EQ(start->currentImageId(), 185);
    EXPECT_TRUE(Find(*window, "m_pTargetFormatCombo")->isEnabled());
    const std::vector<fs::path> files = outputs();
    ASSERT_EQ(files.size(), 2u);
    for (const fs::path& file : files) {
        const std::optional<ProbedFile> probed = Ffprobe(file);
        ASSERT_TRUE(probed) << file;
        bool mpeg2 = false;
        for (const ProbedStream& stream : probed->streams)
            mpeg2 = mpeg2 || (stream.codecName == "mpeg2video" && stream.width == 720 && stream.height == 576);
        EXPECT_TRUE(mpeg2) << file;
    }
    EXPECT_TRUE(messages.texts.empty()) << messages.texts.front().toStdString();
}

// A raw stream holds no length of its own: read to its end by the probe, each is a title as
// long as it is, and Start takes its subtitle at 8 s and burns it, where a 1-s title refused it.
TEST_F(MainWindowRunTest, ARawStreamsSubtitleAtEightSecondsIsTakenAtStartAndBurnt)
{
    const std::unique_ptr<CMainDlg> window
        = openForRun({RawStreamSource(RawStream::H264), RawStreamSource(RawStream::Mpeg2Video)});
    const fs::path srt = m_output / "eight.srt";
    WriteBytes(srt, "1\n00:00:08,000 --> 00:00:09,000\nEight\n");
    for (std::size_t index = 0; index < 2; ++index) {
        SourceItem& title = m_titles->title(index);
        ASSERT_TRUE(title.media);
        EXPECT_EQ(title.media->durationSeconds, 10);
        title.subtitleOn = 1;
        title.srtFileName = srt.string();
    }
    const fs::path films = m_output / "films";
    fs::create_directories(films);
    m_chooser.folder = films.string();
    auto* targets = Find<CSkinComboBox>(*window, "m_pTargetFolderCombo");
    emit targets->UWM_COMBO_SELENDOK(targets);
    MessageAnswerer messages;
    QTest::mouseClick(Find<CQvBitmapButton>(*window, "m_pBtnStart"), Qt::LeftButton);
    ASSERT_TRUE(window->IsBusy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsBusy(); }, HangLimitMs(120000)));
    EXPECT_TRUE(messages.texts.empty()) << messages.texts.front().toStdString();

    std::vector<fs::path> made;
    for (const auto& entry : fs::directory_iterator(films))
        made.push_back(entry.path());
    ASSERT_EQ(made.size(), 2u);
    for (const fs::path& film : made) {
        SCOPED_TRACE(film.filename().string());
        EXPECT_NEAR(Ffprobe(film).value_or(ProbedFile{}).durationSeconds.value_or(0), kRawStreamSeconds, 0.1);
        EXPECT_EQ(BrightPixelsInLowerHalf(FfmpegFrameAt(film, 7.5)), 0);
        EXPECT_GT(BrightPixelsInLowerHalf(FfmpegFrameAt(film, 8.5)), 100);
    }
}

TEST_F(MainWindowRunTest, StopDuringTheConversionsLeavesNoHalfFiles)
{
    const std::unique_ptr<CMainDlg> window = openForRun(30);
    auto* start = Find<CQvBitmapButton>(*window, "m_pBtnStart");
    auto* progress = Find<CSkinProgressBar>(*window, "m_pShowMenuConvProgress");
    // A message of a failed run is answered, so it fails the test instead of holding it up.
    MessageAnswerer messages;
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(window->IsBusy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress->position() > 0; }, HangLimitMs(60000)));
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_FALSE(start->isEnabled() && start->currentImageId() == 185) << "no Start before the run has ended";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->IsBusy(); }, HangLimitMs(30000)));
    EXPECT_EQ(start->currentImageId(), 185);
    EXPECT_TRUE(start->isEnabled());
    EXPECT_TRUE(Find(*window, "m_pTargetFormatCombo")->isEnabled());
    EXPECT_TRUE(outputs().empty());
    EXPECT_TRUE(messages.texts.empty()) << messages.texts.front().toStdString();
}

// Start looks at the files the run reads beside the window's thread: with a title's subtitle
// file on a disk that stalls, the window answers and shows the run as started; once the disk
// answers, the run refuses as before, naming the missing file, and nothing is left.
TEST_F(MainWindowRunTest, StartWhileASubtitleFilesDiskStallsAnswersAndRefusesOnceTheDiskDoes)
{
    TemporaryFolder place;
    FuseDisk disk(place / "disk", FuseDisk::Kind::Bindfs);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    const fs::path srt = disk / "gone.srt";
    const std::unique_ptr<CMainDlg> window = openForRun(1);
    SourceItem& subtitled = m_titles->title(0);
    subtitled.subtitleOn = 1;
    subtitled.srtFileName = srt.string();
    auto* start = Find<CQvBitmapButton>(*window, "m_pBtnStart");
    MessageAnswerer messages;
    messages.saveScreenshotAs("main_window_run_refused_once_the_disk_answers.png");
    WindowThreadTicks ticks;

    ASSERT_TRUE(disk.pause());
    {
        HeldCallWatch watch([&disk] { disk.resume(); });
        ticks.start();
        QTest::mouseClick(start, Qt::LeftButton);
        ASSERT_TRUE(ticks.waitForTwenty());
        EXPECT_TRUE(window->IsBusy());
        EXPECT_EQ(start->currentImageId(), 187);
        EXPECT_TRUE(messages.texts.empty()) << "nothing is refused before the disk answers";
        SaveScreenshot(*window, "main_window_run_starting_while_the_disk_stalls.png");
        EXPECT_TRUE(watch.returned()) << "the window's thread waited for the disk";
        disk.resume();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.texts.empty() && !window->IsBusy(); }, HangLimitMs(30000)));
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0].toStdString(),
              "The subtitle file \"" + srt.string() + "\" of the title \"one.mp4\" is missing.");
    EXPECT_EQ(start->currentImageId(), 185);
    EXPECT_TRUE(Find(*window, "m_pTargetFormatCombo")->isEnabled());
    EXPECT_TRUE(outputs().empty());
}

// Start prepares the run beside the window's thread: with the output folder on a disk that
// stalls, the window answers, shows the run as started and takes a Stop; once the disk answers
// the stopped run ends without a word and leaves nothing on it, and the next Start converts there.
TEST_F(MainWindowRunTest, StartWhileTheOutputFoldersDiskStallsAnswersAndTakesAStop)
{
    TemporaryFolder place;
    FuseDisk disk(place / "disk", FuseDisk::Kind::Bindfs);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    const fs::path films = disk / "films";
    const std::unique_ptr<CMainDlg> window = openForRun(1);
    m_chooser.folder = films.string();
    auto* targets = Find<CSkinComboBox>(*window, "m_pTargetFolderCombo");
    emit targets->UWM_COMBO_SELENDOK(targets);
    ASSERT_EQ(targets->currentText().toStdString(), films.string());
    auto* start = Find<CQvBitmapButton>(*window, "m_pBtnStart");
    MessageAnswerer messages;
    WindowThreadTicks ticks;

    ASSERT_TRUE(disk.pause());
    {
        HeldCallWatch watch([&disk] { disk.resume(); });
        ticks.start();
        QTest::mouseClick(start, Qt::LeftButton);
        ASSERT_TRUE(ticks.waitForTwenty());
        EXPECT_TRUE(window->IsBusy());
        EXPECT_EQ(start->currentImageId(), 187);
        EXPECT_FALSE(Find(*window, "m_pTargetFormatCombo")->isEnabled());
        SaveScreenshot(*window, "main_window_run_preparing_while_the_output_disk_stalls.png");
        QTest::mouseClick(start, Qt::LeftButton);
        EXPECT_TRUE(window->IsBusy()) << "the stopped run waits for its preparation";
        EXPECT_FALSE(start->isEnabled()) << "Start is not offered while the stopped run winds down";
        EXPECT_EQ(start->text(), "Stopping");
        EXPECT_TRUE(watch.returned()) << "the window's thread waited for the disk";
        disk.resume();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsBusy(); }, HangLimitMs(30000)));
    EXPECT_TRUE(messages.texts.empty()) << messages.texts.front().toStdString();
    EXPECT_FALSE(fs::exists(films)) << "the folder the preparation made goes with the stop";

    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsBusy(); }, HangLimitMs(60000)));
    EXPECT_TRUE(messages.texts.empty()) << messages.texts.front().toStdString();
    std::error_code error;
    EXPECT_EQ(std::distance(fs::directory_iterator(films, error), fs::directory_iterator()), 2) << error.message();
}

// Stop while the run's end takes away what it made on a disk that stalls (the DVD's label
// folder; the titles convert in the program's temp folder): until the run has ended, the
// button says the run is stopping and offers no Start that would do nothing. Once the disk
// answers the run ends, Start is offered again and its press starts the next run.
TEST_F(MainWindowRunTest, StopWhileTheEndWaitsForItsDiskShowsStoppingUntilTheRunHasEnded)
{
    TemporaryFolder place;
    FuseDisk disk(place / "disk", FuseDisk::Kind::Bindfs);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    const fs::path discs = disk / "discs";
    fs::create_directory(discs);
    const std::unique_ptr<CMainDlg> window = openForRun(30);
    auto* formats = Find<CSkinComboBox>(*window, "m_pTargetFormatCombo");
    formats->setCurrentIndex(formats->findText("DVD - NTSC"));
    emit formats->UWM_COMBO_SELENDOK(formats);
    ASSERT_EQ(m_encoding.videoType, VideoType::DvdVideo);
    Find<CSkinCheckButton>(*window, "m_pCheckDvdMenu")->SetCheck(0);
    m_chooser.folder = discs.string();
    auto* targets = Find<CSkinComboBox>(*window, "m_pTargetFolderCombo");
    targets->setCurrentIndex(0);
    emit targets->UWM_COMBO_SELENDOK(targets);
    ASSERT_EQ(targets->currentText().toStdString(), discs.string());
    auto* start = Find<CQvBitmapButton>(*window, "m_pBtnStart");
    auto* progress = Find<CSkinProgressBar>(*window, "m_pShowMenuConvProgress");
    MessageAnswerer messages;
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress->position() > 0; }, HangLimitMs(60000)));
    // The label folder the run made for the DVD.
    std::vector<fs::path> made;
    for (const auto& entry : fs::directory_iterator(discs))
        made.push_back(entry.path());
    std::string names;
    for (const fs::path& path : made)
        names += " " + path.filename().string();
    ASSERT_EQ(made.size(), 1u) << names;
    const fs::path label = made[0];
    ASSERT_TRUE(fs::is_directory(label));

    WindowThreadTicks ticks;
    ASSERT_TRUE(disk.pause());
    {
        HeldCallWatch watch([&disk] { disk.resume(); }, std::chrono::seconds(30));
        ticks.start();
        QTest::mouseClick(start, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([] { return FuseDisk::ThreadsAwaitingAnAnswer() > 0; }, HangLimitMs(20000)))
            << "the run's clean-up reached the disk";
        ASSERT_TRUE(ticks.waitForTwenty());
        EXPECT_TRUE(window->IsBusy()) << "the run ends once its clean-up has returned";
        EXPECT_FALSE(start->isEnabled());
        EXPECT_EQ(start->currentImageId(), 187);
        EXPECT_EQ(start->text(), "Stopping");
        EXPECT_FALSE(Find(*window, "m_pTargetFormatCombo")->isEnabled());
        SaveScreenshot(*window, "main_window_run_stopping_while_the_output_disk_stalls.png");
        // Neither the button nor its key starts anything meanwhile, nor stops twice.
        QTest::mouseClick(start, Qt::LeftButton);
        window->OnCommand(Cmd::Start);
        EXPECT_FALSE(start->isEnabled());
        EXPECT_TRUE(watch.returned()) << "the window's thread waited for the disk";
        disk.resume();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsBusy(); }, HangLimitMs(60000)));
    EXPECT_TRUE(start->isEnabled());
    EXPECT_EQ(start->currentImageId(), 185);
    EXPECT_EQ(start->text(), "Start");
    EXPECT_TRUE(Find(*window, "m_pTargetFormatCombo")->isEnabled());
    EXPECT_FALSE(fs::exists(label)) << "the label folder the stopped run made goes once the disk answers";
    EXPECT_TRUE(messages.texts.empty()) << messages.texts.front().toStdString();

    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_TRUE(window->IsBusy()) << "Start, once offered, starts";
    EXPECT_EQ(start->currentImageId(), 187);
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsBusy(); }, HangLimitMs(60000)));
    EXPECT_TRUE(start->isEnabled());
}

// Start checks a typed output path beside the window's thread: with the path on a disk that
// stalls, the window answers and shows Start waiting, and the list keeps its output. Once the
// disk answers, the run converts into the typed folder, or the refusal is told; a Stop meanwhile
// lets the answer go, and no run starts late.
TEST_F(MainWindowRunTest, PathTypedOnAStalledDiskIsCheckedBesideTheWindowAtStart)
{
    TemporaryFolder place;
    FuseDisk disk(place / "disk", FuseDisk::Kind::Bindfs);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    WriteBytes(disk.shownFolder() / "plain", "a file of the person's");
    const std::unique_ptr<CMainDlg> window = openForRun(1);
    auto* start = Find<CQvBitmapButton>(*window, "m_pBtnStart");
    auto* targets = Find<CSkinComboBox>(*window, "m_pTargetFolderCombo");
    QLineEdit* field = targets->lineEdit();
    const struct {
        const char* name;
        fs::path typed;
        bool stopped; // Stop pressed while the disk stalls
        std::string message; // once the disk answers; empty: none
        int files; // in the typed folder at the end
    } rows[] = {
        {"refused", disk / "plain" / "films", false,
         "The output folder \"" + (disk / "plain" / "films").string() + "\" cannot be created: Not a directory.", 0},
        {"stopped", disk / "stopped", true, "", 0},
        {"usable", disk / "films", false, "", 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        field->selectAll();
        QTest::keyClicks(field, QString::fromStdString(row.typed.string()));
        MessageAnswerer messages;
        WindowThreadTicks ticks;
        ASSERT_TRUE(disk.pause());
        {
            HeldCallWatch watch([&disk] { disk.resume(); });
            ticks.start();
            QTest::mouseClick(start, Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([] { return FuseDisk::ThreadsAwaitingAnAnswer() > 0; }, HangLimitMs(10000)))
                << "the check reached the disk";
            ASSERT_TRUE(ticks.waitForTwenty());
            EXPECT_TRUE(window->IsBusy());
            EXPECT_EQ(start->currentImageId(), 187);
            EXPECT_FALSE(targets->isEnabled());
            EXPECT_EQ(targets->itemText(targets->currentIndex()).toStdString(), m_output.folder())
                << "the list keeps its output until the disk answers";
            EXPECT_TRUE(messages.texts.empty()) << messages.texts.front().toStdString();
            if (row.files > 0)
                SaveScreenshot(*window, "main_window_start_waiting_for_the_typed_folders_disk.png");
            if (row.stopped) {
                QTest::mouseClick(start, Qt::LeftButton);
                EXPECT_EQ(start->currentImageId(), 185);
                EXPECT_FALSE(window->IsBusy());
                EXPECT_EQ(field->text().toStdString(), m_output.folder());
            }
            EXPECT_TRUE(watch.returned()) << "the window's thread waited for the disk";
            disk.resume();
        }
        // A let-go check answers unseen: the rows after it see no run and no entry of its path.
        ASSERT_TRUE(QTest::qWaitFor([] { return FuseDisk::ThreadsAwaitingAnAnswer() == 0; }, HangLimitMs(30000)));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !window->IsBusy() && messages.texts.size() == (row.message.empty() ? 0u : 1u); },
            HangLimitMs(120000)));
        if (!row.message.empty())
            EXPECT_EQ(messages.texts[0].toStdString(), row.message);
        else
            EXPECT_TRUE(messages.texts.empty()) << messages.texts.front().toStdString();
        EXPECT_EQ(start->currentImageId(), 185);
        std::error_code error;
        EXPECT_EQ(std::distance(fs::directory_iterator(row.typed, error), fs::directory_iterator()), row.files);
    }
    EXPECT_TRUE(outputs().empty()) << "no run went to the output the list held before";
    EXPECT_EQ(targets->findText(QString::fromStdString(rows[1].typed.string())), -1) << "the stopped path";
}

// Start looks whether the image it would replace is there beside the window's thread: with the
// image on a disk that stalls, the window answers and shows Start waiting; the question comes
// once the disk answers, and its No leaves the image as it was and the window idle.
TEST_F(MainWindowRunTest, ImageOnAStalledDiskIsAskedAboutOnceTheDiskAnswers)
{
    TemporaryFolder place;
    FuseDisk disk(place / "disk", FuseDisk::Kind::Bindfs);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    const fs::path image = disk / "film.iso";
    const std::unique_ptr<CMainDlg> window = openForRun(1);
    auto* formats = Find<CSkinComboBox>(*window, "m_pTargetFormatCombo");
    formats->setCurrentIndex(formats->findText("DVD - NTSC"));
    emit formats->UWM_COMBO_SELENDOK(formats);
    ASSERT_EQ(m_encoding.videoType, VideoType::DvdVideo);
    Find<CSkinCheckButton>(*window, "m_pCheckDvdMenu")->SetCheck(0);
    auto* targets = Find<CSkinComboBox>(*window, "m_pTargetFolderCombo");
    targets->lineEdit()->selectAll();
    QTest::keyClicks(targets->lineEdit(), QString::fromStdString(image.string()));
    QTest::keyClick(targets->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return targets->itemText(targets->currentIndex()).toStdString() == image.string(); },
                        HangLimitMs(30000)));
    // Made once the typed image was taken, and beside the disk, so Start's look reaches the disk.
    WriteBytes(disk.shownFolder() / "film.iso", "the person's image");
    auto* start = Find<CQvBitmapButton>(*window, "m_pBtnStart");
    MessageAnswerer no("m_pBtnNo");
    WindowThreadTicks ticks;

    ASSERT_TRUE(disk.pause());
    {
        HeldCallWatch watch([&disk] { disk.resume(); });
        ticks.start();
        QTest::mouseClick(start, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([] { return FuseDisk::ThreadsAwaitingAnAnswer() > 0; }, HangLimitMs(10000)))
            << "the look reached the disk";
        ASSERT_TRUE(ticks.waitForTwenty());
        EXPECT_TRUE(window->IsBusy());
        EXPECT_EQ(start->currentImageId(), 187);
        EXPECT_TRUE(no.texts.empty()) << "the question waits for the disk";
        SaveScreenshot(*window, "main_window_start_waiting_for_the_images_disk.png");
        EXPECT_TRUE(watch.returned()) << "the window's thread waited for the disk";
        disk.resume();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !no.texts.empty() && !window->IsBusy(); }, HangLimitMs(30000)));
    ASSERT_EQ(no.texts.size(), 1u);
    EXPECT_EQ(no.texts[0].toStdString(), "\"" + image.string() + "\" already exists. Do you want to replace it?");
    EXPECT_EQ(start->currentImageId(), 185);
    EXPECT_TRUE(formats->isEnabled());
    EXPECT_EQ(ReadBytes(image), "the person's image");
}

TEST_F(MainWindowRunTest, FolderTypedIntoTheOutputListIsWhereStartConverts)
{
    const std::unique_ptr<CMainDlg> window = openForRun(1);
    QLineEdit* field = Find<CSkinComboBox>(*window, "m_pTargetFolderCombo")->lineEdit();
    const fs::path typed = m_output / "typed" / "films";
    field->selectAll();
    QTest::keyClicks(field, QString::fromStdString(typed.string()));
    // No Return: Start takes what the field holds.
    MessageAnswerer messages;
    QTest::mouseClick(Find<CQvBitmapButton>(*window, "m_pBtnStart"), Qt::LeftButton);
    ASSERT_TRUE(window->IsBusy());
    // Start made the folder, and a folder Start makes is listed with its separator once the
    // preparation has returned.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return field->text().toStdString() == typed.string() + "/"; }, HangLimitMs(30000)))
        << field->text().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsBusy(); }, HangLimitMs(120000)));
    EXPECT_TRUE(messages.texts.empty()) << messages.texts.front().toStdString();
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(typed))
        files.push_back(entry.path());
    EXPECT_EQ(files.size(), 2u);
}

TEST_F(MainWindowTest, PlayShowsTheTitleMovesTheTimeAndTheEndReturnsToIdle)
{
    const std::unique_ptr<CMainDlg> window = open();
    const fs::path inputs = PreviewInputs();
    const std::unique_ptr<SourceItem> title = VideoTitle(inputs / "clip.mkv", inputs / "thumb.jpg");
    auto* play = Find<CQvBitmapButton>(*window, "m_pBtnPlay");
    auto* view = Find<CVideoView>(*window, "m_pVideoView");
    auto* played = Find<CTimeLabel>(*window, "m_pEditPlayedTime");
    auto* range = Find<CRangeSlider>(*window, "m_pRangeSlider");
    auto* playWnd = Find<CImagePreviewBox>(*window, "m_pPlayWnd");
    ASSERT_TRUE(play && view && played && range && playWnd);

    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_EQ(play->currentImageId(), 181) << "no title: nothing to play";
    window->OnListSelChange(title.get());
    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_EQ(play->currentImageId(), 180);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !view->picture().isNull() && played->text() != "00:00:00"; }, HangLimitMs(10000)));
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->geometry(), playWnd->rect());
    EXPECT_EQ(Find<CTimeLabel>(*window, "m_pEditTotalTime")->text(), "00:00:02");
    EXPECT_GT(range->position(), 0.0);
    EXPECT_EQ(title->media->inPreview, 1);
    SaveScreenshot(*window, "main_window_playing.png");

    ASSERT_TRUE(QTest::qWaitFor([&] { return play->currentImageId() == 181; }, HangLimitMs(10000)));
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(range->position(), 0.0);
    EXPECT_EQ(title->media->inPreview, 0);
    EXPECT_EQ(playWnd->imageFile(), (inputs / "thumb.jpg").string());
}

// About what a desktop's sound server takes to open a stream; the start of the sound must not
// be lost to it.
constexpr std::chrono::milliseconds kDeviceOpeningTime{300};

// A program stream keeps its sound packets behind the pictures of their time; waiting for
// those pictures must not starve a device that plays in real time.
TEST_F(MainWindowTest, PreviewPlaysTheWholeSoundOfDvdMpegPageClipAndMkv)
{
    PrivateProgramFolder renderFolder;
    const fs::path clips[] = {SharedDvdClip(TvSystem::Ntsc, 6), RenderedGuidePageClip(renderFolder.folder()),
                              PreviewInputs() / "clip.mkv"};
    const std::unique_ptr<CMainDlg> window = open();
    const auto heard = std::make_shared<RealTimeSink::Heard>();
    window->setPreviewSinks(RealTimeSinks(heard, kDeviceOpeningTime));
    auto* play = Find<CQvBitmapButton>(*window, "m_pBtnPlay");
    for (const fs::path& clip : clips) {
        SCOPED_TRACE(clip.filename().string());
        {
            const std::lock_guard lock(heard->mutex);
            heard->samples.clear();
        }
        const std::unique_ptr<SourceItem> title = VideoTitle(clip);
        window->OnListSelChange(title.get());
        QTest::mouseClick(play, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return title->media->inPreview == 1; }, HangLimitMs(10000)));
        if (&clip == &clips[0]) {
            auto* view = Find<CVideoView>(*window, "m_pVideoView");
            ASSERT_TRUE(QTest::qWaitFor([view] { return !view->picture().isNull(); }, HangLimitMs(10000)));
            SaveScreenshot(*window, "main_window_preview_with_sound.png");
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return title->media->inPreview == 0; }, HangLimitMs(30000)));
        window->OnListSelChange(nullptr);
        const std::lock_guard lock(heard->mutex);
        const double inFile = AudibleSeconds(FfmpegSound(clip, heard->sampleRate), heard->sampleRate);
        EXPECT_GT(inFile, 1.5);
        EXPECT_GE(AudibleSeconds(heard->samples, heard->sampleRate), 0.95 * inFile);
    }
}

// Play waits for no sound server: with one slow to answer, the picture plays and the time
// runs while the sink is on its way, and the sound comes with it; Stop and Play again while
// another is on its way wait for it no more.
TEST_F(MainWindowTest, PreviewPlaysWhileItsSinkIsOnItsWayAndItsSoundOnceItComes)
{
    const fs::path clip
        = SharedInputFolder({ToolStep{"/usr/bin/ffmpeg",
                                      {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=20",
                                       "-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=44100:duration=20", "-c:v",
                                       "mpeg4", "-q:v", "5", "-c:a", "pcm_s16le", "-ac", "2", "tone-20s.mkv"}}})
        / "tone-20s.mkv";
    const std::unique_ptr<CMainDlg> window = open();
    const HeldSinks sinks;
    const auto letItCome = qScopeGuard([&sinks] { *sinks.mayCome = true; });
    window->setPreviewSinks(sinks.factory());
    auto* play = Find<CQvBitmapButton>(*window, "m_pBtnPlay");
    auto* view = Find<CVideoView>(*window, "m_pVideoView");
    auto* played = Find<CTimeLabel>(*window, "m_pEditPlayedTime");
    const std::unique_ptr<SourceItem> title = VideoTitle(clip);
    window->OnListSelChange(title.get());
    QTest::mouseClick(play, Qt::LeftButton);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !view->picture().isNull() && played->text() >= "00:00:01"; }, HangLimitMs(10000)));
    EXPECT_EQ(*sinks.made, 0) << "the picture and the time play while the sink is on its way";
    SaveScreenshot(*window, "main_window_preview_sink_on_its_way.png");

    *sinks.mayCome = true;
    EXPECT_TRUE(QTest::qWaitFor([&sinks] { return sinks.heardSeconds() > 0.3; }, HangLimitMs(10000)))
        << "the sound plays once the sink comes";
    QTest::mouseClick(Find<CQvBitmapButton>(*window, "m_pBtnStop"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return title->media->inPreview == 0; }, HangLimitMs(10000)));

    *sinks.mayCome = false;
    window->OnListSelChange(title.get());
    QTest::mouseClick(play, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return title->media->inPreview == 1; }, HangLimitMs(10000)));
    QTest::mouseClick(Find<CQvBitmapButton>(*window, "m_pBtnStop"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return title->media->inPreview == 0; }, HangLimitMs(10000)));
    EXPECT_EQ(*sinks.made, 1) << "Play and Stop waited for no sink";
}

// A title on a disk that stalls: Play, the title's play mark and Stop answer while its file
// opens beside the window's thread; once the disk answers, Play plays it.
TEST_F(MainWindowTest, PlayOnATitleOfAStalledDiskLeavesTheWindowAnswering)
{
    TemporaryFolder place;
    FuseDisk disk(place / "disk", FuseDisk::Kind::Bindfs);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    const fs::path clip = disk / "clip.mkv";
    std::error_code error;
    fs::copy_file(LongPreviewClip(), clip, error);
    ASSERT_FALSE(error) << error.message();
    const std::unique_ptr<CMainDlg> window = open();
    auto* play = Find<CQvBitmapButton>(*window, "m_pBtnPlay");
    auto* stop = Find<CQvBitmapButton>(*window, "m_pBtnStop");
    auto* view = Find<CVideoView>(*window, "m_pVideoView");
    auto* list = Find<CSourceListFrame>(*window, "m_pListSource");
    list->AddItem(VideoTitle(clip));
    list->show();
    list->SetCurSel(0);
    SourceItem* title = list->GetItemData(0);
    window->OnListSelChange(title);
    ASSERT_TRUE(disk.pause());
    {
        HeldCallWatch watch([&disk] { disk.resume(); });
        QTest::mouseClick(play, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return title->media->inPreview == 1; }, HangLimitMs(10000)));
        SaveScreenshot(*window, "main_window_play_while_the_disk_stalls.png");
        QTest::mouseClick(stop, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return title->media->inPreview == 0; }, HangLimitMs(10000)));
        EXPECT_TRUE(watch.returned()) << "the window's thread waited for the disk";
    }
    disk.resume();
    window->OnListSelChange(title);
    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->picture().isNull(); }, HangLimitMs(10000)));
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return title->media->inPreview == 0; }, HangLimitMs(10000)));
}

// A thumbnail of one colour on a disk the test can stall.
struct ThumbnailOnAStallingDisk {
    bool write() const
    {
        QImage picture(320, 240, QImage::Format_RGB32);
        picture.fill(colour);
        return picture.save(QString::fromStdString(path.string()), "JPEG");
    }

    TemporaryFolder place;
    FuseDisk disk{place / "disk", FuseDisk::Kind::Bindfs};
    fs::path path = disk / "thumb.bmp";
    QColor colour{0x30, 0x60, 0xc0};
};

// Choosing a title looks at its thumbnail beside the window's thread: a disk that stalls holds
// up only the play window's picture, which shows once the disk answers; a title whose
// thumbnail is missing shows the stock picture.
TEST_F(MainWindowTest, ChoosingATitleWhoseThumbnailsDiskStallsLeavesTheWindowAnswering)
{
    ThumbnailOnAStallingDisk stalling;
    if (!stalling.disk.mounted())
        GTEST_SKIP() << stalling.disk.whyNot();
    ASSERT_TRUE(stalling.write());
    const TemporaryFolder& place = stalling.place;
    FuseDisk& disk = stalling.disk;
    const fs::path& thumbnail = stalling.path;
    const QColor written = stalling.colour;
    const std::unique_ptr<CMainDlg> window = open();
    auto* list = Find<CSourceListFrame>(*window, "m_pListSource");
    auto* playWnd = Find<CImagePreviewBox>(*window, "m_pPlayWnd");
    ASSERT_TRUE(list && playWnd);
    list->AddItem(VideoTitle(PreviewInputs() / "clip.mkv", thumbnail));
    list->AddItem(VideoTitle(PreviewInputs() / "clip.mkv", place / "missing.bmp"));
    const auto choose = [&](int row) {
        list->SetCurSel(row);
        window->OnListSelChange(list->GetItemData(row));
        playWnd->repaint();
    };
    const auto near = [playWnd](QColor expected) { return CentreShows(*playWnd, expected); };
    QSignalSpy loaded(playWnd, &CImagePreviewBox::pictureLoaded);
    WindowThreadTicks ticks;

    ASSERT_TRUE(disk.pause());
    {
        HeldCallWatch watch([&disk] { disk.resume(); });
        ticks.start();
        choose(0);
        ASSERT_TRUE(ticks.waitForTwenty());
        EXPECT_TRUE(loaded.isEmpty()) << "nothing shows before the disk answers";
        EXPECT_TRUE(watch.returned()) << "the window's thread waited for the disk";
        disk.resume();
    }
    ASSERT_TRUE(QTest::qWaitFor([&loaded] { return !loaded.isEmpty(); }, HangLimitMs(10000)));
    EXPECT_TRUE(near(written));
    SaveScreenshot(*window, "main_window_thumbnail_once_its_disk_answers.png");

    loaded.clear();
    choose(1);
    ASSERT_TRUE(QTest::qWaitFor([&loaded] { return !loaded.isEmpty(); }, HangLimitMs(10000)));
    const QColor stock = StockPictureCentre(playWnd->size());
    ASSERT_TRUE(stock.isValid());
    EXPECT_TRUE(near(stock));
}

// A title of sound alone plays while the disk of its thumbnail stalls: neither its open nor its
// end looks at the thumbnail on the window's thread. Once the disk answers the play window shows
// the thumbnail; a title whose thumbnail is missing plays with the stock picture.
TEST_F(MainWindowTest, SoundAloneWhoseThumbnailsDiskStallsPlaysWhileTheWindowAnswers)
{
    ThumbnailOnAStallingDisk stalling;
    if (!stalling.disk.mounted())
        GTEST_SKIP() << stalling.disk.whyNot();
    ASSERT_TRUE(stalling.write());
    const TemporaryFolder& place = stalling.place;
    FuseDisk& disk = stalling.disk;
    const fs::path& thumbnail = stalling.path;
    const QColor written = stalling.colour;
    const fs::path sound = PreviewInputs() / "sound.mp2";
    const std::unique_ptr<CMainDlg> window = open();
    auto* list = Find<CSourceListFrame>(*window, "m_pListSource");
    auto* play = Find<CQvBitmapButton>(*window, "m_pBtnPlay");
    auto* view = Find<CVideoView>(*window, "m_pVideoView");
    auto* playWnd = Find<CImagePreviewBox>(*window, "m_pPlayWnd");
    ASSERT_TRUE(list && play && view && playWnd);
    list->AddItem(VideoTitle(sound, thumbnail));
    list->AddItem(VideoTitle(LongSound(), place / "missing.bmp"));
    const auto choose = [&](int row) {
        list->SetCurSel(row);
        window->OnListSelChange(list->GetItemData(row));
    };
    QSignalSpy loaded(playWnd, &CImagePreviewBox::pictureLoaded);
    WindowThreadTicks ticks;

    ASSERT_TRUE(disk.pause());
    {
        HeldCallWatch watch([&disk] { disk.resume(); });
        ticks.start();
        choose(0);
        QTest::mouseClick(play, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->GetItemData(0)->media->inPreview == 1; }, HangLimitMs(10000)));
        ASSERT_TRUE(QTest::qWaitFor([play] { return play->currentImageId() == 181; }, HangLimitMs(10000)))
            << "the end stops it";
        EXPECT_TRUE(ticks.cameTwenty());
        EXPECT_TRUE(loaded.isEmpty()) << "nothing shows before the disk answers";
        EXPECT_TRUE(watch.returned()) << "the window's thread waited for the disk";
        disk.resume();
    }
    EXPECT_EQ(playWnd->imageFile(), thumbnail.string());
    ASSERT_TRUE(QTest::qWaitFor([&loaded] { return !loaded.isEmpty(); }, HangLimitMs(10000)));
    EXPECT_TRUE(CentreShows(*playWnd, written));

    const QColor stock = StockPictureCentre(playWnd->size());
    ASSERT_TRUE(stock.isValid());
    choose(1);
    QTest::mouseClick(play, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->GetItemData(1)->media->inPreview == 1; }, HangLimitMs(10000)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return CentreShows(*playWnd, stock); }, HangLimitMs(10000)));
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(list->GetItemData(1)->media->inPreview, 1) << "the stock picture shows while it plays";
    SaveScreenshot(*window, "main_window_sound_alone_without_a_thumbnail.png");
    QTest::mouseClick(Find<CQvBitmapButton>(*window, "m_pBtnStop"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->GetItemData(1)->media->inPreview == 0; }, HangLimitMs(10000)));
}

// A DVD MPEG's sound reaches a device that plays in real time whole from its first 50 ms, and
// from a seek with the trim handle on, without a hole a listener hears: not at the start, where
// the file keeps its first sound behind half a second of pictures, not after the seek, and not
// at the packet stamped a frame late.
TEST_F(MainWindowTest, PreviewPlaysADvdMpegsSoundWithoutHolesFromItsStartAndFromASeek)
{
    const fs::path clip = SharedLateStampedDvdClip();
    const std::optional<ProbedFile> probed = Ffprobe(clip);
    ASSERT_TRUE(probed && probed->durationSeconds);
    const std::unique_ptr<CMainDlg> window = open();
    const auto heard = std::make_shared<RealTimeSink::Heard>();
    window->setPreviewSinks(RealTimeSinks(heard, kDeviceOpeningTime));
    auto* play = Find<CQvBitmapButton>(*window, "m_pBtnPlay");
    auto* range = Find<CRangeSlider>(*window, "m_pRangeSlider");
    // A row of the list, as the trim handle seeks in the title of its row.
    auto* list = Find<CSourceListFrame>(*window, "m_pListSource");
    list->AddItem(VideoTitle(clip));
    list->show();
    list->SetCurSel(0);
    SourceItem* title = list->GetItemData(0);
    title->media->durationSeconds = 6;
    title->media->endSeconds = 6;
    title->media->supportSeeking = 1;
    const auto hearFromNow = [&heard] {
        const std::lock_guard lock(heard->mutex);
        heard->samples.clear();
    };
    for (const double seekTo : {0.0, 0.5}) {
        SCOPED_TRACE(seekTo > 0 ? "from a seek" : "from the start");
        hearFromNow();
        window->OnListSelChange(title);
        QTest::mouseClick(play, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return title->media->inPreview == 1; }, HangLimitMs(10000)));
        if (seekTo > 0) {
            ASSERT_TRUE(QTest::qWaitFor(
                [&heard] {
                    const std::lock_guard lock(heard->mutex);
                    return AudibleSeconds(heard->samples, heard->sampleRate) > 0.5;
                },
                HangLimitMs(10000)));
            MessageAnswerer messages;
            range->SetRange(seekTo * range->maximum(), range->maximum());
            emit range->rangeChanged(0);
            hearFromNow();
            ASSERT_TRUE(messages.texts.empty()) << messages.texts[0].toStdString();
            SaveScreenshot(*window, "main_window_preview_after_seek.png");
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return title->media->inPreview == 0; }, HangLimitMs(30000)));
        const std::lock_guard lock(heard->mutex);
        const double inFile = AudibleSeconds(FfmpegSound(clip, heard->sampleRate), heard->sampleRate);
        const double fromTheSeek = inFile - seekTo * *probed->durationSeconds;
        const double audible = AudibleSeconds(heard->samples, heard->sampleRate);
        // The measure's 10-ms stretches may miss one at each end of what was heard.
        EXPECT_GE(audible, fromTheSeek - 0.05 - 0.02);
        EXPECT_LT(audible, fromTheSeek + 0.25) << "the sound goes on from the seek";
        EXPECT_LE(LongestHoleSeconds(heard->samples, heard->sampleRate), 0.01);
    }
}

TEST_F(MainWindowTest, CorruptTitleLeavesThePreviewIdleWithAMessage)
{
    const std::unique_ptr<CMainDlg> window = open();
    const std::unique_ptr<SourceItem> title = VideoTitle(PreviewInputs() / "corrupt.mpg");
    auto* play = Find<CQvBitmapButton>(*window, "m_pBtnPlay");
    window->OnListSelChange(title.get());
    MessageAnswerer answerer;
    QTest::mouseClick(play, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answerer.texts.empty(); }, HangLimitMs(10000)));
    EXPECT_EQ(answerer.texts.front(), "This file cannot be played.");
    EXPECT_EQ(play->currentImageId(), 181);
    EXPECT_EQ(title->media->inPreview, 0);
    EXPECT_FALSE(Find<CVideoView>(*window, "m_pVideoView")->isVisible());
}

TEST_F(MainWindowTest, CaptureSavesThePictureByItsSuffixAndNothingWhileStopped)
{
    const std::unique_ptr<CMainDlg> window = open();
    auto* play = Find<CQvBitmapButton>(*window, "m_pBtnPlay");
    auto* capture = Find<CQvBitmapButton>(*window, "m_pBtnCapture");
    MessageAnswerer answerer;
    QString chosen;
    window->setCaptureFileChooser([&chosen](QWidget*) { return chosen; });
    // A clip long enough that a busy machine cannot reach its end before the pause.
    const std::unique_ptr<SourceItem> title = VideoTitle(LongPreviewClip());
    window->OnListSelChange(title.get());
    QTest::mouseClick(play, Qt::LeftButton);
    auto* view = Find<CVideoView>(*window, "m_pVideoView");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->picture().isNull(); }, HangLimitMs(10000)));
    QTest::mouseClick(play, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return title->media->previewPaused == 1; }, HangLimitMs(10000)));
    // The picture is read beside the window; a press while one is read does nothing, so
    // each capture is waited for to its end.
    QSignalSpy captured(window->findChild<PreviewCaptureThread*>(), &PreviewCaptureThread::finished);
    for (const auto& [name, magic] : {std::pair{"shot.jpg", std::string("\xff\xd8")}, {"shot.bmp", "BM"}}) {
        chosen = QString::fromStdString(m_folder.folder() + name);
        const qsizetype capturesBefore = captured.count();
        QTest::mouseClick(capture, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return captured.count() > capturesBefore; }, HangLimitMs(60000))) << name;
        EXPECT_EQ(captured.last().at(0).value<CaptureResult>(), CaptureResult::Written) << name;
        std::ifstream file(chosen.toStdString(), std::ios::binary);
        std::string head(2, '\0');
        file.read(head.data(), 2);
        EXPECT_EQ(head, magic) << name;
    }
    EXPECT_TRUE(answerer.texts.empty()) << answerer.texts.front().toStdString();
    QTest::mouseClick(Find<CQvBitmapButton>(*window, "m_pBtnStop"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return title->media->previewPaused == 0; }, HangLimitMs(30000)));
    EXPECT_EQ(play->currentImageId(), 181);
    chosen = QString::fromStdString(m_folder.folder() + "stopped.jpg");
    QTest::mouseClick(capture, Qt::LeftButton);
    EXPECT_FALSE(fs::exists(chosen.toStdString())) << "nothing to capture while stopped";
}

// Counts the paints of a widget while a condition holds.
class PaintsWhile : public QObject {
public:
    PaintsWhile(QWidget& widget, std::function<bool()> condition)
        : m_condition(std::move(condition))
    {
        widget.installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_condition())
            ++count;
        return false;
    }
    int count = 0;

private:
    std::function<bool()> m_condition;
};

// A picture far from the source's only key frame takes a while to read: the press returns
// at once, the window paints meanwhile, and the picture comes.
TEST_F(MainWindowTest, CaptureReadsThePictureBesideTheWindowThatKeepsPainting)
{
    const std::unique_ptr<CMainDlg> window = open();
    const std::unique_ptr<SourceItem> title = VideoTitle(SparseKeyFrameClip());
    title->media->supportSeeking = 1;
    title->media->startSeconds = 55;
    auto* play = Find<CQvBitmapButton>(*window, "m_pBtnPlay");
    auto* played = Find<CTimeLabel>(*window, "m_pEditPlayedTime");
    auto* view = Find<CVideoView>(*window, "m_pVideoView");
    const std::string shot = m_folder.folder() + "far.bmp";
    window->setCaptureFileChooser([&shot](QWidget*) { return QString::fromStdString(shot); });
    window->OnListSelChange(title.get());
    QTest::mouseClick(play, Qt::LeftButton);
    // The time shows the place asked at once; the picture once the file is open and there.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return played->text() >= "00:00:55" && !view->picture().isNull(); }, HangLimitMs(120000)))
        << played->text().toStdString();
    QTest::mouseClick(play, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return title->media->previewPaused == 1; }, HangLimitMs(10000)));

    MessageAnswerer answerer;
    PaintsWhile paints(*window, [&shot] { return !fs::exists(shot); });
    QTest::mouseClick(Find<CQvBitmapButton>(*window, "m_pBtnCapture"), Qt::LeftButton);
    EXPECT_FALSE(fs::exists(shot)) << "the press waited for the picture";
    window->update();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(shot); }, HangLimitMs(120000)));
    EXPECT_GT(paints.count, 0) << "no paint while the picture was read";
    const QImage picture(QString::fromStdString(shot), "BMP");
    EXPECT_EQ(picture.size(), QSize(1280, 720));
    EXPECT_TRUE(answerer.texts.empty()) << answerer.texts.front().toStdString();
}

// Play on another row, by its play mark or a double click, plays that row at the first
// press; the title that played goes back to idle without a paused mark.
TEST_F(MainWindowTest, PlayOnAnotherRowPlaysThatRowAtTheFirstPress)
{
    const std::unique_ptr<CMainDlg> window = open();
    auto* list = Find<CSourceListFrame>(*window, "m_pListSource");
    auto* play = Find<CQvBitmapButton>(*window, "m_pBtnPlay");
    for (int row = 0; row < 2; ++row)
        list->AddItem(VideoTitle(LongPreviewClip()));
    // As a load shows the list once it has rows; the first press selects the row.
    list->show();
    list->SetCurSel(-1);
    QWidget* box = list->findChild<CQvListBox*>();
    ASSERT_TRUE(box);
    const auto media = [&](int row) -> const MediaRecord& { return *list->GetItemData(row)->media; };
    // Places in a row as the list draws it from (2, 1): the play mark and the name.
    const auto at = [&](int row, QPoint place) { return list->GetItemRect(row).topLeft() + QPoint(2, 1) + place; };
    const struct {
        const char* way;
        const char* shot;
        std::function<void(int row)> press;
    } ways[] = {
        {"play mark", "main_window_play_other_row_by_mark.png",
         [&](int row) {
             QTest::mouseClick(box, Qt::LeftButton, {}, at(row, {96 + 6, 51 + 6}));
         }},
        {"double click", "main_window_play_other_row_by_double_click.png",
         [&](int row) {
             // QTest sends the double click alone; a person's first press selects the row.
             QTest::mouseClick(box, Qt::LeftButton, {}, at(row, {200, 30}));
             QTest::mouseDClick(box, Qt::LeftButton, {}, at(row, {200, 30}));
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        way.press(0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return media(0).inPreview == 1; }, HangLimitMs(10000)));
        way.press(1);
        EXPECT_EQ(list->GetCurSel(), 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return media(1).inPreview == 1 || media(0).previewPaused == 1; },
                                    HangLimitMs(10000)));
        EXPECT_EQ(media(1).inPreview, 1);
        EXPECT_EQ(media(1).previewPaused, 0);
        EXPECT_EQ(media(0).inPreview, 0);
        EXPECT_EQ(media(0).previewPaused, 0) << "the old row keeps no paused mark";
        EXPECT_EQ(play->currentImageId(), 180);
        SaveScreenshot(*window, way.shot);
        QTest::mouseClick(Find<CQvBitmapButton>(*window, "m_pBtnStop"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return media(1).inPreview == 0; }, HangLimitMs(10000)));
    }
}

TEST_F(MainWindowTest, FullScreenAndBackLeavesTheSkinsPlacesAndTheFixedSize)
{
    const std::unique_ptr<CMainDlg> window = open();
    const std::unique_ptr<SourceItem> title = VideoTitle(PreviewInputs() / "clip.mkv");
    auto* view = Find<CVideoView>(*window, "m_pVideoView");
    auto* play = Find<CQvBitmapButton>(*window, "m_pBtnPlay");
    window->OnListSelChange(title.get());
    QTest::mouseClick(play, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->picture().isNull(); }, HangLimitMs(30000)));
    QTest::mouseClick(play, Qt::LeftButton);
    const char* const placed[] = {"m_pPlayWnd", "m_pRangeSlider", "m_pEditTotalTime", "m_pEditPlayedTime"};
    std::map<std::string, QRect> skinPlaces;
    for (const char* name : placed)
        skinPlaces[name] = Find(*window, name)->geometry();

    QTest::mouseDClick(view, Qt::LeftButton);
    EXPECT_EQ(window->geometry(), window->screen()->geometry());
    EXPECT_EQ(Find(*window, "m_pPlayWnd")->geometry(), window->rect());
    EXPECT_FALSE(Find(*window, "m_MeterCtrl")->isVisible());
    EXPECT_FALSE(Find(*window, "m_pBtnPlay")->isVisible());
    // The paused picture stretches over the screen: no black in its middle.
    QImage shot;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            shot = window->grab().toImage();
            return shot.pixelColor(shot.rect().center()) != QColor(Qt::black);
        },
        HangLimitMs(10000)));
    SaveScreenshot(*window, "main_window_full_screen.png");

    QTest::mouseDClick(view, Qt::LeftButton);
    EXPECT_EQ(window->size(), QSize(794, 570));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    for (const char* name : placed)
        EXPECT_EQ(Find(*window, name)->geometry(), skinPlaces[name]) << name;
    EXPECT_TRUE(Find(*window, "m_MeterCtrl")->isVisible());
}

TEST_F(MainWindowTest, LeavingFullScreenShowsExactlyTheControlsThatShowedBefore)
{
    for (const std::int32_t videoType : {VideoType::Mpeg2File, VideoType::DvdVideo}) {
        SCOPED_TRACE(videoType);
        EncodingRecord encoding{};
        encoding.videoType = videoType;
        encoding.tvSystem = TvSystem::Pal;
        const std::unique_ptr<CMainDlg> window = open(encoding);
        const std::unique_ptr<SourceItem> title = VideoTitle(PreviewInputs() / "clip.mkv");
        auto* view = Find<CVideoView>(*window, "m_pVideoView");
        auto* play = Find<CQvBitmapButton>(*window, "m_pBtnPlay");
        window->OnListSelChange(title.get());
        QTest::mouseClick(play, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->picture().isNull(); }, HangLimitMs(10000)));
        QTest::mouseClick(play, Qt::LeftButton);
        const auto shown = [&window] {
            std::vector<std::pair<std::string, bool>> controls;
            for (const QWidget* child : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                controls.emplace_back(child->objectName().toStdString(), child->isVisible());
            return controls;
        };
        const auto before = shown();
        // The list is empty, the crop button hidden, and the DVD menu check shows for the DVD target only.
        EXPECT_FALSE(Find(*window, "m_pListSource")->isVisible());
        EXPECT_FALSE(Find(*window, "m_pBtnCrop")->isVisible());
        EXPECT_EQ(Find(*window, "m_pCheckDvdMenu")->isVisible(), videoType == VideoType::DvdVideo);
        EXPECT_EQ(Find(*window, "m_pShowMenuConvProgress")->isVisible(), videoType == VideoType::DvdVideo);

        QTest::mouseDClick(view, Qt::LeftButton);
        ASSERT_EQ(window->geometry(), window->screen()->geometry());
        for (const auto& [name, visible] : shown())
            EXPECT_EQ(visible, name == "m_pPlayWnd") << name << " in full screen";
        QTest::mouseDClick(view, Qt::LeftButton);
        ASSERT_EQ(window->size(), QSize(794, 570));
        EXPECT_EQ(shown(), before);
        if (videoType == VideoType::Mpeg2File)
            SaveScreenshot(*window, "main_window_after_full_screen_mpeg.png");
    }
}

// Lists one title, plays it, goes full screen and removes the title there with Delete.
void RemoveTheOnlyRowInFullScreen(CMainDlg& window)
{
    auto* list = Find<CSourceListFrame>(window, "m_pListSource");
    auto* view = Find<CVideoView>(window, "m_pVideoView");
    list->AddItem(VideoTitle(PreviewInputs() / "clip.mkv"));
    // As a load shows the list once it has rows.
    list->show();
    list->SetCurSel(0);
    window.OnListSelChange(list->GetItemData(0));
    QTest::mouseClick(Find<CQvBitmapButton>(window, "m_pBtnPlay"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->picture().isNull(); }, HangLimitMs(10000)));
    QTest::keyClick(view, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(window.geometry(), window.screen()->geometry());
    QTest::keyClick(view, Qt::Key_Delete);
    ASSERT_EQ(list->GetCount(), 0);
}

TEST_F(MainWindowTest, LastRowRemovedInFullScreenLeavesTheEmptyListsFrameHidden)
{
    const std::unique_ptr<CMainDlg> window = open();
    auto* list = Find<CSourceListFrame>(*window, "m_pListSource");
    auto* view = Find<CVideoView>(*window, "m_pVideoView");
    ASSERT_NO_FATAL_FAILURE(RemoveTheOnlyRowInFullScreen(*window));
    QTest::keyClick(view, Qt::Key_Escape);
    ASSERT_EQ(window->size(), QSize(794, 570));
    EXPECT_FALSE(list->isVisible()) << "the grey empty area shows, as in a fresh window";
    SaveScreenshot(*window, "main_window_full_screen_left_empty.png");
}

// A file that reaches the window while the preview fills the screen, the list being empty,
// stays behind the preview and shows in its list when full screen ends.
TEST_F(MainWindowTest, FileLoadedInFullScreenShowsItsRowWhenFullScreenEnds)
{
    const std::unique_ptr<NamedLock> lock = NamedLock::Create(kFixedProbeBlocksLock, true);
    ASSERT_TRUE(lock && lock->wait(-1));
    const std::unique_ptr<CMainDlg> window = open();
    auto* list = Find<CSourceListFrame>(*window, "m_pListSource");
    auto* view = Find<CVideoView>(*window, "m_pVideoView");
    ASSERT_NO_FATAL_FAILURE(RemoveTheOnlyRowInFullScreen(*window));

    Drop(*window, {Input("clip.mp4")});
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return list->GetCount() == 1 && window->pendingFiles().empty(); }, HangLimitMs(120000)));
    EXPECT_EQ(window->geometry(), window->screen()->geometry());
    EXPECT_FALSE(list->isVisible()) << "the list stays behind the full-screen preview";
    QTest::keyClick(view, Qt::Key_Escape);
    ASSERT_EQ(window->size(), QSize(794, 570));
    EXPECT_TRUE(list->isVisible());
}

TEST_F(MainWindowTest, PreviousAndNextRestartThePreviewOnTheNeighbouringTitle)
{
    const std::unique_ptr<CMainDlg> window = open();
    auto* list = Find<CSourceListFrame>(*window, "m_pListSource");
    auto* play = Find<CQvBitmapButton>(*window, "m_pBtnPlay");
    auto* next = Find<CQvBitmapButton>(*window, "m_pBtnNext");
    auto* previous = Find<CQvBitmapButton>(*window, "m_pBtnPrev");
    ASSERT_TRUE(list && play && next && previous);
    for (int row = 0; row < 2; ++row)
        list->AddItem(VideoTitle(PreviewInputs() / "clip.mkv"));
    list->SetCurSel(-1);
    const auto playing = [&](int row) {
        return QTest::qWaitFor([&] { return list->GetItemData(row)->media->inPreview == 1; }, HangLimitMs(30000));
    };

    QTest::mouseClick(previous, Qt::LeftButton);
    EXPECT_EQ(list->GetCurSel(), -1) << "nothing above no selection";
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(list->GetCurSel(), 0) << "no selection: Next starts before row 0";
    EXPECT_EQ(play->currentImageId(), 181) << "a stopped preview stays stopped";
    QTest::mouseClick(play, Qt::LeftButton);
    ASSERT_TRUE(playing(0));

    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(list->GetItemData(0)->media->inPreview, 0);
    ASSERT_TRUE(playing(1)) << "the new title plays without waiting for the old one's stop";
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(list->GetCurSel(), 1) << "nothing below the last row";
    EXPECT_EQ(list->GetItemData(1)->media->inPreview, 1);

    QTest::mouseClick(previous, Qt::LeftButton);
    ASSERT_TRUE(playing(0));
    EXPECT_EQ(list->GetCurSel(), 0);
    EXPECT_EQ(play->currentImageId(), 180);
    QTest::mouseClick(Find<CQvBitmapButton>(*window, "m_pBtnStop"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->GetItemData(0)->media->inPreview == 0; }, HangLimitMs(30000)));
}

TEST_F(MainWindowTest, PlayWindowKeysSwitchFullScreenPlayAndPause)
{
    const std::unique_ptr<CMainDlg> window = open();
    const std::unique_ptr<SourceItem> title = VideoTitle(LongPreviewClip());
    auto* view = Find<CVideoView>(*window, "m_pVideoView");
    auto* play = Find<CQvBitmapButton>(*window, "m_pBtnPlay");
    window->OnListSelChange(title.get());
    QTest::keyClick(view, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(window->size(), QSize(794, 570)) << "no source: no full screen";

    QTest::mouseClick(play, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->picture().isNull(); }, HangLimitMs(30000)));
    QTest::keyClick(view, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(window->geometry(), window->screen()->geometry());
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(play->currentImageId(), 181) << "Space pauses in full screen";
    ASSERT_TRUE(QTest::qWaitFor([&] { return title->media->previewPaused == 1; }, HangLimitMs(30000)));
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(window->size(), QSize(794, 570));
    EXPECT_TRUE(window->isVisible()) << "Escape never closes the window";
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(play->currentImageId(), 181) << "Space plays only in full screen";
}

TEST_F(MainWindowTest, SoundAloneShowsTheThumbnailAndCannotBeCaptured)
{
    const std::unique_ptr<CMainDlg> window = open();
    const fs::path inputs = PreviewInputs();
    const std::unique_ptr<SourceItem> title = VideoTitle(inputs / "sound.mp2", inputs / "thumb.jpg");
    auto* play = Find<CQvBitmapButton>(*window, "m_pBtnPlay");
    auto* played = Find<CTimeLabel>(*window, "m_pEditPlayedTime");
    MessageAnswerer answerer;
    window->OnListSelChange(title.get());
    QTest::mouseClick(play, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return played->text() != "00:00:00"; }, HangLimitMs(10000)));
    EXPECT_FALSE(Find<CVideoView>(*window, "m_pVideoView")->isVisible());
    EXPECT_EQ(Find<CImagePreviewBox>(*window, "m_pPlayWnd")->imageFile(), (inputs / "thumb.jpg").string());
    EXPECT_EQ(title->media->inPreview, 1);
    SaveScreenshot(*window, "main_window_sound_alone.png");
    QTest::mouseClick(Find<CQvBitmapButton>(*window, "m_pBtnCapture"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answerer.texts.empty(); }, HangLimitMs(5000)));
    EXPECT_EQ(answerer.texts.front(), "No frame can be captured here.");
    ASSERT_TRUE(QTest::qWaitFor([&] { return play->currentImageId() == 181; }, HangLimitMs(10000)))
        << "the end stops it";
    EXPECT_EQ(title->media->inPreview, 0);
}

// Counts the opens of one file as the kernel reports them: each decode of a picture opens it.
class FileOpens {
public:
    explicit FileOpens(const fs::path& file)
        : m_watch(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        // Closes are watched too: the kernel folds an event into the same one unread before it.
        m_watching = m_watch.isOpen()
            && inotify_add_watch(m_watch.get(), file.c_str(), IN_OPEN | IN_CLOSE_NOWRITE | IN_CLOSE_WRITE) >= 0;
    }
    bool watching() const { return m_watching; }
    // The opens since the last look.
    int take()
    {
        int opens = 0;
        alignas(inotify_event) char events[4096];
        for (ssize_t got; (got = read(m_watch.get(), events, sizeof events)) > 0;) {
            for (char* at = events; at < events + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                opens += (event->mask & IN_OPEN) ? 1 : 0;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return opens;
    }

private:
    FileDescriptor m_watch;
    bool m_watching = false;
};

// The play window decodes a title's thumbnail once, at the size it shows it, from the title's
// choice in the list through its play and end; a paint only shows it. The thumbnail is a
// full-size frame, as QvProbe writes it. A video title shows its thumbnail again at the end,
// sound alone throughout the play.
TEST_F(MainWindowTest, PlayWindowDecodesTheThumbnailOnceAcrossATitlesPlay)
{
    const fs::path inputs = PreviewInputs();
    const fs::path colour
        = SharedInputFolder({ToolStep{"/usr/bin/ffmpeg",
                                      {"-v", "error", "-f", "lavfi", "-i", "color=c=0x3060c0:size=1920x1080",
                                       "-frames:v", "1", "full-size.jpg"}}})
        / "full-size.jpg";
    const std::unique_ptr<CMainDlg> window = open();
    auto* list = Find<CSourceListFrame>(*window, "m_pListSource");
    auto* play = Find<CQvBitmapButton>(*window, "m_pBtnPlay");
    auto* playWnd = Find<CImagePreviewBox>(*window, "m_pPlayWnd");
    ASSERT_TRUE(list && play && playWnd);
    QWidget* rows = list->findChild<CQvListBox*>();
    ASSERT_TRUE(rows);
    // As a load shows the list once it has rows.
    list->show();
    const auto thumbnailShows = [playWnd] {
        const QImage shown = playWnd->grab().toImage();
        return std::abs(QColor(shown.pixel(shown.rect().center())).blue() - 0xc0) <= 8;
    };
    const char* const sources[] = {"clip.mkv", "sound.mp2"};
    // Copies of the test's own: tests side by side open the shared one.
    const TemporaryFolder folders[std::size(sources)];
    for (std::size_t index = 0; index < std::size(sources); ++index) {
        const char* source = sources[index];
        SCOPED_TRACE(source);
        const fs::path thumbnail = folders[index] / "thumb.bmp";
        fs::copy_file(colour, thumbnail);
        FileOpens opens(thumbnail);
        ASSERT_TRUE(opens.watching());
        list->AddItem(VideoTitle(inputs / source, thumbnail));
        list->SetCurSel(-1);
        const int row = list->GetCount() - 1;
        const SourceItem* title = list->GetItemData(row);
        // The list's row decodes it for itself as it first shows it.
        ASSERT_TRUE(QTest::qWaitFor([&opens] { return opens.take() == 1; }, HangLimitMs(10000)));
        QTest::mouseClick(rows, Qt::LeftButton, {}, list->GetItemRect(row).topLeft() + QPoint(200, 30));
        ASSERT_EQ(list->GetCurSel(), row);
        QTest::mouseClick(play, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return title->media->inPreview == 1; }, HangLimitMs(10000)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return play->currentImageId() == 181; }, HangLimitMs(10000)))
            << "the end stops it";
        EXPECT_EQ(playWnd->imageFile(), thumbnail.string());
        // Whatever paints it again later: a window passing over it, a screenshot.
        playWnd->repaint();
        EXPECT_TRUE(QTest::qWaitFor(thumbnailShows, HangLimitMs(10000)));
        SaveScreenshot(*window, "main_window_thumbnail_after_the_play.png");
        EXPECT_EQ(opens.take(), 1);
    }
}

TEST_F(MainWindowTest, PressOnTheCaptionOrAPlaceWithoutAControlDragsTheWindow)
{
    const std::unique_ptr<CMainDlg> window = open();
    QPoint bare;
    for (int y = 120; y < 560 && bare.isNull(); y += 5) {
        for (int x = 5; x < 790 && bare.isNull(); x += 5) {
            if (!window->childAt(QPoint(x, y)))
                bare = QPoint(x, y);
        }
    }
    ASSERT_FALSE(bare.isNull()) << "the skin leaves no place without a control";
    const struct {
        const char* where; // the control pressed; none for the window's own surface
        QPoint point;
        bool moves;
    } rows[] = {
        {nullptr, {300, 10}, true}, // the caption band
        {nullptr, bare, true},
        {"m_pPlayWnd", {150, 110}, false}, // a control that leaves the press to the window
        {"m_pBtnOption", {5, 5}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.where ? row.where : "surface");
        QWidget* target = row.where ? Find(*window, row.where) : window.get();
        window->move(60, 40);
        const QPoint before = window->pos();
        QTest::mousePress(target, Qt::LeftButton, {}, row.point);
        QTest::mouseMove(target, row.point + QPoint(35, 25));
        QTest::mouseRelease(target, Qt::LeftButton, {}, row.point + QPoint(35, 25));
        EXPECT_EQ(window->pos(), row.moves ? before + QPoint(35, 25) : before);
        // Without the button the mouse moves nothing.
        QTest::mouseMove(target, row.point);
        EXPECT_EQ(window->pos(), row.moves ? before + QPoint(35, 25) : before);
    }
}

TEST_F(MainWindowTest, FreshFolderOffersTheOutputFolderAndItsChoiceAgainMakesTheNewFolder)
{
    const std::unique_ptr<CMainDlg> window = open();
    auto* targets = Find<CSkinComboBox>(*window, "m_pTargetFolderCombo");
    EXPECT_EQ(targets->currentText().toStdString(), m_folder.folder() + "output/");
    EXPECT_EQ(targets->itemText(0), "Save to folder");
    EXPECT_TRUE(targets->lineEdit()->text() == targets->currentText());
    SaveScreenshot(*window, "main_window_offered_output.png");

    // The offered folder chosen again asks for a folder; one that is not there yet is made.
    ChosenFolder chooser;
    chooser.folder = m_folder.folder() + "films/new";
    window->setTargetPathChooser(&chooser);
    const int offered = targets->currentIndex();
    targets->setCurrentIndex(offered);
    emit targets->UWM_COMBO_SELENDOK(targets);
    EXPECT_EQ(targets->currentText().toStdString(), chooser.folder);
    EXPECT_EQ(targets->count(), offered + 2);
}

TEST_F(MainWindowTest, PathTypedIntoTheOutputListIsTakenAsIfChosen)
{
    const std::unique_ptr<CMainDlg> window = open();
    auto* targets = Find<CSkinComboBox>(*window, "m_pTargetFolderCombo");
    QLineEdit* field = targets->lineEdit();
    ASSERT_TRUE(field);
    const std::string offered = m_folder.folder() + "output/";
    const int listed = targets->count();
    const HomeOverride home(m_folder.folder() + "home");
    fs::create_directories(m_folder.path() / "folder.iso");
    const struct {
        std::string typed;
        std::string shown; // afterwards
        const char* message;
    } rows[] = {
        {m_folder.folder() + "typed/films", m_folder.folder() + "typed/films", nullptr},
        {m_folder.folder() + "disc.iso", m_folder.folder() + "disc.iso", nullptr},
        // A path already listed selects its item.
        {offered, offered, nullptr},
        // The start of a listed path is a folder of its own, not the listed one completed.
        {m_folder.folder() + "typed", m_folder.folder() + "typed", nullptr},
        {m_folder.folder() + "dis", m_folder.folder() + "dis", nullptr},
        // ".." is taken by name: no "skipped" is made on the way.
        {m_folder.folder() + "typed/skipped/../kept", m_folder.folder() + "typed/kept", nullptr},
        {"~/films", m_folder.folder() + "home/films", nullptr},
        {"films", m_folder.folder() + "home/films",
         "\"films\" is not a full path. Type the whole path, from / or from ~/ for your home folder."},
        {m_folder.folder() + "missing/disc.iso", m_folder.folder() + "home/films",
         "The folder of the image file \"@missing/disc.iso\" does not exist."},
        {m_folder.folder() + "folder.iso", m_folder.folder() + "home/films",
         "\"@folder.iso\" is a folder, not an image file. Type the name of the image inside it, such as "
         "\"@folder.iso/disc.iso\"."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        MessageAnswerer messages;
        // A person clicks into the field before typing, once a message box has gone.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::mouseClick(field, Qt::LeftButton);
        ASSERT_TRUE(field->hasFocus());
        field->selectAll();
        TypeAtTheWindow(*window, QString::fromStdString(row.typed));
        PressAtTheWindow(*window, Qt::Key_Return);
        // The path is taken, or refused, once its check beside the window's thread answers.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !field->isModified(); }, HangLimitMs(30000)));
        EXPECT_EQ(targets->currentText().toStdString(), row.shown);
        EXPECT_EQ(field->text().toStdString(), row.shown);
        if (row.message) {
            ASSERT_EQ(messages.texts.size(), 1u);
            EXPECT_EQ(
                messages.texts[0].toStdString(),
                QString::fromLatin1(row.message).replace("@", QString::fromStdString(m_folder.folder())).toStdString());
        } else {
            EXPECT_TRUE(messages.texts.empty()) << messages.texts[0].toStdString();
        }
    }
    // Return judges a path and makes nothing: Start makes the folder a run needs.
    for (const char* made : {"typed", "dis", "home", "disc.iso"})
        EXPECT_FALSE(fs::exists(m_folder.path() / made)) << made;
    EXPECT_EQ(targets->count(), listed + 6) << "the typed folders and image";
    SaveScreenshot(*window, "main_window_typed_targets.png");
}

} // namespace
