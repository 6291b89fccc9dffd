#include "tests/support/WindowThreadWatch.h"

#include "tests/support/HangLimit.h"
#include "tests/support/HoldingDisk.h"
#include "tests/support/QtTestEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <QCoreApplication>
#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <system_error>

static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QCoreApplication>);

namespace {

// The thread is held in a call that a disk took and never answers: the watch notes the call
// and its file, and lets the disk answer, so the test goes on to read the note.
TEST(WindowThreadWatch, NotesTheCallThatHoldsTheThreadAndLetsTheDiskAnswer)
{
    const TemporaryFolder place;
    HoldingDisk disk(place / "disk");
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    WriteBytes(disk / "held", "x");
    WindowThreadWatch watch(HangLimit(std::chrono::milliseconds(1000)),
                            [&] { HoldingDiskControl::Answer(disk.control()); });
    ASSERT_TRUE(HoldingDiskControl::Hold(disk.control(), "/held"));
    std::error_code error;
    EXPECT_TRUE(std::filesystem::exists(disk / "held", error)) << error.message();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watch.holds().empty(); }, HangLimitMs(20000)));

    const std::vector<WindowThreadWatch::Hold> holds = watch.holds();
    ASSERT_EQ(holds.size(), 1u) << watch.report();
    EXPECT_GE(holds[0].lasted, HangLimit(std::chrono::milliseconds(1000)));
    EXPECT_NE(holds[0].waitedIn.find("request_wait_answer"), std::string::npos) << holds[0].waitedIn;
    EXPECT_NE(holds[0].waitedIn.find("\"" + (disk / "held").string() + "\""), std::string::npos) << holds[0].waitedIn;
    // Taken as the call returned, from the frames the call was made in.
    EXPECT_FALSE(holds[0].stack.empty());
}

} // namespace
