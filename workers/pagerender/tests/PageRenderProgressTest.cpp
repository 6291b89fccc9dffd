/*
 * Checks how a worker's progress reaches the shared block its parent reads. The fixture plays the
 * parent: it creates the block and looks at it directly, while PageRenderProgress gets the block's
 * name and the job list. ReadPageRenderBlock comes first; reports then update one job and write
 * the mean of all jobs as the block's percent. A cancel or a closed block turns later writes into
 * failures. The last test covers the frame rate codes separately.
 */
#include "workers/pagerender/PageRenderProgress.h"
#include "menuproject/renderproject/ButtonRecord.h"
#include "menuproject/renderproject/GuidePageRecord.h"
#include "menuproject/renderproject/TitlePageRecord.h"
#include "platform/SharedBlock.h"
#include "tests/support/UniqueBlockName.h"
#include "workers/pagerender/PageRenderOptions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class PageRenderProgressTest : public ::testing::Test {
protected:
    // Dereferences m_block unchecked, which is why the tests using it begin with
    // ASSERT_TRUE(m_block).
    PageRenderBlock& shared() { return *m_block->as<PageRenderBlock>(); }

    // Must stay above m_block: members are initialised in the order of declaration, and the block
    // is created under this name.
    const std::string m_name = PageRenderBlockName(1, UniqueBlockName("PageRenderProgressTest.block"));
    std::unique_ptr<SharedBlock> m_block = SharedBlock::Create(m_name, sizeof(PageRenderBlock));
    RenderJobList m_jobs;
    GuidePageRecord m_guide;
    TitlePageRecord m_title;
    ButtonRecord m_button;
};

TEST_F(PageRenderProgressTest, ReportsTheMeanOfTheJobsAndLeavesTheParentsFieldsAlone)
{
    ASSERT_TRUE(m_block);
    shared().mode = PageRenderTitlePage;
    shared().itemCount = 7;
    m_jobs.addPageJob(m_guide);
    m_jobs.addPageJob(m_title);
    m_jobs.addClipJob(m_button);
    PageRenderProgress progress(m_name, m_jobs);
    ASSERT_TRUE(progress.ReadPageRenderBlock());
    EXPECT_EQ(progress.blockImage().mode, PageRenderTitlePage);

    // What the parent writes after start-up stays: an image copied back whole would
    // also erase a cancel set between the worker's check and its write.
    shared().itemCount = 99;
    shared().reserved0 = 5;
    shared().reserved44 = 3;
    ASSERT_TRUE(progress.reportPageProgress(m_title, 60));
    // Three jobs at 0, 60 and 0 give 60 / 3 = 20; the clip's 90 then makes it 150 / 3 = 50.
    EXPECT_DOUBLE_EQ(shared().percent, 20);
    ASSERT_TRUE(progress.reportClipProgress(m_button, 90));
    EXPECT_DOUBLE_EQ(shared().percent, 50);
    // A lower percent for the same job changes nothing.
    ASSERT_TRUE(progress.reportPageProgress(m_title, 10));
    EXPECT_DOUBLE_EQ(shared().percent, 50);
    EXPECT_EQ(shared().done, 0);
    EXPECT_EQ(shared().itemCount, 99);
    EXPECT_EQ(shared().reserved0, 5);
    EXPECT_EQ(shared().reserved44, 3);
    EXPECT_EQ(shared().mode, PageRenderTitlePage);
}

TEST_F(PageRenderProgressTest, PercentNeverPassesOneHundredNorFalls)
{
    ASSERT_TRUE(m_block);
    m_jobs.addPageJob(m_guide);
    m_jobs.addPageJob(m_title);
    PageRenderProgress progress(m_name, m_jobs);
    ASSERT_TRUE(progress.ReadPageRenderBlock());
    // The last sound sample of a page may carry its percent past 100.
    ASSERT_TRUE(progress.reportPageProgress(m_guide, 100.4));
    ASSERT_TRUE(progress.reportPageProgress(m_title, 100.4));
    // The mean of the two reports would be 100.4, and the block must show no more than 100.
    EXPECT_DOUBLE_EQ(shared().percent, 100);
    // A job added late would pull the mean down; the block keeps the highest value.
    ButtonRecord late;
    // With a third job at 0 the mean would drop to about 67.
    m_jobs.addClipJob(late);
    ASSERT_TRUE(progress.WritePageRenderBlock());
    EXPECT_DOUBLE_EQ(shared().percent, 100);

    // With an empty list there is no mean to take; writeDone must still set done and leave the
    // percent at 100.
    m_jobs.ClearRenderJobs();
    ASSERT_TRUE(progress.writeDone());
    EXPECT_EQ(shared().done, 1);
    EXPECT_DOUBLE_EQ(shared().percent, 100);
}

TEST_F(PageRenderProgressTest, CancelOrAClosedBlockEndsTheWorkAndNothingIsWrittenAfter)
{
    ASSERT_TRUE(m_block);
    m_jobs.addPageJob(m_guide);
    PageRenderProgress progress(m_name, m_jobs);
    ASSERT_TRUE(progress.ReadPageRenderBlock());
    ASSERT_TRUE(progress.reportPageProgress(m_guide, 10));
    shared().cancel = 1;
    EXPECT_FALSE(progress.reportPageProgress(m_guide, 20));
    EXPECT_TRUE(progress.stopRequested());
    // Taking the cancel back does not revive the work: the stop has been noted, so writeDone fails
    // and both percent and done keep their earlier values.
    shared().cancel = 0;
    EXPECT_FALSE(progress.writeDone());
    EXPECT_DOUBLE_EQ(shared().percent, 10);
    EXPECT_EQ(shared().done, 0);

    const std::string otherName = PageRenderBlockName(1, UniqueBlockName("PageRenderProgressTest.closed"));
    auto other = SharedBlock::Create(otherName, sizeof(PageRenderBlock));
    PageRenderProgress closed(otherName, m_jobs);
    ASSERT_TRUE(closed.ReadPageRenderBlock());
    // The creator lets go of its block after the worker's side has read it. The next write must
    // notice this and count it as a request to stop.
    other.reset();
    EXPECT_FALSE(closed.WritePageRenderBlock());
    EXPECT_TRUE(closed.stopRequested());

    PageRenderProgress missing(PageRenderBlockName(1, UniqueBlockName("PageRenderProgressTest.missing")), m_jobs);
    EXPECT_FALSE(missing.ReadPageRenderBlock());
}

TEST_F(PageRenderProgressTest, ReportsFromSeveralThreadsKeepTheBlockRising)
{
    ASSERT_TRUE(m_block);
    std::vector<std::unique_ptr<ButtonRecord>> buttons;
    for (int i = 0; i < 4; ++i) {
        // Held by pointer, so a record keeps its address while the vector grows; the job list was
        // given the record itself and later reports refer to it.
        buttons.push_back(std::make_unique<ButtonRecord>());
        m_jobs.addClipJob(*buttons.back());
    }
    m_jobs.addPageJob(m_guide);
    PageRenderProgress progress(m_name, m_jobs);
    ASSERT_TRUE(progress.ReadPageRenderBlock());
    std::atomic<bool> fell{false};
    std::atomic<bool> running{true};
    // Reads the percent while five threads report, and remembers any fall or any value past 100.
    // It cannot assert by itself in a useful way, so the result goes into the atomic fell.
    std::thread watcher([&] {
        double last = 0;
        while (running) {
            const double now = shared().percent;
            if (now < last || now > 100)
                fell = true;
            last = now;
        }
    });
    std::vector<std::thread> reporters;
    for (auto& button : buttons) {
        // Captures the vector's own element by reference, so buttons must not change until the
        // threads are joined.
        reporters.emplace_back([&progress, &button] {
            for (int step = 1; step <= 200; ++step)
                progress.reportClipProgress(*button, step * 0.5);
        });
    }
    for (int step = 1; step <= 200; ++step)
        progress.reportPageProgress(m_guide, step * 0.5);
    for (std::thread& reporter : reporters)
        reporter.join();
    // Cleared after the reporters are joined, so the watcher runs through their last writes.
    running = false;
    watcher.join();
    EXPECT_FALSE(fell);
    EXPECT_DOUBLE_EQ(shared().percent, 100);
}

TEST(PageFrameRateTest, EveryCodeGivesItsRateAndOthersKeepTheCurrentOne)
{
    const struct {
        int32_t code;
        double rate;
    } rows[]
        = {{0, 23.98}, {1, 24}, {2, 25}, {3, 29.97}, {4, 30}, {5, 29.97}, {6, 59.94}, {7, 60}, {-1, 29.97}, {8, 29.97}};
    for (const auto& row : rows)
        EXPECT_EQ(PageFrameRate(row.code, 29.97), row.rate) << row.code;
    // A different current rate shows that code 5 really returns its second argument.
    EXPECT_EQ(PageFrameRate(5, 25), 25);
}

} // namespace
