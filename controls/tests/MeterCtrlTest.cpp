/*
 * Tests the meter widget with a real event loop: its timer lowers the bars to rest, stops itself
 * and resumes when values arrive, and its painting puts lit segments over a skin bitmap. The
 * fixture gives each test a fresh meter of 46 bars.
 */
#include "controls/CMeterCtrl.h"
#include "controls/SkinResourceLibrary.h"
#include "controls/tests/SkinTestSetup.h"
#include "tests/support/HangLimit.h"
#include "tests/support/QtTestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <vector>

namespace {

auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QApplication>);

class MeterCtrlTest : public ::testing::Test {
protected:
    MeterCtrlTest()
    {
        UseBuiltSkin();
        // Five pixels for each bar and two for each of 27 segments, so that pixel positions in the
        // paint test come out whole.
        m_meter.resize(46 * 5, 27 * 2);
        m_meter.SetLayout(46, 20);
    }

    CMeterCtrl m_meter;
};

TEST_F(MeterCtrlTest, TimerFallsToRestStopsAndStartsAgainWithValues)
{
    ASSERT_TRUE(m_meter.StartTimer(5));
    std::vector<int> values(46, 80);
    ASSERT_TRUE(m_meter.SetValues(values.data(), 0, 46));
    // Waiting this way keeps the event loop running, which the timer needs in order to fire.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_meter.timerActive(); }, HangLimitMs(5000)));
    EXPECT_EQ(m_meter.bands().bands()[0].level, 10);
    EXPECT_TRUE(m_meter.timerStarted()) << "at rest the timer counts as started";
    // No second StartTimer is needed: a meter that came to rest still counts as started, so new
    // values set the timer going again.
    m_meter.SetValues(values.data(), 0, 46);
    EXPECT_TRUE(m_meter.timerActive());
    EXPECT_TRUE(m_meter.StopTimer());
    EXPECT_FALSE(m_meter.StopTimer());
}

TEST_F(MeterCtrlTest, PaintsLitSegmentsOverTheSkinBackground)
{
    SkinResourceLibrary library;
    ASSERT_TRUE(library.load(g_skinResourcePath));
    EXPECT_TRUE(m_meter.SetBackgroundBitmap(&library, 196));
    EXPECT_FALSE(m_meter.SetBackgroundBitmap(&library, 999999));
    // Set again after the refused number, so the painting below does not depend on what a failed
    // call leaves behind.
    m_meter.SetBackgroundBitmap(&library, 196);
    m_meter.show();
    const QImage resting = Grab(m_meter);
    std::vector<int> values(46);
    // Spreads the values over 11 to 100 so neighbouring bars differ: 11, 48, 85, then 11 + 111 %
    // 90 = 32.
    for (int i = 0; i < 46; ++i)
        values[std::size_t(i)] = 11 + (i * 37) % 90;
    m_meter.SetValues(values.data(), 0, 46);
    const QImage lit = Grab(m_meter);
    EXPECT_NE(lit, resting);
    EXPECT_EQ(QColor(lit.pixel(1, 53)), QColor(0x85, 0x85, 0x85)) << "the bottom segment of the first bar";
    SaveScreenshot(m_meter, "meter_ctrl.png");
}

} // namespace
