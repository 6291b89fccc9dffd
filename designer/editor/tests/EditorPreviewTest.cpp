// The menu editor's preview button on a guide page with a picture, a text and music made
// by ffmpeg, rendered by the real QvPageRender of a private program folder.
#include "designer/editor/CMenuEditorDlg.h"

#include "common/EncodingRecord.h"
#include "common/SettingsRecordFiles.h"
#include "controls/CSkinProgressBar.h"
#include "designer/canvas/CanvasModel.h"
#include "designer/canvas/DefaultOperatedButtons.h"
#include "designer/canvas/PageStructure.h"
#include "designer/canvas/tests/CanvasFixture.h"
#include "media/tests/HeldSinks.h"
#include "media/tests/MediaTestTools.h"
#include "media/tests/RealTimeSink.h"
#include "menuproject/GuidePage.h"
#include "menuproject/MenuProject.h"
#include "menuproject/MenuProjectWriter.h"
#include "menuproject/MenuTemplateState.h"
#include "menuproject/MenuText.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "platform/WideText.h"
#include "tests/support/DvdTestMedia.h"
#include "tests/support/HangLimit.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/ProcessFiles.h"
#include "tests/support/QtTestEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>

#include <unistd.h>

namespace fs = std::filesystem;

static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QApplication>);

namespace {

class EditorPreview : public ::testing::Test {
protected:
    // A guide page of the seconds; with title pages, two of them in title mode.
    void prepare(bool dvd, int seconds = 2, bool titlePages = false)
    {
        ASSERT_TRUE(WriteMenuRenderRecord(m_folder.folder(), dvd ? VideoType::DvdVideo : VideoType::Mpeg1File));
        m_inputs = SharedInputFolder(
            {ToolStep{"/usr/bin/ffmpeg",
                      {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=720x480", "-frames:v", "1", "guide.png"}},
             ToolStep{
                 "/usr/bin/ffmpeg",
                 {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=330:duration=40", "-c:a", "mp2", "guide.mp2"}}});
        fs::create_directories(m_folder.path() / "menu/data");
        CanvasModel model(m_folder.folder(), nullptr);
        MenuProject& project = model.project();
        project.enable = 1;
        project.enableguide = 1;
        project.enabletitle = 1;
        MakeDefaultGuidePage(*project.guide, m_folder.folder());
        std::vector<MenuPage*> pages = {project.guide.get()};
        if (titlePages) {
            pages.push_back(AddTitlePage(model));
            pages.push_back(AddTitlePage(model));
            model.setPageMode(kTitlePageKind);
        }
        for (MenuPage* page : pages) {
            page->duration = seconds;
            WriteWideField(page->background, WideFromUtf8((m_inputs / "guide.png").string()));
            WriteWideField(page->backgroundmusic, WideFromUtf8((m_inputs / "guide.mp2").string()));
        }
        AddText(*project.guide, {100, 400, 400, 440}, u"Welcome");
        ASSERT_TRUE(SaveMenuProject(&project, MenuProjectPath(m_folder.folder()), MenuTemplateState()));
    }

    PrivateProgramFolder m_folder;
    fs::path m_inputs;
    MenuTemplateState m_templates;
};

// No to every question: a clip in the page's place plays as it is.
void AnswerEveryMessageWithNo(QTimer& answer)
{
    QObject::connect(&answer, &QTimer::timeout, [] {
        QWidget* window = QApplication::activeModalWidget();
        if (window && window->objectName() == QLatin1String("CMessageDlg"))
            qobject_cast<QDialog*>(window)->reject();
    });
    answer.start(50);
}

TEST_F(EditorPreview, PreviewRendersThePageAndShowsItsClip)
{
    prepare(true);
    CMenuEditorDlg editor(m_folder.folder(), m_templates, AudioSinkFactory());
    editor.show();
    editor.findChild<QAbstractButton*>(QStringLiteral("preview414"))->click();
    auto* screen = editor.findChild<QLabel*>(QStringLiteral("previewScreen"));
    ASSERT_TRUE(screen);
    ASSERT_TRUE(
        QTest::qWaitFor([screen] { return screen->isVisible() && !screen->pixmap().isNull(); }, HangLimitMs(120000)));
    EXPECT_EQ(editor.findChild<CSkinProgressBar*>(QStringLiteral("progress501"))->text(), "100.00%");
    const std::string clip = GuidePageClipName(m_folder.folder());
    EXPECT_EQ(fs::path(clip).filename(), "page_Guide.mpg");
    ASSERT_TRUE(fs::exists(clip));
    // A still page: every frame of the clip shows the same picture.
    const QImage shown = screen->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage expected = FfmpegFrameAt(clip, 1.0, shown.size()).convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(LumaPsnr(shown, expected), 30.0);
    editor.grab().save(QString::fromStdString(TestProgramFolder() + "menu_editor_preview.png"));
    // The clip ends, and editing comes back.
    EXPECT_TRUE(QTest::qWaitFor([screen] { return !screen->isVisible(); }, HangLimitMs(20000)));
    EXPECT_TRUE(editor.findChild<QAbstractButton*>(QStringLiteral("save415"))->isEnabled());
}

// About what a desktop's sound server takes to open a stream; the start of the sound must not
// be lost to it.
constexpr std::chrono::milliseconds kDeviceOpeningTime{300};

// The page's clip, and clips put in its place and played as the old clip, reach a device that
// plays in real time whole: a program stream keeps its sound behind the pictures of its time.
TEST_F(EditorPreview, PreviewPlaysTheWholeSoundOfThePageClipAndOfOtherClipsInItsPlace)
{
    prepare(true, 4);
    const fs::path mkv
        = SharedInputFolder({ToolStep{"/usr/bin/ffmpeg",
                                      {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=3",
                                       "-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=44100:duration=3", "-c:v",
                                       "mpeg4", "-c:a", "pcm_s16le", "-ac", "2", "tone.mkv"}}})
        / "tone.mkv";
    const auto heard = std::make_shared<RealTimeSink::Heard>();
    CMenuEditorDlg editor(m_folder.folder(), m_templates, RealTimeSinks(heard, kDeviceOpeningTime));
    editor.show();
    // The page has a clip from the second preview on: No plays the one in its place.
    QTimer answer;
    AnswerEveryMessageWithNo(answer);
    auto* preview = editor.findChild<QAbstractButton*>(QStringLiteral("preview414"));
    auto* screen = editor.findChild<QLabel*>(QStringLiteral("previewScreen"));
    const std::string clip = GuidePageClipName(m_folder.folder());
    for (const fs::path& source : {fs::path(), SharedDvdClip(TvSystem::Ntsc, 6), mkv}) {
        SCOPED_TRACE(source.empty() ? std::string("rendered page") : source.filename().string());
        if (!source.empty())
            fs::copy_file(source, clip, fs::copy_options::overwrite_existing);
        {
            const std::lock_guard lock(heard->mutex);
            heard->samples.clear();
        }
        preview->click();
        ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->isVisible() && !screen->pixmap().isNull(); },
                                    HangLimitMs(120000)));
        if (source.empty())
            editor.grab().save(QString::fromStdString(TestProgramFolder() + "menu_editor_preview_with_sound.png"));
        ASSERT_TRUE(QTest::qWaitFor([screen] { return !screen->isVisible(); }, HangLimitMs(30000)));
        const std::lock_guard lock(heard->mutex);
        const double inFile = AudibleSeconds(FfmpegSound(clip, heard->sampleRate), heard->sampleRate);
        EXPECT_GT(inFile, 1.5);
        EXPECT_GE(AudibleSeconds(heard->samples, heard->sampleRate), 0.95 * inFile);
    }
}

// The page preview waits for no sink: a clip plays its pictures while the sink is on its
// way, as with a sound server slow to answer, and its sound once the sink comes; a preview
// stopped while another is on its way does not wait for it either.
TEST_F(EditorPreview, PreviewPlaysWhileItsSinkIsOnItsWayAndItsSoundOnceItComes)
{
    prepare(true, 4);
    const fs::path tone
        = SharedInputFolder({ToolStep{"/usr/bin/ffmpeg",
                                      {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=20",
                                       "-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=44100:duration=20", "-c:v",
                                       "mpeg4", "-c:a", "pcm_s16le", "-ac", "2", "tone-20s.mkv"}}})
        / "tone-20s.mkv";
    const std::string clip = GuidePageClipName(m_folder.folder());
    fs::create_directories(fs::path(clip).parent_path());
    fs::copy_file(tone, clip, fs::copy_options::overwrite_existing);
    const HeldSinks sinks;
    const auto letItCome = qScopeGuard([&sinks] { *sinks.mayCome = true; });
    CMenuEditorDlg editor(m_folder.folder(), m_templates, sinks.factory());
    editor.show();
    QTimer answer;
    AnswerEveryMessageWithNo(answer);
    auto* preview = editor.findChild<QAbstractButton*>(QStringLiteral("preview414"));
    auto* screen = editor.findChild<QLabel*>(QStringLiteral("previewScreen"));
    preview->click();
    ASSERT_TRUE(
        QTest::qWaitFor([screen] { return screen->isVisible() && !screen->pixmap().isNull(); }, HangLimitMs(30000)));
    const qint64 first = screen->pixmap().cacheKey();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->pixmap().cacheKey() != first; }, HangLimitMs(10000)));
    EXPECT_EQ(*sinks.made, 0) << "the pictures play while the sink is on its way";

    *sinks.mayCome = true;
    EXPECT_TRUE(QTest::qWaitFor([&sinks] { return sinks.heardSeconds() > 0.3; }, HangLimitMs(10000)))
        << "the sound plays once the sink comes";
    preview->click();
    ASSERT_FALSE(screen->isVisible());

    *sinks.mayCome = false;
    preview->click();
    ASSERT_TRUE(
        QTest::qWaitFor([screen] { return screen->isVisible() && !screen->pixmap().isNull(); }, HangLimitMs(30000)));
    preview->click();
    EXPECT_FALSE(screen->isVisible());
    EXPECT_TRUE(editor.findChild<QAbstractButton*>(QStringLiteral("save415"))->isEnabled());
    EXPECT_EQ(*sinks.made, 1) << "the stop waited for no sink";
}

// A DVD MPEG in the page clip's place reaches a device that plays in real time whole from its
// first 50 ms, without a hole a listener hears: not at the start, where the file keeps its
// first sound behind half a second of pictures, and not at the packet stamped a frame late.
TEST_F(EditorPreview, PreviewPlaysADvdMpegsSoundWithoutHolesFromItsStart)
{
    prepare(true);
    const fs::path source = SharedLateStampedDvdClip();
    const auto heard = std::make_shared<RealTimeSink::Heard>();
    CMenuEditorDlg editor(m_folder.folder(), m_templates, RealTimeSinks(heard, kDeviceOpeningTime));
    editor.show();
    // The page has no clip yet: the first preview renders it; the DVD MPEG then takes its place.
    auto* preview = editor.findChild<QAbstractButton*>(QStringLiteral("preview414"));
    auto* screen = editor.findChild<QLabel*>(QStringLiteral("previewScreen"));
    preview->click();
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->isVisible(); }, HangLimitMs(120000)));
    ASSERT_TRUE(QTest::qWaitFor([screen] { return !screen->isVisible(); }, HangLimitMs(30000)));
    const std::string clip = GuidePageClipName(m_folder.folder());
    fs::copy_file(source, clip, fs::copy_options::overwrite_existing);
    {
        const std::lock_guard lock(heard->mutex);
        heard->samples.clear();
    }
    // No: the clip in the page's place plays as it is.
    QTimer answer;
    AnswerEveryMessageWithNo(answer);
    preview->click();
    ASSERT_TRUE(
        QTest::qWaitFor([screen] { return screen->isVisible() && !screen->pixmap().isNull(); }, HangLimitMs(120000)));
    editor.grab().save(QString::fromStdString(TestProgramFolder() + "menu_editor_preview_dvd_mpeg.png"));
    ASSERT_TRUE(QTest::qWaitFor([screen] { return !screen->isVisible(); }, HangLimitMs(30000)));
    const std::lock_guard lock(heard->mutex);
    const double inFile = AudibleSeconds(FfmpegSound(source, heard->sampleRate), heard->sampleRate);
    // The measure's 10-ms stretches may miss one at each end of what was heard.
    EXPECT_GE(AudibleSeconds(heard->samples, heard->sampleRate), inFile - 0.05 - 0.02);
    EXPECT_LE(LongestHoleSeconds(heard->samples, heard->sampleRate), 0.01);
}

TEST_F(EditorPreview, NonDvdRecordGivesAMessageAndNoClip)
{
    prepare(false);
    CMenuEditorDlg editor(m_folder.folder(), m_templates, AudioSinkFactory());
    editor.show();
    std::string message;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&message] {
        QWidget* window = QApplication::activeModalWidget();
        if (window && window->objectName() == QLatin1String("CMessageDlg")) {
            message = window->findChild<QPlainTextEdit*>()->toPlainText().toStdString();
            QTest::keyClick(window, Qt::Key_Return);
        }
    });
    answer.start(50);
    editor.findChild<QAbstractButton*>(QStringLiteral("preview414"))->click();
    EXPECT_TRUE(QTest::qWaitFor([&message] { return !message.empty(); }, HangLimitMs(60000)));
    EXPECT_FALSE(editor.findChild<QLabel*>(QStringLiteral("previewScreen"))->isVisible());
}

// Whether a QvPageRender this process started still runs.
bool PageRenderRunning()
{
    return !ChildProcessesOf(getpid(), "QvPageRender").empty();
}

TEST_F(EditorPreview, PreviewButtonWhileRenderingStopsTheWorkerAndGivesEditingBack)
{
    prepare(true, 30);
    CMenuEditorDlg editor(m_folder.folder(), m_templates, AudioSinkFactory());
    editor.show();
    auto* preview = editor.findChild<QAbstractButton*>(QStringLiteral("preview414"));
    auto* progress = editor.findChild<CSkinProgressBar*>(QStringLiteral("progress501"));
    preview->click();
    ASSERT_TRUE(QTest::qWaitFor([progress] { return progress->isVisible(); }, HangLimitMs(60000)));
    ASSERT_TRUE(PageRenderRunning());
    // The stop strip takes the preview strip's place, no larger.
    EXPECT_EQ(preview->geometry(), QRect(732, 601, 40, 40));
    editor.grab().save(QString::fromStdString(TestProgramFolder() + "menu_editor_rendering.png"));
    preview->click();
    EXPECT_TRUE(editor.findChild<QAbstractButton*>(QStringLiteral("save415"))->isEnabled());
    EXPECT_TRUE(
        QTest::qWaitFor([progress] { return !progress->isVisible() && !PageRenderRunning(); }, HangLimitMs(30000)));
    EXPECT_FALSE(editor.findChild<QLabel*>(QStringLiteral("previewScreen"))->isVisible());
}

TEST_F(EditorPreview, RightClickStopsPlayingAndAnOldClipPlaysAgainWhenNotRebuilt)
{
    prepare(true, 10);
    CMenuEditorDlg editor(m_folder.folder(), m_templates, AudioSinkFactory());
    editor.show();
    QStringList popupItems;
    int questions = 0;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (const QAction* action : popup->actions())
                popupItems << action->text();
            popup->grab().save(QString::fromStdString(TestProgramFolder() + "menu_editor_stop_popup.png"));
            QTest::keyClick(popup, Qt::Key_Down);
            QTest::keyClick(popup, Qt::Key_Return);
        } else if (QWidget* window = QApplication::activeModalWidget();
                   window && window->objectName() == QLatin1String("CMessageDlg")) {
            ++questions;
            qobject_cast<QDialog*>(window)->reject();
        }
    });
    answer.start(50);
    auto* preview = editor.findChild<QAbstractButton*>(QStringLiteral("preview414"));
    auto* screen = editor.findChild<QLabel*>(QStringLiteral("previewScreen"));
    preview->click();
    ASSERT_TRUE(
        QTest::qWaitFor([screen] { return screen->isVisible() && !screen->pixmap().isNull(); }, HangLimitMs(120000)));
    QTest::mouseRelease(screen, Qt::RightButton, {}, screen->rect().center());
    EXPECT_EQ(popupItems, QStringList{"Stop"});
    EXPECT_TRUE(QTest::qWaitFor([screen] { return !screen->isVisible(); }, HangLimitMs(20000)));
    EXPECT_TRUE(editor.findChild<QWidget*>(QStringLiteral("canvas402"))->isEnabled());

    // The page has its clip now: No plays it as it is, without the worker.
    const std::string clip = GuidePageClipName(m_folder.folder());
    const auto written = fs::last_write_time(clip);
    preview->click();
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(screen->isVisible());
    EXPECT_FALSE(editor.findChild<CSkinProgressBar*>(QStringLiteral("progress501"))->isVisible());
    EXPECT_FALSE(PageRenderRunning());
    preview->click();
    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(fs::last_write_time(clip), written);
}

TEST_F(EditorPreview, PageButtonsAreOffWhilePreviewingAndFollowThePageAfter)
{
    prepare(true, 2, true);
    CMenuEditorDlg editor(m_folder.folder(), m_templates, AudioSinkFactory());
    editor.show();
    // A message would hold the preview up: it is closed and shows in the failure.
    std::string message;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&message] {
        QWidget* window = QApplication::activeModalWidget();
        if (window && window->objectName() == QLatin1String("CMessageDlg")) {
            message = window->findChild<QPlainTextEdit*>()->toPlainText().toStdString();
            qobject_cast<QDialog*>(window)->reject();
        }
    });
    answer.start(50);
    editor.findChild<QAbstractButton*>(QStringLiteral("lastPage704"))->click();
    const auto states = [&editor] {
        std::string enabled;
        for (const char* name : {"addNewPage406", "pageUp407", "pageDown408", "firstPage703", "lastPage704",
                                 "alignLeft418", "autoArrange430"})
            enabled += editor.findChild<QWidget*>(QString::fromLatin1(name))->isEnabled() ? '1' : '0';
        return enabled;
    };
    const std::string before = states();
    EXPECT_EQ(before, "1101000");
    editor.findChild<QAbstractButton*>(QStringLiteral("preview414"))->click();
    EXPECT_EQ(states(), "0000000");
    auto* screen = editor.findChild<QLabel*>(QStringLiteral("previewScreen"));
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->isVisible(); }, HangLimitMs(120000))) << message;
    EXPECT_TRUE(QTest::qWaitFor([screen] { return !screen->isVisible(); }, HangLimitMs(20000)));
    EXPECT_EQ(states(), before);
}

} // namespace
