// Every writer of a run on a disk that refuses its file with a chosen error, at the write and at
// the close (as NFS, SMB and cloud drives report a quota or a full disk only then): the run's
// end says the disk's reason and names what it refused, no file stays under its name, and no
// new try is offered where none can help.
#include "mainprogram/run/RunSequence.h"

#include "mainprogram/run/RetryQuestion.h"

#include "jobs/tests/RunToOutcome.h"
#include "mainprogram/dvdmenu/MenuRenderJobs.h"
#include "mainprogram/run/tests/DesignerMenu.h"
#include "mainprogram/run/tests/RunTestPlan.h"
#include "media/tests/MediaTestTools.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "platform/DiskFull.h"
#include "tests/support/DvdTestMedia.h"
#include "tests/support/FailingCallDisk.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/QtTestEnvironment.h"
#include "tests/support/SharedInputFolder.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QCoreApplication>);

using Call = FailingCallDisk::Call;

// One second of 160 x 120 picture and sound, shared by every test process.
fs::path Clip()
{
    static const fs::path folder = SharedInputFolder({SampleStep(Sample::H264Mp4, "clip.mp4", 1)});
    return folder / "clip.mp4";
}

enum class Writer { Title, Slideshow, PageClip, DvdFolder, Image };

struct WriterRow {
    const char* name;
    Writer writer;
    Call call; // Write or Close
    const char* pattern; // the file it refuses, in the disk
    int error;
};

void PrintTo(const WriterRow& row, std::ostream* out)
{
    *out << row.name;
}

// Each writer at the write and at the close; each error at both, on one writer or another.
const WriterRow kRows[] = {
    {"TitleAtTheWrite", Writer::Title, Call::Write, "*/title.mpg*", ENOSPC},
    {"TitleAtTheClose", Writer::Title, Call::Close, "*/title.mpg*", EDQUOT},
    {"SlideshowAtTheWrite", Writer::Slideshow, Call::Write, "*/slideshow.mpg*", EROFS},
    {"SlideshowAtTheClose", Writer::Slideshow, Call::Close, "*/slideshow.mpg*", EPERM},
    {"PageClipAtTheWrite", Writer::PageClip, Call::Write, "*/page_*.mpg*", EDQUOT},
    {"PageClipAtTheClose", Writer::PageClip, Call::Close, "*/page_*.mpg*", ENOSPC},
    {"DvdVobAtTheWrite", Writer::DvdFolder, Call::Write, "*.VOB", EIO},
    {"DvdIfoAtTheClose", Writer::DvdFolder, Call::Close, "*.IFO", EROFS},
    {"ImageAtTheWrite", Writer::Image, Call::Write, "*/film.iso*", EPERM},
    {"ImageAtTheClose", Writer::Image, Call::Close, "*/film.iso*", EIO},
};

// The regular files below a folder.
std::vector<std::string> FilesBelow(const fs::path& folder)
{
    std::vector<std::string> files;
    std::error_code error;
    for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        if (entry->is_regular_file(error))
            files.push_back(entry->path().string());
    }
    return files;
}

struct Answers : RunQuestions {
    bool confirmNextCopy(int32_t) override { return true; }
    bool confirmRetry(int32_t failureStage, const std::string& reason) override
    {
        questions.push_back(RetryQuestion(failureStage, reason));
        return false;
    }
    std::vector<std::string> questions;
};

class RunWritersTest : public testing::TestWithParam<WriterRow> {
protected:
    std::string folder() const { return m_program.folder(); }

    RunPlan planOf(int32_t videoType, const std::vector<TitleOrders>& orders)
    {
        return TestRunPlan(folder(), videoType, TvSystem::Pal, orders);
    }

    // A PAL DVD of one title that goes onto the disc as it is: the run only authors it.
    RunPlan readyDvd()
    {
        const fs::path ready = m_temp / "ready.mpg";
        fs::copy_file(SharedDvdClip(TvSystem::Pal, 1), ready);
        return planOf(VideoType::DvdVideo, {ReadyTitleOrders(ready, 1)});
    }

    // The run of the row's writer, with the file it refuses on the disk; the disk's folder.
    RunPlan planFor(Writer writer, const fs::path& disk)
    {
        switch (writer) {
        case Writer::Title:
            return planOf(VideoType::Mpeg2File, {ConvertedTitleOrders(Clip(), (disk / "title.mpg").string())});
        case Writer::Slideshow:
            return planOf(VideoType::Mpeg2File,
                          {SlideshowOrders(m_temp / "picture.png", (disk / "slideshow.mpg").string(), 1)});
        case Writer::PageClip: {
            RunPlan dvd = readyDvd();
            dvd.outputFolder = (m_output / "DiscLabel").string();
            WriteDesignerMenu(folder(), {{dvd.titles[0].titleId, dvd.titles[0].sourcePath}});
            dvd.pageJobs = BuildMenuRenderJobs(MenuProjectPath(folder()), VideoType::DvdVideo);
            EXPECT_EQ(dvd.pageJobs.size(), 1u);
            return dvd;
        }
        case Writer::DvdFolder: {
            RunPlan dvd = readyDvd();
            dvd.outputFolder = dvd.files.makeFreeFolder((disk / "MY_DVD").string()).value_or("");
            return dvd;
        }
        case Writer::Image: {
            RunPlan dvd = readyDvd();
            const fs::path work = m_temp / "QvDVDVideoTemp";
            fs::create_directories(work);
            dvd.outputMode = OutputToImage;
            dvd.outputFolder = dvd.workFolder = work.string();
            dvd.isoPath = (disk / "film.iso").string();
            dvd.discLabel = "MYFILM";
            return dvd;
        }
        }
        return {};
    }

    // Where the row's disk lies: the page clips go into the program folder's menu output.
    fs::path diskFolder(Writer writer) const
    {
        return writer == Writer::PageClip ? fs::path(folder()) / "menu" / "output" : m_output / "disk";
    }

    PrivateProgramFolder m_program;
    TemporaryFolder m_temp;
    TemporaryFolder m_output;
    Answers m_answers;
};

TEST_P(RunWritersTest, TheRunEndsWithTheDisksReasonAndNoFileStaysUnderItsName)
{
    const WriterRow& row = GetParam();
    FailingCallDisk disk(diskFolder(row.writer), {{row.call, row.pattern, row.error, 0}});
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    RunPlan plan = planFor(row.writer, disk.path());
    const std::string isoPath = plan.isoPath;
    RunSequence run(std::move(plan), m_answers);
    run.setTimings(kPatientTimings);
    ASSERT_TRUE(run.start()) << run.detail();
    ASSERT_TRUE(RunToOutcome(run, std::chrono::minutes(4)));
    ASSERT_NE(disk.failedCalls(), std::vector<std::string>{}) << "the disk refused nothing";

    // The reason the disk gave, in our words or the system's, as the end tells it.
    const WriteFailure refusal = JudgeWriteFailure(row.error, 0, {});
    const std::string told = run.result() == RunResult::Stopped && !m_answers.questions.empty()
        ? m_answers.questions.front()
        : run.detail();
    const std::optional<WriteFailure> inTheEnd = WriteFailureToldIn(told);
    ASSERT_TRUE(inTheEnd) << told;
    EXPECT_EQ(inTheEnd->why, refusal.why) << told;

    switch (row.writer) {
    case Writer::Title:
    case Writer::Slideshow:
        EXPECT_EQ(run.result(), RunResult::TitlesFailed);
        EXPECT_TRUE(told.starts_with("title \"")) << told;
        break;
    case Writer::PageClip:
        EXPECT_EQ(run.result(), RunResult::TitlesFailed);
        EXPECT_TRUE(told.starts_with("menu page 1: QvPageRender: the page clip \"")) << told;
        EXPECT_NE(told.find("/menu/output/page_"), std::string::npos) << told;
        break;
    case Writer::DvdFolder:
        EXPECT_EQ(run.result(), RunResult::AuthoringFailed);
        EXPECT_NE(told.find((disk / "MY_DVD").string()), std::string::npos) << told;
        // dvdauthor names no file it failed to write; a file refused at its close is named.
        if (row.call == Call::Close)
            EXPECT_NE(told.find(std::string(row.pattern + 1) + "\": "), std::string::npos) << told;
        break;
    case Writer::Image:
        // A fault may pass on a new try: the question says the disk's reason; no try can mend
        // a refused write.
        if (refusal.retryCanHelp()) {
            EXPECT_EQ(run.result(), RunResult::Stopped) << "the question's No";
            EXPECT_EQ(m_answers.questions.size(), 1u);
        } else {
            EXPECT_EQ(run.result(), RunResult::WritingFailed);
            EXPECT_TRUE(told.starts_with("The image \"" + isoPath + "\" was not made: ")) << told;
        }
        break;
    }
    if (row.writer != Writer::Image)
        EXPECT_EQ(m_answers.questions, std::vector<std::string>{});
    EXPECT_EQ(FilesBelow(disk.path()), std::vector<std::string>{}) << "no file of the run stays on the disk";
}

INSTANTIATE_TEST_SUITE_P(Writers, RunWritersTest, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<WriterRow>& info) { return std::string(info.param.name); });

} // namespace
