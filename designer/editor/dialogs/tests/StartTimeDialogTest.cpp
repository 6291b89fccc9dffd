// The start-time dialog on a page's background video and music, made by ffmpeg.
#include "designer/editor/dialogs/CSelectStartTimeDlg.h"

#include "controls/DialogResults.h"
#include "designer/editor/dialogs/CTimeSlider.h"
#include "designer/editor/dialogs/tests/ModalDriver.h"
#include "media/tests/MediaTestTools.h"
#include "menuproject/GuidePage.h"
#include "platform/WideText.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/QtTestEnvironment.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

// Runs the start-time dialog modally on a GuidePage and checks what OK leaves in the page's time
// and picture fields. The fixture fills the page with the clip, the music and an old picture. A
// ModalDriver gets its list of steps before exec() is called, because exec() blocks and the steps
// have to run inside it. Results come back through variables the steps capture and through the
// page, read after exec() returns. The Qt environment is registered during static initialization,
// so before the tests start.
static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QApplication>);

namespace {

// A click at x stands for 120 * x / 295 seconds on the 120-s inputs, so one pixel is about 0.41 s.
constexpr int kTrackWidth = 295; // the slider's 300 pixels less the thumb's

// A 120-s background video that counts its frames, and 120 s of music, made once per build.
fs::path Inputs()
{
    // Key frames lie at most 50 frames, or 2 s, apart, so a seek into the clip has little to
    // decode before its target.
    return SharedInputFolder(
        {ToolStep{"/usr/bin/ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=120",
                                      "-c:v", "libx264", "-preset", "ultrafast", "-g", "50", "-pix_fmt", "yuv420p",
                                      "clip.mp4"}},
         ToolStep{"/usr/bin/ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=120", "-c:a",
                                      "mp2", "music.mp2"}}});
}

// Gives a null image while the label is absent; its size then differs from the expected frame's,
// which the polling step counts as no match yet.
QImage Shown(const QWidget& dialog)
{
    const auto* window = dialog.findChild<QLabel*>(QStringLiteral("videoWindow257"));
    return window ? window->pixmap().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

// ASSERT_TRUE needs a void function and leaves only this one: without a slider the test is marked
// as failed, but the calling step goes on.
void ClickTrack(QWidget& dialog, int x)
{
    auto* slider = dialog.findChild<CTimeSlider*>(QStringLiteral("timeSlider258"));
    ASSERT_TRUE(slider);
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(x, 2));
}

class StartTimeDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(m_folder.path() / "menu/image/bk");
        m_oldPicture = m_folder.folder() + "menu/image/bk/old.jpeg";
        WriteBytes(m_oldPicture, "old");
        WriteWideField(m_page.background, WideFromUtf8(m_oldPicture));
        WriteWideField(m_page.backgroundvideo, WideFromUtf8((Inputs() / "clip.mp4").string()));
        WriteWideField(m_page.backgroundmusic, WideFromUtf8((Inputs() / "music.mp2").string()));
    }

    std::string background() const { return Utf8FromWide(ReadWideField(m_page.background)); }

    PrivateProgramFolder m_folder;
    GuidePage m_page;
    std::string m_oldPicture;
};

TEST_F(StartTimeDialog, VideoShowsTheFrameAtTheSliderAndOkStoresItsTimeAndPicture)
{
    const int x = 186;
    const double seconds = 120.0 * x / kTrackWidth; // 75.66 s
    const QImage expected = FfmpegFrameAt(Inputs() / "clip.mp4", seconds).convertToFormat(QImage::Format_RGB32);
    double shownPsnr = 0;
    const ModalDriver driver("CSelectStartTimeDlg",
                             {[x](QWidget& dialog) { ClickTrack(dialog, x); },
                              [&](QWidget& dialog) {
                                  // The frame may arrive some time after the click, so it is
                                  // polled for up to 10 s. The wait's result is not used: after a
                                  // timeout OK is still clicked, so that exec() can return and the
                                  // PSNR check below reports the miss.
                                  QTest::qWaitFor([&] {
                                      const QImage shown = Shown(dialog);
                                      shownPsnr = shown.size() == expected.size() ? Psnr(shown, expected) : 0;
                                      return shownPsnr > 35;
                                  }, 10000);
                                  dialog.grab().save(QString::fromStdString(TestProgramFolder() + "start_time_video.png"));
                                  ModalDriver::Click(dialog, "ok1");
                              }});
    CSelectStartTimeDlg dialog(m_folder.folder(), &m_page, false);
    ASSERT_EQ(dialog.exec(), IDOK);
    EXPECT_GT(shownPsnr, 35.0);
    // The time stored is the slider's, not the start of the frame shown: at 25 frames a second,
    // 75.66 s falls inside frame 1891, which starts at 75.64 s.
    EXPECT_NEAR(m_page.videostarttime, seconds, 1e-9);
    const std::string picture = background();
    EXPECT_EQ(picture.rfind(m_folder.folder() + "menu/image/bk/clip.mp4_", 0), 0u) << picture;
    EXPECT_EQ(picture.substr(picture.size() - 5), ".jpeg");
    const QImage saved(QString::fromStdString(picture));
    ASSERT_EQ(saved.size(), QSize(300, 200));
    const QImage reference = FfmpegFrameAt(Inputs() / "clip.mp4", seconds, QSize(300, 200));
    EXPECT_GT(LumaPsnr(saved.convertToFormat(QImage::Format_RGB32), reference.convertToFormat(QImage::Format_RGB32)), 35.0);
    EXPECT_TRUE(fs::exists(m_oldPicture));
}

TEST_F(StartTimeDialog, MoveUnderOneSecondKeepsTimeAndPictureAndNoMediaChangesNothing)
{
    m_page.videostarttime = 75.5;
    {
        // x 185 is only 0.25 s from the stored 75.5 s, so both fields have to stay as they were.
        // The block ends this driver and dialog before the second pair is made.
        const ModalDriver driver("CSelectStartTimeDlg", {[](QWidget& dialog) { ClickTrack(dialog, 185); }, // 75.25 s
                                                         [](QWidget& dialog) { ModalDriver::Click(dialog, "ok1"); }});
        CSelectStartTimeDlg dialog(m_folder.folder(), &m_page, false);
        ASSERT_EQ(dialog.exec(), IDOK);
    }
    EXPECT_EQ(m_page.videostarttime, 75.5);
    EXPECT_EQ(background(), m_oldPicture);

    WriteWideField(m_page.backgroundvideo, u"");
    // With a clip, x 100 would mean 40.68 s, far more than a second from 75.5 s, so unchanged
    // fields here are due to the empty video path and not to the one-second rule.
    const ModalDriver driver("CSelectStartTimeDlg", {[](QWidget& dialog) { ClickTrack(dialog, 100); },
                                                     [](QWidget& dialog) { ModalDriver::Click(dialog, "ok1"); }});
    CSelectStartTimeDlg dialog(m_folder.folder(), &m_page, false);
    ASSERT_EQ(dialog.exec(), IDOK);
    EXPECT_EQ(m_page.videostarttime, 75.5);
    EXPECT_EQ(background(), m_oldPicture);
}

TEST_F(StartTimeDialog, MusicAtThirtySecondsOpensWithTheThumbAtAQuarter)
{
    m_page.musicstarttime = 30;
    int thumbLeft = -1;
    const ModalDriver driver("CSelectStartTimeDlg",
                             {[&thumbLeft](QWidget& dialog) {
                                  thumbLeft = dialog.findChild<QWidget*>(QStringLiteral("thumb16"))->x();
                                  dialog.grab().save(QString::fromStdString(TestProgramFolder() + "start_time_music.png"));
                              },
                              [](QWidget& dialog) { ModalDriver::Click(dialog, "playPause260"); },
                              [](QWidget& dialog) { ModalDriver::Click(dialog, "playPause260"); },
                              [](QWidget& dialog) { ClickTrack(dialog, 118); }, // 48 s
                              [](QWidget& dialog) { ModalDriver::Click(dialog, "ok1"); }});
    CSelectStartTimeDlg dialog(m_folder.folder(), &m_page, true);
    ASSERT_EQ(dialog.exec(), IDOK);
    // 30 s of 120 s is a quarter of the track, 73.75 pixels, and the integer division expects the
    // thumb at 73.
    EXPECT_EQ(thumbLeft, kTrackWidth / 4);
    // The MP2 file lasts a few milliseconds over 120 s.
    EXPECT_NEAR(m_page.musicstarttime, 120.0 * 118 / kTrackWidth, 0.05);
}

} // namespace
