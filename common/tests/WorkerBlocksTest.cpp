/*
 * Exercises the shared memory through which a parent process and its workers exchange orders,
 * progress and results, and also the one-line failure report. Several tests play both sides in one
 * process: the parent creates a block under a name, the worker side opens that name, and each must
 * see what the other wrote. The media record tests add the layout of an array of records, its size
 * limits and the paths it refuses. Block names carry the process id, directly or through a title
 * id, so that test processes running at once stay apart.
 */
#include "common/AuthoringBlock.h"
#include "common/ConversionBlock.h"
#include "common/DiscWriterBlock.h"
#include "common/FailureLine.h"
#include "common/MediaRecord.h"
#include "common/MediaRecordArray.h"
#include "common/PageRenderBlock.h"
#include "common/WorkerBlockView.h"
#include "common/WorkerCommandLines.h"
#include "platform/SharedBlock.h"
#include "platform/WideText.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace {

// Names unique to this test process, since tests run side by side.
std::string Unique(const std::string& name)
{
    return name + "." + std::to_string(getpid());
}

TEST(WorkerBlocks, TwoTitlesConvertedAtOnceUseTwoBlocksNamedByTheirIds)
{
    // Each process id gets its own pair of title ids: 1234 gives 2469 and 2470, 1235 gives 2471
    // and 2472. The remainder keeps the largest id at 2000000, well within int32_t.
    const int32_t firstId = getpid() % 1000000 * 2 + 1;
    const int32_t secondId = firstId + 1;
    auto first = SharedBlock::Create(ConversionBlockName(firstId), sizeof(ConversionBlock));
    auto second = SharedBlock::Create(ConversionBlockName(secondId), sizeof(ConversionBlock));
    ASSERT_TRUE(first && second);

    // The worker finds its block under the name its command line gives.
    const std::string commandLine = ComposeTranscoderCommandLine(secondId);
    auto opened = SharedBlock::Open(commandLine, {sizeof(ConversionBlock)});
    ASSERT_TRUE(opened);
    ConversionBlock* worker = opened->as<ConversionBlock>();
    ASSERT_NE(worker, nullptr);
    worker->percent = 42.5;
    worker->finished = 1;

    // The worker's values must show up in the second block, while the first stays at zero. That
    // proves the two names lead to separate memory.
    EXPECT_EQ(second->as<ConversionBlock>()->percent, 42.5);
    EXPECT_EQ(second->as<ConversionBlock>()->finished, 1);
    EXPECT_EQ(first->as<ConversionBlock>()->percent, 0.0);
    EXPECT_EQ(first->as<ConversionBlock>()->finished, 0);
}

TEST(WorkerBlocks, PageRendererFindsItsBlockUnderItsWholeCommandLine)
{
    // The quotes are part of the block name and not just command line quoting. Process id 4321
    // gives "43211214153009" with both quotes included.
    const std::string name = PageRenderBlockName(getpid(), "1214153009");
    EXPECT_EQ(name.front(), '"');
    EXPECT_EQ(name.back(), '"');
    EXPECT_EQ(name, "\"" + std::to_string(getpid()) + "1214153009\"");

    auto parent = SharedBlock::Create(name, sizeof(PageRenderBlock));
    ASSERT_TRUE(parent);
    parent->as<PageRenderBlock>()->mode = PageRenderChapterPage;
    parent->as<PageRenderBlock>()->chapterPageIndex = 2;

    // Composing and parsing must return the name with its quotes, or the worker would look for a
    // block that nobody created.
    auto worker
        = SharedBlock::Open(ParsePageRenderCommandLine(ComposePageRenderCommandLine(name)), {sizeof(PageRenderBlock)});
    ASSERT_TRUE(worker);
    EXPECT_EQ(worker->as<PageRenderBlock>()->mode, PageRenderChapterPage);
    EXPECT_EQ(worker->as<PageRenderBlock>()->chapterPageIndex, 2);
}

TEST(WorkerBlocks, FreshBlocksReadAsNothingDoneYet)
{
    // These two kinds have one fixed name each, so the test appends the process id to it.
    auto authoring = SharedBlock::Create(Unique(kAuthoringBlockName), sizeof(AuthoringBlock));
    auto discWriter = SharedBlock::Create(Unique(kDiscWriterBlockName), sizeof(DiscWriterBlock));
    ASSERT_TRUE(authoring && discWriter);
    // A parent may look before the worker has written anything. Untouched memory therefore has to
    // read as neither success nor failure, and DiscWriterFailedNowhere has to be the value that a
    // fresh block holds.
    EXPECT_EQ(authoring->as<AuthoringBlock>()->succeeded, 0);
    EXPECT_EQ(authoring->as<AuthoringBlock>()->stopOrFailed, 0);
    EXPECT_EQ(discWriter->as<DiscWriterBlock>()->succeeded, 0);
    EXPECT_EQ(discWriter->as<DiscWriterBlock>()->failed, 0);
    EXPECT_EQ(discWriter->as<DiscWriterBlock>()->failureStage, DiscWriterFailedNowhere);
}

TEST(WorkerBlockView, TheWorkerWritesItsFieldsAloneAndSeesAParentThatLeft)
{
    const std::string name = Unique("view");
    auto parent = SharedBlock::Create(name, sizeof(ProbeProgressBlock));
    ASSERT_TRUE(parent);
    // This refers straight into the parent's block, so it must not be used after parent.reset()
    // below.
    ProbeProgressBlock& shared = *parent->as<ProbeProgressBlock>();
    shared.totalCount = 7;

    const WorkerBlockView<ProbeProgressBlock> first(name);
    const WorkerBlockView<ProbeProgressBlock> second(name);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first.read().totalCount, 7);
    // A member pointer selects the single field to change. Two views adding 1 each must give 2,
    // and the total of 7 set by the parent must survive all these writes.
    first.add(&ProbeProgressBlock::loadedCount, 1);
    second.add(&ProbeProgressBlock::loadedCount, 1);
    second.store(&ProbeProgressBlock::failedCount, 3);
    first.storeText(&ProbeProgressBlock::lastLoadedPath, u"/videos/été.mpg");
    EXPECT_EQ(shared.loadedCount, 2);
    EXPECT_EQ(first.load(&ProbeProgressBlock::failedCount), 3);
    EXPECT_EQ(ReadWideField(shared.lastLoadedPath), u"/videos/été.mpg");
    EXPECT_EQ(shared.totalCount, 7);

    EXPECT_TRUE(first.parentPresent());
    parent.reset();
    // The view was opened while the parent was there and has to notice that it left. A new view
    // can't be opened under the name any more.
    EXPECT_FALSE(first.parentPresent());
    EXPECT_FALSE(WorkerBlockView<ProbeProgressBlock>(name));
    // A block too small for the layout is no block of that kind.
    auto small = SharedBlock::Create(name, sizeof(ProbeProgressBlock) - 1);
    ASSERT_TRUE(small);
    EXPECT_FALSE(WorkerBlockView<ProbeProgressBlock>(name));
}

TEST(FailureLine, OneLineNamedAfterTheProgram)
{
    testing::internal::CaptureStderr();
    // A line break becomes one blank, and the pair \r\n also becomes one blank and not two, so the
    // report stays on a single line.
    WriteFailureLine("the file \"a\nb\r\n\" is gone");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string(program_invocation_short_name) + ": the file \"a b \" is gone\n");

    // The text has to be fetched inside the catch block, because the exception is only current
    // while it is being handled.
    const auto reasonOf = [](auto thrown) {
        try {
            throw thrown;
        } catch (...) {
            return HandledExceptionText();
        }
    };
    EXPECT_EQ(reasonOf(std::runtime_error("disk full")), "disk full");
    // A thrown int carries no message, so a fixed text takes its place.
    EXPECT_EQ(reasonOf(42), "an error of unknown kind");
}

TEST(MediaRecordArray, RecordsLieAtTheirSpacingAndAnEmptyRecordEndsTheWalk)
{
    const std::vector<std::string> paths = {"/videos/a.mpg", "/vidéos/été 2009.avi", "/videos/c.jpg"};
    auto parent = MediaRecordArray::Create(Unique("records"), paths);
    ASSERT_TRUE(parent);

    auto worker = MediaRecordArray::Open(Unique("records"));
    ASSERT_TRUE(worker);
    // One record more than there are files is needed, since an empty record marks the end.
    // Capacity can be larger still: blocks are sized at 2904 bytes per record, but records lie
    // only 1640 apart.
    EXPECT_GE(worker->capacity(), paths.size() + 1);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const MediaRecord* record = worker->record(i);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(Utf8FromWide(ReadWideField(record->sourcePath)), paths[i]);
        // Measures the distance in bytes from the first record, so the third must lie at 3280.
        EXPECT_EQ(reinterpret_cast<const unsigned char*>(record)
                      - reinterpret_cast<const unsigned char*>(worker->record(0)),
                  static_cast<std::ptrdiff_t>(i * 1640));
    }
    EXPECT_TRUE(ReadWideField(worker->record(paths.size())->sourcePath).empty());
    // The index one past the last record gives null, so a reader can't step out of the block.
    EXPECT_EQ(worker->record(worker->capacity()), nullptr);
}

TEST(MediaRecordArray, BlockSizeFollowsTheFileCount)
{
    // One file takes the space of two records, the second being for the end mark.
    EXPECT_EQ(MediaRecordArraySize(1), 2 * 2904u);
    EXPECT_EQ(MediaRecordArraySize(1000), 1001 * 2904u);
}

TEST(MediaRecordArray, WorkerOpensOnlyABlockALoadMakes)
{
    auto largest
        = MediaRecordArray::Create(Unique("largest"), std::vector<std::string>(kMaxLoadFiles, "/videos/a.mpg"));
    ASSERT_TRUE(largest);
    EXPECT_TRUE(MediaRecordArray::Open(Unique("largest")));
    EXPECT_FALSE(
        MediaRecordArray::Create(Unique("more"), std::vector<std::string>(kMaxLoadFiles + 1, "/videos/a.mpg")));

    // Neither size can come from a load. Three spacings of 1640 make 4920 bytes, which is no
    // multiple of 2904, and the other size is one file above the limit.
    for (const std::size_t size : {3 * kMediaRecordSpacing, MediaRecordArraySize(kMaxLoadFiles + 1)}) {
        // The block is released at the end of each pass, which lets the next pass use the same
        // name.
        auto other = SharedBlock::Create(Unique("other"), size);
        ASSERT_TRUE(other);
        EXPECT_FALSE(MediaRecordArray::Open(Unique("other"))) << size;
    }
}

TEST(MediaRecordArray, PathsThatDoNotFitARecordAreRefusedNeverCut)
{
    struct Row {
        std::string path;
        RecordPathFault fault;
    };
    // The limit is 259 UTF-16 units, counted after conversion and not in bytes. A slash and 258
    // letters make 259 and fit, one letter more doesn't. The 129 letters of two units make 258
    // units although they take 516 bytes.
    const Row rows[] = {
        {"/" + std::string(258, 'a'), RecordPathFault::None},
        {"/" + std::string(259, 'a'), RecordPathFault::TooLong},
        // Each of these letters takes two UTF-16 units: 129 fit, 130 do not.
        {[] {
             std::string s;
             for (int i = 0; i < 129; ++i)
                 s += "\xF0\x9F\x8E\xAC";
             return s;
         }(),
         RecordPathFault::None},
        {[] {
             std::string s;
             for (int i = 0; i < 130; ++i)
                 s += "\xF0\x9F\x8E\xAC";
             return s;
         }(),
         RecordPathFault::TooLong},
        {"/videos/caf\xE9.mpg", RecordPathFault::NotUtf8},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CheckRecordPath(row.path), row.fault) << row.path.size();

    // One path that doesn't fit refuses the whole array, even though the other path is fine.
    EXPECT_FALSE(MediaRecordArray::Create(Unique("refused"), {"/ok.mpg", "/" + std::string(259, 'a')}));
}

TEST(MediaRecordArray, PrivateCopyEndsUnterminatedPathsFromTheOtherProcess)
{
    // Every unit of the three text fields is filled, so none of them has a terminator.
    MediaRecord shared{};
    std::fill(std::begin(shared.sourcePath), std::end(shared.sourcePath), u'x');
    std::fill(std::begin(shared.thumbnailPath), std::end(shared.thumbnailPath), u'y');
    std::fill(std::begin(shared.fileName), std::end(shared.fileName), u'z');
    shared.inPreview = 1;
    shared.previewPaused = 1;
    shared.probed = 1;
    shared.width = 720;
    shared.durationSeconds = 12;

    // The copy gives up the last unit of each text for a terminator, which leaves 259 letters.
    const MediaRecord copy = PrivateMediaRecordCopy(shared);
    EXPECT_EQ(ReadWideField(copy.sourcePath), std::u16string(259, u'x'));
    EXPECT_EQ(ReadWideField(copy.thumbnailPath), std::u16string(259, u'y'));
    EXPECT_EQ(ReadWideField(copy.fileName), std::u16string(259, u'z'));
    // The three flags were set to 1 above so that their clearing shows. The width and the duration
    // are carried over unchanged.
    EXPECT_EQ(copy.inPreview, 0);
    EXPECT_EQ(copy.previewPaused, 0);
    EXPECT_EQ(copy.probed, 0);
    EXPECT_EQ(copy.width, 720);
    EXPECT_EQ(copy.durationSeconds, 12);
}

} // namespace
