/*
 * Checks how the machine's cores are shared among conversions and the stages inside each.
 * ShareCores gives one title its threads, PieceThreads divides those among pieces of the title
 * worked on at once, and ConversionsAtOnce says how many titles run side by side.
 */
#include "workers/transcoder/StageThreads.h"

#include <gtest/gtest.h>

namespace {

TEST(StageThreadsTest, WorkersShareTheCoresAndEveryStageKeepsOneThread)
{
    struct Case {
        int cores, workers, codingThreads;
        StageThreads expected;
    };
    // A title's share is cores / workers, rounded down and at least 1: 8 cores for 5 workers give
    // 1. The decoder gets the share and the scaler a quarter of it, as does the encoder unless
    // coding threads are set.
    const Case cases[] = {
        {8, 1, 0, {8, 2, 2, 2}}, {16, 1, 0, {16, 4, 4, 2}}, {8, 2, 0, {4, 1, 1, 1}},
        {8, 4, 0, {2, 1, 1, 1}}, {8, 5, 0, {1, 1, 1, 1}},   {2, 1, 0, {2, 1, 1, 1}},
        {2, 4, 0, {1, 1, 1, 1}}, {0, 0, 0, {1, 1, 1, 1}}, // nothing known of the machine or the options
        {8, 2, 3, {4, 1, 3, 1}}, // the record's coding threads are the encoder's
        {2, 1, 4, {2, 1, 2, 1}}, // never more than the machine's cores
    };
    for (const Case& c : cases) {
        const StageThreads threads = ShareCores(c.cores, c.workers, c.codingThreads);
        SCOPED_TRACE(std::to_string(c.cores) + " cores, " + std::to_string(c.workers) + " workers");
        EXPECT_EQ(threads.decoder, c.expected.decoder);
        EXPECT_EQ(threads.scaler, c.expected.scaler);
        EXPECT_EQ(threads.encoder, c.expected.encoder);
        EXPECT_EQ(threads.segments, c.expected.segments);
    }
}

TEST(StageThreadsTest, PiecesAtOnceShareTheTitlesThreads)
{
    const StageThreads title{8, 2, 2, 2};
    const StageThreads two = PieceThreads(title, 2);
    EXPECT_EQ(two.decoder, 4);
    EXPECT_EQ(two.scaler, 1);
    EXPECT_EQ(two.encoder, 1);
    EXPECT_EQ(two.segments, 1);
    const StageThreads one = PieceThreads(title, 1);
    EXPECT_EQ(one.decoder, 8);
    EXPECT_EQ(one.scaler, 2);
}

TEST(StageThreadsTest, ConversionsAtOnceAreTheWorkerCountUpToTheTitlesThatConvert)
{
    TitleJob converted;
    TitleJob asItIs;
    asItIs.needConvert = 0;
    asItIs.endTime = asItIs.duration = 60;
    TitleJob cut = asItIs;
    cut.endTime = 30;
    TitleJob stills = asItIs;
    stills.isStillImage = 1;
    struct Case {
        int workerCount;
        std::vector<TitleJob> titles;
        int expected;
    };
    // A title left as it is does not count, but a cut or a show of stills does, even with
    // needConvert at 0. Six titles with 9 workers stop at 5, and even an empty list gives 1.
    const Case cases[] = {
        {4, {converted}, 1},
        {4, {converted, asItIs, asItIs}, 1},
        {4, {converted, cut, stills}, 3},
        {4, {converted, converted, converted, converted, converted}, 4},
        {9, {converted, converted, converted, converted, converted, converted}, 5},
        {0, {converted, converted}, 1},
        {2, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.workerCount) + " workers, " + std::to_string(c.titles.size()) + " titles");
        EXPECT_EQ(ConversionsAtOnce(c.workerCount, c.titles), c.expected);
    }
}

} // namespace
