/*
 * Checks how the length, start and size of an extraction are planned, and how an ExtractionJob
 * turns a plan into numbered picture files. The plan test only does arithmetic on records filled
 * by hand. The fixture tests run a job on a real clip, wait for the atomic it was given to leave
 * zero, then count the files and look at their pictures. That atomic, and whatever a report
 * callback captures, is declared before the job so that it outlives it.
 */
#include "controls/helpers/ImageFile.h"
#include "encoding/tests/ColourClip.h"
#include "encoding/tests/PageTestCases.h"
#include "media/tests/MediaTestTools.h"
#include "menuproject/renderproject/ButtonRecord.h"
#include "menuproject/renderproject/GuidePageRecord.h"
#include "tests/support/HangLimit.h"
#include "tests/support/QtTestEnvironment.h"
#include "tests/support/TemporaryFolder.h"
#include "workers/pagerender/ExtractionJob.h"
#include "workers/pagerender/FrameExtractionPlan.h"
#include "workers/pagerender/FrameFolder.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

// One application for the whole test program, the worker tests beside these included.
static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QGuiApplication>);

namespace fs = std::filesystem;

namespace {

// One second each, so the clips last three seconds, which is 75 frames at the page's 25 a second.
const std::vector<QColor> kColours = {Qt::red, Qt::green, Qt::blue};

// Polls the flag, which the job sets from outside this thread, and gives up at the deadline so
// that a stuck job fails its test instead of blocking the run. The flag is read once more after
// the loop, so a job that ends during the last sleep still counts.
bool WaitUntilFinished(const std::atomic<std::int32_t>& finished, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + HangLimit(limit);
    while (finished == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return finished != 0;
}

// Counts every entry, not just frames, so a leftover working file would upset the totals. A folder
// that cannot be opened sets the error and counts as 0 instead of throwing.
std::size_t EntriesIn(const fs::path& folder)
{
    std::error_code error;
    std::size_t count = 0;
    for (auto entry = fs::directory_iterator(folder, error); !error && entry != fs::directory_iterator(); ++entry)
        ++count;
    return count;
}

// Frame n of such a plan shows the clip at start + n / 25 seconds. The count is an upper limit, as
// a clip may end sooner. The size keeps the 4:3 shape of the 160 x 120 clips.
FrameExtractionPlan PlanFor(const fs::path& clip, const fs::path& folder, double start, std::int64_t count)
{
    FrameExtractionPlan plan;
    plan.clipPath = clip.string();
    plan.folder = folder.string();
    plan.startSeconds = start;
    plan.frameRate = {25, 1};
    plan.frameCount = count;
    plan.frameSize = QSize(64, 48);
    return plan;
}

// The input clips are static and prepared once for the suite, so tests must not change them; the
// output folder belongs to one test, so frames of different tests never mix.
class FrameExtractionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_inputs = SharedInputFolder({
            // 30 frames a second, so the frames are resampled to the page's 25.
            ColourClipStep("colours.mp4", kColours, 30, false),
            // A program stream has no index to seek by.
            ColourClipStep("colours.mpg", kColours, 30, false),
        });
    }
    static fs::path Clip() { return s_inputs / "colours.mp4"; }

    static fs::path s_inputs;
    TemporaryFolder m_output;
};

fs::path FrameExtractionTest::s_inputs;

TEST(FrameExtractionPlanTest, LengthsOfButtonClipsAndBackgrounds)
{
    GuidePageRecord page;
    page.outputmedia = "/m/page_Guide.mpg";
    auto button = std::make_unique<ButtonRecord>();
    button->ownerPage = &page;
    button->sourcemedia = "/v/title.mp4";
    button->outputmedia = "/m/200_150_title_btn_4.mpg";
    button->width = 200;
    // Taller than the page: the plan is expected to cut the height to the 480 lines passed in and
    // to leave the width alone.
    button->height = 4000;
    button->starttime = 18;
    button->endtime = 20;
    std::optional<FrameExtractionPlan> plan = FrameExtractionPlan::ForButton(*button, 29.97, 480);
    ASSERT_TRUE(plan);
    // One second is held back from the clip: 20 - 18 - 1 = 1 second, and 29.97 frames are cut down
    // to 29, not rounded to 30.
    EXPECT_EQ(plan->frameCount, 29);
    EXPECT_EQ(plan->startSeconds, 18);
    EXPECT_EQ(plan->clipPath, "/v/title.mp4");
    EXPECT_EQ(plan->folder, "/m/200_150_title_btn_4.mpg_dir");
    // Cross-multiplied to compare exactly without fixing how the fraction is written. 2997/100
    // passes, but 30000/1001 would not: 3000000 against 2999997.
    EXPECT_EQ(plan->frameRate.num * 100, plan->frameRate.den * 2997);
    EXPECT_EQ(plan->frameSize, QSize(200, 480));
    // At most ten seconds of a long clip; nothing of a clip of a second, or of a still title.
    button->starttime = 0;
    button->endtime = 60;
    EXPECT_EQ(FrameExtractionPlan::ForButton(*button, 25, 576)->frameCount, 250);
    // With a second held back nothing is left, so there is no plan at all rather than one of zero
    // frames.
    button->endtime = 1;
    EXPECT_FALSE(FrameExtractionPlan::ForButton(*button, 25, 576));
    button->endtime = 60;
    button->bStillImage = 1;
    EXPECT_FALSE(FrameExtractionPlan::ForButton(*button, 25, 576));

    // An empty frames value means that no plan is expected. The rows of 16 and 15 seconds stand on
    // either side of the limit: 16 - 1 just fills the 15-second page, 15 - 1 falls a second short.
    struct Case {
        std::int32_t usevideoforbk;
        std::int32_t videoSeconds;
        double videoStart;
        std::optional<std::int64_t> frames;
    };
    // A 15-second page at 25 frames a second.
    const Case cases[] = {
        {1, 12, 2.5, 9 * 25}, // the video ends first: 12 - 2 - 1 seconds
        {1, 60, 0, 15 * 25}, // the page's length
        {1, 16, 0, 15 * 25},      {1, 15, 0, 14 * 25},
        {1, 1, 0, std::nullopt},  {1, -1, 0, std::nullopt}, // a length that could not be read
        {0, 60, 0, std::nullopt},
    };
    page.duration = 15;
    page.videoPath = "/v/background.mp4";
    for (const Case& row : cases) {
        page.usevideoforbk = row.usevideoforbk;
        page.videoSeconds = row.videoSeconds;
        page.videoStart = row.videoStart;
        plan = FrameExtractionPlan::ForPageBackground(page, 25, 576);
        // Must stop the test on a mismatch, since both optionals are dereferenced below.
        ASSERT_EQ(plan.has_value(), row.frames.has_value()) << row.videoSeconds;
        if (!plan)
            continue;
        EXPECT_EQ(plan->frameCount, *row.frames) << row.videoSeconds;
        // The start keeps its fraction, 2.5, although the length was worked out with 2.
        EXPECT_EQ(plan->startSeconds, row.videoStart);
        EXPECT_EQ(plan->folder, "/m/page_Guide.mpg_dir");
        EXPECT_EQ(plan->frameSize, QSize(720, 576));
    }
}

TEST_F(FrameExtractionTest, WritesWholeNumberedFramesAtThePageRateFromTheStart)
{
    struct Case {
        const char* clip;
        double start;
        std::int64_t count;
        std::vector<std::pair<std::int64_t, QColor>> frames;
    };
    // The frame numbers sit next to colour changes. From 0.5 seconds, frame 12 shows 0.98 and is
    // still red, while frame 13 shows 1.02 and is green.
    const Case cases[] = {
        {"colours.mp4", 0, 50, {{0, Qt::red}, {24, Qt::red}, {25, Qt::green}, {49, Qt::green}}},
        {"colours.mp4", 2, 20, {{0, Qt::blue}, {19, Qt::blue}}},
        {"colours.mp4", 1.5, 10, {{0, Qt::green}, {9, Qt::green}}},
        {"colours.mpg", 2.5, 10, {{0, Qt::blue}, {9, Qt::blue}}},
        {"colours.mpg", 0.5, 20, {{0, Qt::red}, {12, Qt::red}, {13, Qt::green}}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.clip) + " from " + std::to_string(row.start));
        // Ten times the start goes into the name, so 1.5 gives colours.mp415_dir and each row has
        // a folder of its own.
        const fs::path folder = m_output / (std::string(row.clip) + std::to_string(int(row.start * 10)) + "_dir");
        std::atomic<std::int32_t> finished{0};
        ExtractionJob job(finished);
        ASSERT_TRUE(job.StartFrameExtraction(PlanFor(s_inputs / row.clip, folder, row.start, row.count)));
        // A reader that takes each frame as soon as it is there never finds half a picture.
        std::int64_t seen = 0;
        const auto deadline = std::chrono::steady_clock::now() + HangLimit(std::chrono::seconds(60));
        while (seen < row.count && std::chrono::steady_clock::now() < deadline) {
            const std::string file = FrameFileName(folder.string(), seen);
            if (!fs::exists(file)) {
                // The file is looked for again once the job is seen to have finished: the last
                // frame may have appeared between the first look and the reading of the flag, and
                // would otherwise be missed.
                if (finished != 0 && !fs::exists(file))
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            EXPECT_FALSE(LoadImageFile(QString::fromStdString(file), PictureBound::OfPlace(kLargestFrame)).isNull())
                << file;
            ++seen;
        }
        ASSERT_TRUE(WaitUntilFinished(finished, std::chrono::seconds(60)));
        EXPECT_EQ(seen, row.count);
        // An exact count also shows that no working files stay behind among the frames.
        EXPECT_EQ(EntriesIn(folder), std::size_t(row.count));
        // Numbers start at 0, so this is the one just past the last frame.
        EXPECT_FALSE(fs::exists(FrameFileName(folder.string(), row.count)));
        for (const auto& [number, colour] : row.frames) {
            const QImage frame = LoadImageFile(QString::fromStdString(FrameFileName(folder.string(), number)),
                                               PictureBound::OfPlace(kLargestFrame));
            EXPECT_EQ(frame.size(), QSize(64, 48)) << number;
            // The centre pixel is compared with a tolerance because lossy coding shifts the
            // colours a little.
            EXPECT_TRUE(NearColour(frame.pixelColor(32, 24), colour, 30)) << number;
        }
    }
}

TEST_F(FrameExtractionTest, RecordingsThatStartLateGiveTheirFramesFromTheAskedTime)
{
    for (const LateStart kind : kAllLateStarts) {
        const fs::path clip = LateStartSource(kind);
        for (const double start : {3.0, 6.0}) {
            SCOPED_TRACE(clip.filename().string() + " from " + std::to_string(start));
            const fs::path folder = m_output / (clip.stem().string() + std::to_string(int(start)) + "_dir");
            // Eleven frames are numbered 0 to 10, so the check below looks at the first and the
            // last.
            FrameExtractionPlan plan = PlanFor(clip, folder, start, 11);
            plan.frameSize = QSize(320, 240);
            std::atomic<std::int32_t> finished{0};
            ExtractionJob job(finished);
            ASSERT_TRUE(job.StartFrameExtraction(plan));
            ASSERT_TRUE(WaitUntilFinished(finished, std::chrono::seconds(60)));
            ASSERT_EQ(EntriesIn(folder), 11u);
            for (const std::int64_t number : {0, 10}) {
                const QImage frame = FfmpegDecode(FrameFileName(folder.string(), number));
                // The reference is the clip's own picture at the same moment: frame 10 from 3.0
                // seconds is held against 3.4. A frame taken from the wrong time would lower the
                // likeness.
                EXPECT_GE(Psnr(frame, FfmpegFrameAt(clip, start + number / 25.0)), 35.0) << number;
            }
        }
    }
}

TEST_F(FrameExtractionTest, AClipThatEndsEarlyOrCannotBeReadStillFinishesItsOwner)
{
    WriteBytes(m_output / "random.mp4", std::string(4096, '\x5a'));
    const std::string whole = ReadBytes(Clip());
    WriteBytes(m_output / "cut.mp4", whole.substr(0, whole.size() / 3));
    struct Case {
        const char* name;
        fs::path clip;
        bool somethingWritten;
    };
    const Case cases[] = {
        {"shorter than the count", Clip(), true},
        {"missing", m_output / "missing.mp4", false},
        {"not a clip", m_output / "random.mp4", false},
        {"cut short", m_output / "cut.mp4", false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const fs::path folder = m_output / (std::string(row.name) + ".mpg_dir");
        std::atomic<std::int32_t> finished{0};
        ExtractionJob job(finished);
        // Starting succeeds even for a clip that is missing or unreadable; the failure comes
        // later, and the owner learns of the end only through the flag.
        EXPECT_TRUE(job.StartFrameExtraction(PlanFor(row.clip, folder, 0, 1000)));
        ASSERT_TRUE(WaitUntilFinished(finished, std::chrono::seconds(30)));
        // A false here leaves the folder unchecked; it does not claim that it is empty.
        if (row.somethingWritten) {
            EXPECT_EQ(EntriesIn(folder), 75u); // three seconds at 25
        }
    }
    // Nothing to extract: finished at once, no folder.
    std::atomic<std::int32_t> finished{0};
    ExtractionJob job(finished);
    EXPECT_FALSE(job.StartFrameExtraction(std::nullopt));
    // No wait comes before this: the flag must already be set when the call returns, or an owner
    // waiting on it would wait for ever.
    EXPECT_EQ(finished, 1);
}

TEST_F(FrameExtractionTest, AStopOrARefusedReportEndsTheExtraction)
{
    const fs::path refused = m_output / "refused.mpg_dir";
    std::atomic<std::int32_t> finished{0};
    std::vector<std::int64_t> reports;
    {
        // The callback is told how many frames are written out of how many planned, and returning
        // false ends the job. Of 50 frames the first three report 2, 4 and 6 percent; the third is
        // refused after its file was written, so three files remain.
        ExtractionJob job(finished, [&reports](std::int64_t written, std::int64_t count) {
            reports.push_back(written * 100 / count);
            return written < 3;
        });
        ASSERT_TRUE(job.StartFrameExtraction(PlanFor(Clip(), refused, 0, 50)));
        ASSERT_TRUE(WaitUntilFinished(finished, std::chrono::seconds(30)));
    }
    // The vector has no lock of its own, so it is read only after the flag was set and the job
    // destroyed.
    EXPECT_EQ(reports, (std::vector<std::int64_t>{2, 4, 6}));
    EXPECT_EQ(EntriesIn(refused), 3u);

    // Held at its second frame until the stop is on its way: the stop, not the end of the
    // clip's 75 frames, ends it.
    finished = 0;
    // Shared between this thread and the callback, which must run on another one: it is held at
    // the second frame while the test goes on.
    std::atomic<bool> stopping{false};
    const fs::path stopped = m_output / "stopped.mpg_dir";
    ExtractionJob job(finished, [&stopping](std::int64_t written, std::int64_t) {
        while (written == 2 && !stopping)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    });
    ASSERT_TRUE(job.StartFrameExtraction(PlanFor(Clip(), stopped, 0, 1000)));
    // Number 1 is the second frame, the one whose report is held.
    const std::string second = FrameFileName(stopped.string(), 1);
    const auto deadline = std::chrono::steady_clock::now() + HangLimit(std::chrono::seconds(30));
    while (!fs::exists(second) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(second));
    // Set before the stop, because a callback still held could not let the extraction end.
    stopping = true;
    job.StopFrameExtraction();
    // Checked without waiting: the stop returns only once the flag is set.
    EXPECT_EQ(finished, 1);
    // Only an upper bound, since more frames may be written between the release and the stop.
    EXPECT_LT(EntriesIn(stopped), 75u);
}

} // namespace
