#include "workers/transcoder/ConversionBlockWriter.h"
#include "common/ConversionBlock.h"
#include "platform/SharedBlock.h"
#include "tests/support/UniqueBlockName.h"

#include <gtest/gtest.h>

namespace {

TEST(ConversionBlockWriterTest, ProgressRisesAndReaches100OnlyWithFinished)
{
    const std::string name = UniqueBlockName("transcoder-writer-progress");
    auto block = SharedBlock::Create(name, sizeof(ConversionBlock));
    ASSERT_TRUE(block);
    ConversionBlock& shared = *block->as<ConversionBlock>();
    ConversionBlockWriter writer(name);

    writer.setProgress(40);
    ASSERT_TRUE(writer.WriteConversionBlock());
    EXPECT_EQ(shared.percent, 40);
    writer.setProgress(30);
    writer.setProgress(250);
    ASSERT_TRUE(writer.WriteConversionBlock());
    EXPECT_LT(shared.percent, 100);
    EXPECT_GT(shared.percent, 99);
    EXPECT_EQ(shared.finished, 0);

    // Unchanged progress is not written again: the parent's own mark stays.
    shared.percent = 12;
    ASSERT_TRUE(writer.WriteConversionBlock());
    EXPECT_EQ(shared.percent, 12);

    writer.finish(false);
    ASSERT_TRUE(writer.WriteConversionBlock());
    EXPECT_EQ(shared.percent, 100);
    EXPECT_EQ(shared.finished, 1);
    EXPECT_EQ(shared.failed, 0);
}

// The worker once copied its whole image over the block after checking stopRequest, so a
// stop the parent set between the check and the copy was erased. The bytes that are not
// the worker's show whether a write reaches beyond its own fields.
TEST(ConversionBlockWriterTest, AStopSetWhileTheWorkerWritesIsNotErased)
{
    const std::string name = UniqueBlockName("transcoder-writer-parent-fields");
    auto block = SharedBlock::Create(name, sizeof(ConversionBlock));
    ASSERT_TRUE(block);
    ConversionBlock& shared = *block->as<ConversionBlock>();
    shared.reserved8 = 0x5A5A;
    ConversionBlockWriter writer(name);
    writer.setProgress(25);
    ASSERT_TRUE(writer.WriteConversionBlock());
    writer.finish(true);
    ASSERT_TRUE(writer.WriteConversionBlock());
    EXPECT_EQ(shared.reserved8, 0x5A5A);
    EXPECT_EQ(shared.stopRequest, 0);
    EXPECT_EQ(shared.percent, 100);
    EXPECT_EQ(shared.finished, 1);
    EXPECT_EQ(shared.failed, 1);
}

TEST(ConversionBlockWriterTest, StopFailureAndAClosedBlockRefuseEveryWrite)
{
    const std::string name = UniqueBlockName("transcoder-writer-refusals");
    auto block = SharedBlock::Create(name, sizeof(ConversionBlock));
    ASSERT_TRUE(block);
    ConversionBlock& shared = *block->as<ConversionBlock>();

    ConversionBlockWriter stopped(name);
    shared.stopRequest = 1;
    stopped.setProgress(10);
    EXPECT_FALSE(stopped.WriteConversionBlock());
    EXPECT_EQ(shared.percent, 0);
    shared.stopRequest = 0;

    ConversionBlockWriter failing(name);
    failing.finish(true);
    ASSERT_TRUE(failing.WriteConversionBlock());
    EXPECT_EQ(shared.finished, 1);
    EXPECT_EQ(shared.failed, 1);
    // Once failed was published, nothing reaches the block any more.
    ConversionBlockWriter late(name);
    late.setProgress(5);
    EXPECT_FALSE(late.WriteConversionBlock());

    block.reset();
    ConversionBlockWriter orphan(name);
    orphan.finish(false);
    EXPECT_FALSE(orphan.WriteConversionBlock());
}

// A title may be complete under its name before the worker sees the stop: its last word
// still reaches the parent, which counts it done instead of stopped with a file left over.
TEST(ConversionBlockWriterTest, ATitleCompletedAsTheStopCameIsReportedDone)
{
    const std::string name = UniqueBlockName("transcoder-writer-done-after-stop");
    auto block = SharedBlock::Create(name, sizeof(ConversionBlock));
    ASSERT_TRUE(block);
    ConversionBlock& shared = *block->as<ConversionBlock>();
    ConversionBlockWriter writer(name);
    writer.setProgress(60);
    ASSERT_TRUE(writer.WriteConversionBlock());
    shared.stopRequest = 1;
    writer.publishDone();
    EXPECT_EQ(shared.finished, 1);
    EXPECT_EQ(shared.failed, 0);
    EXPECT_EQ(shared.percent, 100);
    EXPECT_EQ(shared.stopRequest, 1);
}

} // namespace
