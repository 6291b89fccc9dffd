/*
 * Runs TargetLooks against a FUSE disk that the test can pause, so that a look stays held for as
 * long as a step needs. Answers arrive as signals while qWaitFor turns the event loop, and both
 * signals append to one list. The count of threads awaiting the disk shows when a look has really
 * reached it, which orders the steps.
 */
#include "mainprogram/target/TargetLooks.h"

#include "tests/support/FuseDisk.h"
#include "tests/support/HangLimit.h"
#include "tests/support/HeldCallWatch.h"
#include "tests/support/QtTestEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QCoreApplication>);

namespace {

// A look that a stalled disk holds keeps neither its caller nor a newer look waiting, and the
// newer one answers; looks held when their object goes touch nothing of it once the disk answers.
TEST(TargetLooksTest, NewerLookAnswersWhileTheDiskHoldsAnOlderOne)
{
    TemporaryFolder place;
    FuseDisk disk(place / "disk", FuseDisk::Kind::Bindfs);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    auto looks = std::make_unique<TargetLooks>();
    std::vector<std::string> answered;
    QObject::connect(
        looks.get(), &TargetLooks::typedPathChecked,
        [&answered](const std::string& typed, bool, const TargetPathCheck&) { answered.push_back(typed); });
    QObject::connect(looks.get(), &TargetLooks::imageLooked,
                     [&answered](const std::string& image, bool) { answered.push_back(image); });
    const std::string held = (disk / "films").string();
    // Beside the mount point, not under it, so this path can be answered while the disk is paused.
    const std::string local = (place / "films").string();

    ASSERT_TRUE(disk.pause());
    {
        HeldCallWatch watch([&disk] { disk.resume(); });
        looks->checkTypedPath(held, false);
        // Without this wait the newer look could be asked before the older one is held.
        ASSERT_TRUE(QTest::qWaitFor([] { return FuseDisk::ThreadsAwaitingAnAnswer() == 1; }, HangLimitMs(10000)));
        EXPECT_EQ(looks->typedPathOut(), held);
        looks->checkTypedPath(local, false);
        ASSERT_TRUE(QTest::qWaitFor([&answered] { return !answered.empty(); }, HangLimitMs(10000)));
        EXPECT_EQ(answered, std::vector<std::string>{local});
        // Nothing is out any more, although the older look's thread is still held.
        EXPECT_EQ(looks->typedPathOut(), std::nullopt);

        looks->lookAtImage((disk / "film.iso").string());
        // Two, because the first typed path is still held when the image look joins it.
        ASSERT_TRUE(QTest::qWaitFor([] { return FuseDisk::ThreadsAwaitingAnAnswer() == 2; }, HangLimitMs(10000)));
        looks.reset();
        EXPECT_TRUE(watch.returned()) << "a look waited for the disk";
        disk.resume();
    }
    // Both held looks now run to their end without their object, before the disk and its folder
    // go.
    ASSERT_TRUE(QTest::qWaitFor([] { return FuseDisk::ThreadsAwaitingAnAnswer() == 0; }, HangLimitMs(10000)));
}

} // namespace
