/*
 * Puts a PreviewSession together with a real view and meter in a window laid out like the main
 * one, plays a generated clip and checks what the widgets show. The tests drive the session's
 * player and read the results from the meter's bands, the view's picture and the widgets'
 * geometry. Levels and pictures arrive through the event loop, so a test waits for them with
 * qWaitFor before it reads pixels or bars. The last test adds PreviewFullScreen and follows the
 * layout into full screen and back.
 */
#include "mainprogram/preview/PreviewSession.h"
#include "controls/CMeterCtrl.h"
#include "controls/CVideoView.h"
#include "controls/SkinResourceLibrary.h"
#include "controls/tests/SkinTestSetup.h"
#include "mainprogram/preview/PreviewFullScreen.h"
#include "media/tests/OpenedPlayer.h"
#include "tests/support/HangLimit.h"
#include "tests/support/QtTestEnvironment.h"
#include "tests/support/SharedInputFolder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <algorithm>

namespace fs = std::filesystem;

namespace {

auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QApplication>);

// The steady tone gives the meter something to show for the clip's whole two seconds. The sine
// source has one channel, and -ac 2 makes it stereo.
fs::path ToneClip()
{
    return SharedInputFolder({ToolStep{"/usr/bin/ffmpeg",
                                       {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2",
                                        "-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=44100:duration=2", "-c:v",
                                        "mpeg4", "-q:v", "2", "-c:a", "pcm_s16le", "-ac", "2", "tone.mkv"}}})
        / "tone.mkv";
}

// The play window and the meter at the main window's places.
class PreviewWindow : public QWidget {
public:
    PreviewWindow()
        : view(this)
        , meter(this)
        , session(view, meter)
    {
        // Skinned as the main window: no system frame.
        setWindowFlag(Qt::FramelessWindowHint);
        resize(794, 570);
        setStyleSheet(QStringLiteral("background: #3c4a5c"));
        view.setObjectName(QStringLiteral("m_pPlayWnd"));
        view.setGeometry(470, 62, 300, 220);
        meter.setGeometry(470, 320, 300, 54);
        meter.SetLayout(46, 20);
        meter.StartTimer(PreviewSession::kMeterPeriodMs);
    }

    // The session is declared last because it is given the view and the meter: members are built
    // in this order and destroyed in reverse, so both outlive it.
    CVideoView view;
    CMeterCtrl meter;
    PreviewSession session;
};

// Gives 0 for a silent meter and also for one without bands.
int HighestBar(const CMeterCtrl& meter)
{
    int highest = 0;
    for (const MeterBand& band : meter.bands().bands())
        highest = std::max(highest, band.level);
    return highest;
}

TEST(PreviewSessionTest, PlayingToneMovesTheMeterWhileMutedAndFillsTheView)
{
    UseBuiltSkin();
    PreviewWindow window;
    SkinResourceLibrary library;
    ASSERT_TRUE(library.load(g_skinResourcePath));
    window.meter.SetBackgroundBitmap(&library, 196);
    window.show();
    PreviewPlayer& player = window.session.player();
    // Muted before the clip opens, so the bars have to follow the clip's sound and not what is
    // heard.
    player.setMute(true);
    ASSERT_EQ(OpenAndWait(player, ToneClip().string()), MediaError::None);
    ASSERT_TRUE(player.run());
    ASSERT_TRUE(QTest::qWaitFor([&] { return HighestBar(window.meter) > 11; }, HangLimitMs(10000)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.view.picture().isNull(); }, HangLimitMs(30000)));
    // PreviewWindow gives the meter no name, so this one must have been set by the code under
    // test.
    EXPECT_NE(window.findChild<QWidget*>(QStringLiteral("m_MeterCtrl")), nullptr);
    SaveScreenshot(window, "preview_window.png");

    // The reset comes while the source is still open, and the bars must read 0 after the close as
    // well.
    window.session.resetMeterAndView();
    player.closeSource();
    EXPECT_EQ(HighestBar(window.meter), 0);
}

TEST(PreviewSessionTest, SizeModesPlaceThePictureInThePlayWindow)
{
    PreviewWindow window;
    window.show();
    ASSERT_EQ(OpenAndWait(window.session.player(), ToneClip().string()), MediaError::None);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.view.picture().isNull(); }, HangLimitMs(10000)));
    // Half of 320 x 240 is 160 x 120, which leaves 140 columns and 100 rows of the 300 x 220 view
    // uncovered, so the pixel at (5, 5) belongs to the border. In mode 1 the picture has to reach
    // that pixel.
    window.view.setSizeMode(4);
    const QImage half = Grab(window.view);
    EXPECT_EQ(QColor(half.pixel(5, 5)), QColor(Qt::black)) << "50 % leaves a black border";
    window.view.setSizeMode(1);
    EXPECT_NE(QColor(Grab(window.view).pixel(5, 5)), QColor(Qt::black));
}

} // namespace

namespace {

TEST(PreviewFullScreenTest, FullScreenAndBackPutsThePreviewWhereTheSkinHadIt)
{
    PreviewWindow window;
    // Children on the stack must be declared after their parent: they are destroyed first and
    // leave its list, so the window does not try to delete them.
    QWidget rangeSlider(&window), totalTime(&window), playedTime(&window), startButton(&window);
    // Wherever a skin put them.
    window.view.setGeometry(495, 36, 282, 211);
    // These places, like the view's above, differ from those PreviewWindow's constructor sets, so
    // going back to a fixed layout instead of the one found would fail.
    rangeSlider.setGeometry(497, 254, 276, 14);
    totalTime.setGeometry(570, 305, 60, 14);
    playedTime.setGeometry(498, 305, 60, 14);
    // Away from the screen's corner, so that a window left at the full-screen position is noticed.
    window.move(40, 30);
    window.show();
    PreviewFullScreen fullScreen(
        {&window, &window.view, &rangeSlider, &totalTime, &playedTime, {&window.meter, &startButton}});
    PreviewPlayer& player = window.session.player();
    ASSERT_EQ(OpenAndWait(player, ToneClip().string()), MediaError::None);
    player.run();

    fullScreen.SetFullScreen(true, &player, true);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    // The whole screen is meant, including any part a desktop panel takes, which availableGeometry
    // would leave out.
    EXPECT_EQ(window.geometry(), window.screen()->geometry());
    EXPECT_EQ(window.view.geometry(), window.rect());
    EXPECT_FALSE(window.meter.isVisible());
    EXPECT_FALSE(rangeSlider.isVisible());
    EXPECT_EQ(player.state(), PreviewPlayer::Running) << "a playing preview plays on";
    // Gives the window time to paint before the screenshot.
    QTest::qWait(200);
    SaveScreenshot(window, "preview_full_screen.png");

    fullScreen.SetFullScreen(false, &player, true);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(window.size(), QSize(794, 570));
    EXPECT_EQ(window.pos(), QPoint(40, 30));
    EXPECT_EQ(window.view.geometry(), QRect(495, 36, 282, 211));
    EXPECT_EQ(rangeSlider.geometry(), QRect(497, 254, 276, 14));
    EXPECT_EQ(totalTime.geometry(), QRect(570, 305, 60, 14));
    EXPECT_EQ(playedTime.geometry(), QRect(498, 305, 60, 14));
    // Qt hides a window when its flags change, and isVisible is true only if the parents are
    // visible too, so these lines also prove that the window was shown again.
    EXPECT_TRUE(window.meter.isVisible());
    EXPECT_TRUE(startButton.isVisible());
}

} // namespace
