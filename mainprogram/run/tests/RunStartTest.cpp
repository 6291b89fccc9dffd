#include "mainprogram/run/RunStart.h"

#include "common/EncodingRecord.h"
#include "common/JobFileNames.h"
#include "common/SettingsRecordFiles.h"
#include "common/TargetDefaults.h"
#include "mainprogram/run/RunEndNote.h"
#include "mainprogram/run/RunMarks.h"
#include "mainprogram/run/RunRefusal.h"
#include "mainprogram/run/RunTitles.h"
#include "mainprogram/run/RunWorkerOrders.h"
#include "mainprogram/run/tests/CutDvdMove.h"
#include "mainprogram/target/OutputTargetList.h"
#include "mainprogram/titles/SourceItem.h"
#include "mainprogram/titles/TitleIdGenerator.h"
#include "menuproject/MenuProject.h"
#include "menuproject/MenuProjectWriter.h"
#include "menuproject/MenuTemplateState.h"
#include "menuproject/TitlePage.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "menuproject/tests/MenuProjectFixture.h"
#include "platform/DiskFull.h"
#include "platform/FatDisk.h"
#include "platform/WideText.h"
#include "tests/support/CallStop.h"
#include "tests/support/FuseDisk.h"
#include "tests/support/HangLimit.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TemporaryFolder.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <future>

namespace fs = std::filesystem;

namespace {

struct Chooser : TargetPathChooser {
    std::optional<std::string> chooseFolder() override { return answer; }
    std::optional<std::string> chooseImageFile() override { return answer; }
    std::optional<std::string> answer;
};

class RunStartTest : public testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(m_program / "menu" / "data");
        for (const char* name : {"a.mp4", "b.mp4"}) {
            auto media = std::make_unique<MediaRecord>();
            *media = MediaRecord{};
            const std::string source = "/videos/" + std::string(name);
            WriteWideField(media->sourcePath, WideFromUtf8(source));
            WriteWideField(media->fileName, WideFromUtf8(fs::path(name).stem().string()));
            media->titleNumber = static_cast<int32_t>(m_items.size()) + 1;
            media->hasVideo = 1;
            media->endSeconds = media->durationSeconds = 60;
            m_items.push_back(SourceItem::MakeVideo(std::move(media), m_ids.Acquire(), m_temp.folder()));
        }
    }

    // The window's state for a target, its target list with the choice made.
    RunStartRequest request(int32_t videoType, int index, std::optional<std::string> answer)
    {
        ApplyTargetDefaults(m_encoding, TargetItemData(videoType, TvSystem::Pal));
        m_encoding.audioBitrate = 192;
        m_targets.refill(videoType, "Save to folder", "Save as ISO", {"Writer"}, "");
        Chooser chooser;
        chooser.answer = std::move(answer);
        m_targets.choose(index, chooser);
        RunStartRequest request;
        request.programFolder = m_program.folder();
        request.tempFolder = m_temp.folder();
        request.workerCount = 2;
        request.encoding = m_encoding;
        request.targets = m_targets;
        for (const auto& item : m_items)
            request.rows.push_back(item->copy());
        request.seconds = 120;
        request.disc = DiscSize::Dvd5;
        return request;
    }

    TemporaryFolder m_program;
    TemporaryFolder m_temp;
    TemporaryFolder m_output;
    TitleIdGenerator m_ids;
    std::vector<std::unique_ptr<SourceItem>> m_items;
    EncodingRecord m_encoding{};
    OutputTargetList m_targets;
};

TEST_F(RunStartTest, MpegFilesGoIntoTheChosenFolderStartCreates)
{
    const std::string chosen = (m_output / "new folder").string();
    const RunStartDecision decision = PrepareRun(request(VideoType::Mpeg2File, 0, chosen));
    ASSERT_TRUE(decision.plan) << decision.messageKey << decision.messageText;
    EXPECT_TRUE(fs::is_directory(chosen));
    const RunPlan& plan = *decision.plan;
    EXPECT_EQ(plan.outputMode, OutputToFolder);
    EXPECT_EQ(plan.workerCount, 2);
    EXPECT_EQ(plan.workFolder, m_temp.folder());
    ASSERT_EQ(plan.titles.size(), 2u);
    EXPECT_EQ(plan.titles[0].name, "a.mp4");
    EXPECT_EQ(plan.titles[0].outputPath, chosen + "/a01.mpg");
    EXPECT_TRUE(plan.titles[0].converts);
    EXPECT_TRUE(plan.pageJobs.empty());
    EncodingRecord written{};
    ASSERT_TRUE(ReadEncodingBlock(EncodingRecordPath(m_program.folder()), written));
    EXPECT_EQ(written.videoType, VideoType::Mpeg2File);

    // The made folder is named with its separator from now on; an existing one changes nothing.
    EXPECT_TRUE(decision.folderCreated);
    m_targets.markCreatedFolder();
    EXPECT_EQ(m_targets.selectedPath(), chosen + "/");
    EXPECT_EQ(m_targets.items().size(), 2u);
    const RunStartDecision again = PrepareRun(request(VideoType::Mpeg2File, 0, chosen));
    ASSERT_TRUE(again.plan);
    EXPECT_FALSE(again.folderCreated);
    const RunStartDecision dvd = PrepareRun(request(VideoType::DvdVideo, 0, (m_output / "dvd").string()));
    ASSERT_TRUE(dvd.plan);
    EXPECT_FALSE(dvd.folderCreated) << "only the MPEG targets name the folder they made";
}

// The label's folder holding an earlier DVD, or a file of the label's name: the DVD goes
// into a folder of its own under the next free name, and the disc keeps its label.
TEST_F(RunStartTest, DvdFolderOfTheLabelsNameThatIsTakenGivesAFreeName)
{
    fs::create_directories(m_output / "MY_DVD" / "VIDEO_TS");
    WriteBytes(m_output / "MY_DVD" / "VIDEO_TS" / "VIDEO_TS.IFO", "an earlier DVD");
    WriteBytes(m_output / "MY_DVD (2)", "a file of the user's");
    const auto before = FolderContents(m_output.path());
    RunStartRequest dvd = request(VideoType::DvdVideo, 0, m_output.folder());
    dvd.labelText = "MY_DVD";
    RunStartDecision decision = PrepareRun(dvd);
    ASSERT_TRUE(decision.plan) << decision.messageKey << decision.messageText;
    EXPECT_EQ(decision.plan->outputFolder, m_output.folder() + "MY_DVD (3)");
    std::vector<std::string> inside;
    for (const auto& entry : fs::directory_iterator(decision.plan->outputFolder))
        inside.push_back(entry.path().filename().string());
    EXPECT_EQ(inside, std::vector<std::string>{RunMarks::MadeFolderMarkName()})
        << "a new folder, holding only the run's mark that it made it";
    EXPECT_EQ(decision.plan->discLabel, "MY_DVD");
    EXPECT_EQ(decision.labelShown, "MY_DVD");

    // The refused run's folder goes again; the user's stay as they were.
    fs::remove(m_program / kJobFileName);
    fs::create_directories(m_program / kJobFileName);
    EXPECT_FALSE(PrepareRun(dvd).plan);
    RunPlan made = std::move(*decision.plan);
    made.files.removeAll();
    EXPECT_EQ(FolderContents(m_output.path()), before);
}

// A Start into the output folder, whatever its label, finishes the DVD a killed run left
// half moved into "MY_DVD (2)" and shows the rest of one whose moved part the person removed
// from "MY_DVD (3)"; the run's end names both.
TEST_F(RunStartTest, DvdsOfKilledRunsInTheOutputFolderAreFinishedOrNamedAtStart)
{
    fs::create_directories(m_output / "MY_DVD" / "VIDEO_TS");
    WriteBytes(m_output / "MY_DVD" / "VIDEO_TS" / "VIDEO_TS.IFO", "an earlier DVD");
    fs::path builds[2];
    for (int index = 0; index < 2; ++index) {
        const fs::path label = m_output / ("MY_DVD (" + std::to_string(index + 2) + ")");
        fs::create_directory(label);
        builds[index] = BuildFolderOfAnEndedRun(label);
        ASSERT_FALSE(builds[index].empty());
        WriteBuiltDvd(builds[index]);
        ASSERT_TRUE(BeginMoveAndCutIt(builds[index], label));
    }
    fs::remove_all(m_output / "MY_DVD (3)" / "VIDEO_TS");
    RunStartRequest dvd = request(VideoType::DvdVideo, 0, m_output.folder());
    dvd.labelText = "OTHER";
    const RunStartDecision decision = PrepareRun(dvd);
    ASSERT_TRUE(decision.plan) << decision.messageKey << decision.messageText;
    EXPECT_EQ(decision.plan->outputFolder, m_output.folder() + "OTHER");

    const std::string finished = m_output.folder() + "MY_DVD (2)";
    EXPECT_EQ(decision.earlierDvds.finished(), std::vector<std::string>{finished});
    EXPECT_EQ(fs::file_size(fs::path(finished) / "VIDEO_TS" / "VTS_01_0.IFO"), 4096u + 3 * 512);
    EXPECT_FALSE(fs::exists(builds[0]));
    ASSERT_EQ(decision.earlierDvds.rests().size(), 1u);
    const std::string rest = decision.earlierDvds.rests()[0];
    EXPECT_TRUE(fs::exists(fs::path(rest) / "VIDEO_TS" / "VIDEO_TS.IFO")) << rest;
    EXPECT_EQ(ReadBytes(m_output / "MY_DVD" / "VIDEO_TS" / "VIDEO_TS.IFO"), "an earlier DVD");

    RunEndNote note;
    note.noteEarlierDvds(decision.earlierDvds);
    std::string words = "The run was stopped.";
    note.appendEarlierDvds(words);
    EXPECT_EQ(words,
              "The run was stopped.\n\nThe program ended while an earlier run moved its DVD into these folders; the "
              "DVD was made whole there:\n"
                  + finished
                  + "\n\nThe program ended while an earlier run moved its DVD, and that DVD could not be made whole; "
                    "the part that had not moved is in these folders, and what is beside them was left as it is:\n"
                  + rest);
    RunPlan made = std::move(*decision.plan);
    made.files.removeAll();
}

// A disk mounted below the output folder that does not answer, which the run never needs:
// Start's tidy of earlier DVDs keeps to the output folder's own mount, and the run is planned.
TEST_F(RunStartTest, ADiskBelowTheOutputFolderThatDoesNotAnswerHoldsUpNoStart)
{
    FuseDisk disk(m_output / "share", FuseDisk::Caching::None);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    RunStartRequest dvd = request(VideoType::DvdVideo, 0, m_output.folder());
    dvd.labelText = "MY_DVD";
    ASSERT_TRUE(disk.pause());
    std::future<RunStartDecision> prepared = std::async(std::launch::async, [&dvd] { return PrepareRun(dvd); });
    const bool came = prepared.wait_for(HangLimit(std::chrono::seconds(10))) == std::future_status::ready;
    disk.resume();
    ASSERT_TRUE(came) << "Start waited for the disk below the output folder";
    RunStartDecision decision = prepared.get();
    ASSERT_TRUE(decision.plan) << decision.messageKey << decision.messageText;
    EXPECT_EQ(decision.plan->outputFolder, m_output.folder() + "MY_DVD");
    ASSERT_FALSE(decision.plan->titles.empty());
    EXPECT_TRUE(decision.plan->titles[0].converts);
    decision.plan->files.removeAll();
}

TEST_F(RunStartTest, DvdImageTooLongForTheDiscIsLoweredToFit)
{
    RunStartRequest dvd = request(VideoType::DvdVideo, 1, (m_output / "film.iso").string());
    dvd.seconds = 3 * 3600;
    dvd.labelText = "";
    dvd.copiesText = "150";
    const RunStartDecision decision = PrepareRun(dvd);
    ASSERT_TRUE(decision.plan) << decision.messageKey << decision.messageText;
    EXPECT_EQ(decision.labelShown, "DiscLabel");
    EXPECT_EQ(decision.copiesShown, "99");
    EXPECT_EQ(decision.plan->outputMode, OutputToImage);
    EXPECT_EQ(decision.plan->isoPath, (m_output / "film.iso").string());
    EXPECT_EQ(decision.plan->outputFolder, m_temp.folder() + "QvDVDVideoTemp");
    EXPECT_TRUE(fs::is_directory(decision.plan->workFolder));
    // The writer stages in the program's own temp folder, beside the DVD it reads.
    EXPECT_EQ(DiscWriterOrders(*decision.plan, decision.plan->outputFolder).tempFolder, m_temp.folder());
    EXPECT_EQ(decision.loweredBitrate, 4465LL * 8000000 / 10800 - 192000);
    EncodingRecord written{};
    ASSERT_TRUE(ReadEncodingBlock(EncodingRecordPath(m_program.folder()), written));
    EXPECT_EQ(written.maxBitrate, decision.loweredBitrate);
    EXPECT_LE(written.averageBitrate, written.maxBitrate);
}

TEST_F(RunStartTest, CopyCountsAreKeptBetweenOneAndNinetyNine)
{
    const struct {
        const char* text;
        const char* shown;
    } rows[]
        = {{"", "1"}, {"0", "1"}, {"7", "7"}, {"99", "99"}, {"150", "99"}, {"-3", "99"}, {"99999999999999999999", "99"},
           {"x", "1"}};
    for (const auto& row : rows) {
        RunStartRequest dvd = request(VideoType::DvdVideo, 2, std::nullopt);
        dvd.copiesText = row.text;
        const RunStartDecision decision = PrepareRun(dvd);
        EXPECT_EQ(decision.copiesShown, row.shown) << row.text;
        ASSERT_TRUE(decision.plan) << decision.messageText;
        EXPECT_EQ(decision.plan->copyCount, std::stoi(row.shown)) << row.text;
        EXPECT_EQ(decision.plan->outputMode, OutputToDisc);
        EXPECT_EQ(decision.plan->writerIndex, 0);
    }
}

TEST_F(RunStartTest, StartRefusesWithoutATargetOrAWritableJobFile)
{
    const fs::path file = m_output / "a file";
    WriteBytes(file, "not a folder");

    RunStartDecision decision = PrepareRun(request(VideoType::DvdVideo, 0, std::nullopt));
    EXPECT_EQ(decision.messageKey, "selecttarget") << "the fixed folder entry names no folder";

    decision = PrepareRun(request(VideoType::Mpeg2File, 0, (file / "below").string()));
    EXPECT_EQ(decision.messageKey, "targetnotmade");
    EXPECT_EQ(decision.messageArgs, (std::vector<std::string>{(file / "below").string(), "Not a directory"}));

    RunStartRequest labelled = request(VideoType::DvdVideo, 0, m_output.folder());
    labelled.labelText = "..";
    decision = PrepareRun(labelled);
    EXPECT_FALSE(decision.plan);
    EXPECT_NE(decision.messageText.find("\"..\""), std::string::npos) << decision.messageText;
    EXPECT_EQ(std::distance(fs::directory_iterator(m_output.path()), fs::directory_iterator()), 1) << "nothing made";

    fs::create_directories(m_program / kJobFileName);
    decision = PrepareRun(request(VideoType::Mpeg2File, 0, m_output.folder()));
    EXPECT_FALSE(decision.plan);
    EXPECT_NE(decision.messageText.find("Cannot write the job file"), std::string::npos) << decision.messageText;
    EXPECT_EQ(std::distance(fs::directory_iterator(m_output.path()), fs::directory_iterator()), 1)
        << "the names reserved for the refused run are free again";
    // The folders Start made for it go too; the folder above them stays.
    decision = PrepareRun(request(VideoType::Mpeg2File, 0, (m_output / "a" / "b").string()));
    EXPECT_FALSE(decision.plan);
    EXPECT_FALSE(decision.folderCreated) << "the folder made is gone again";
    EXPECT_FALSE(fs::exists(m_output / "a"));
    EXPECT_TRUE(fs::is_directory(m_output.path()));

    // Modes would not stop a test run as root: a folder takes the settings file's name.
    fs::remove(m_program / EncodingFileName);
    fs::create_directories(m_program / EncodingFileName);
    decision = PrepareRun(request(VideoType::Mpeg2File, 0, m_output.folder()));
    EXPECT_FALSE(decision.plan);
    EXPECT_EQ(decision.messageText,
              "Cannot write the encoding settings " + m_program.folder() + EncodingFileName + ": "
                  + std::strerror(EISDIR) + ".");
}

TEST_F(RunStartTest, OutputsBesideTheUsersFilesOfTheirNamesTakeFreeNames)
{
    WriteBytes(m_output / "a01.mpg", "the user's a01");
    WriteBytes(m_output / "b02.mpg", "the user's b02");
    WriteBytes(m_output / "b02 (2).mpg", "the user's b02 (2)");
    RunStartDecision decision = PrepareRun(request(VideoType::Mpeg2File, 0, m_output.folder()));
    ASSERT_TRUE(decision.plan) << decision.messageText;
    ASSERT_EQ(decision.plan->titles.size(), 2u);
    EXPECT_EQ(decision.plan->titles[0].outputPath, m_output.folder() + "a01 (2).mpg");
    EXPECT_EQ(decision.plan->titles[1].outputPath, m_output.folder() + "b02 (3).mpg");
    EXPECT_EQ(ReadBytes(m_output / "a01.mpg"), "the user's a01");
    EXPECT_EQ(ReadBytes(m_output / "b02.mpg"), "the user's b02");
    EXPECT_EQ(ReadBytes(m_output / "b02 (2).mpg"), "the user's b02 (2)");

    // The AVI files of a folder run, named by their title ids, likewise.
    const std::string id = m_items[0]->titleId.text();
    WriteBytes(m_output / (id + ".avi"), "the user's avi");
    decision = PrepareRun(request(VideoType::XvidAvi, 0, m_output.folder()));
    ASSERT_TRUE(decision.plan) << decision.messageText;
    EXPECT_EQ(decision.plan->titles[0].outputPath, m_output.folder() + id + " (2).avi");
    EXPECT_EQ(ReadBytes(m_output / (id + ".avi")), "the user's avi");
}

// Whatever the list holds is judged again at Start, before a title converts or a page
// renders: what is wrong is said in the language file's words, and nothing is begun.
TEST_F(RunStartTest, TargetsTheWorkersCannotUseAreRefusedBeforeAnythingStarts)
{
    fs::create_directories(m_output / "film.iso");
    const struct {
        int32_t videoType;
        int index; // 0 the folder entry, 1 the image entry
        std::string answer;
        std::string messageKey;
        std::vector<std::string> messageArgs;
        std::string messageText; // part of it
    } rows[] = {
        {VideoType::DvdVideo, 1, (m_output / "film.iso").string(), "imageisfolder", {(m_output / "film.iso").string()}},
        {VideoType::XvidAvi,
         1,
         (m_output / "gone" / "film.iso").string(),
         "imagefoldermissing",
         {(m_output / "gone" / "film.iso").string()}},
        {VideoType::DvdVideo, 0, (m_output / "a<b").string(), "", {}, "\"" + (m_output / "a<b" / "MY_DVD").string()},
        {VideoType::DvdVideo, 1, (m_output / "a>b.iso").string(), "", {}, "\"" + (m_output / "a>b.iso").string()},
        {VideoType::DivxAvi, 1, (m_output / "a>b.iso").string(), "", {}, "contains '<' or '>'"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.answer);
        RunStartRequest start = request(row.videoType, row.index, row.answer);
        start.labelText = "MY_DVD";
        const RunStartDecision decision = PrepareRun(start);
        EXPECT_FALSE(decision.plan);
        EXPECT_EQ(decision.messageKey, row.messageKey);
        EXPECT_EQ(decision.messageArgs, row.messageArgs);
        EXPECT_NE(decision.messageText.find(row.messageText), std::string::npos) << decision.messageText;
        EXPECT_FALSE(fs::exists(m_program / kJobFileName)) << "no job file, so no title converts";
        EXPECT_FALSE(fs::exists(m_output / "a<b")) << "the DVD's folder and the one above it are taken away again";
    }
    // Files of an MPEG target go to their folder by the converter alone, whose line names no folder.
    const RunStartDecision mpeg = PrepareRun(request(VideoType::Mpeg2File, 0, (m_output / "a<b").string()));
    EXPECT_TRUE(mpeg.plan) << mpeg.messageText;

    // The temp folder and the program folder reach the DVD tools too.
    RunStartRequest temp = request(VideoType::DvdVideo, 2, std::nullopt);
    const TemporaryFolder angled;
    temp.tempFolder = (angled / "t<1").string() + "/";
    EXPECT_NE(PrepareRun(temp).messageText.find("t<1"), std::string::npos);
    fs::create_directories(angled / "p>1" / "menu" / "data");
    RunStartRequest program = request(VideoType::DvdVideo, 2, std::nullopt);
    program.programFolder = (angled / "p>1").string() + "/";
    EXPECT_NE(PrepareRun(program).messageText.find("p>1"), std::string::npos);
    EXPECT_FALSE(fs::exists(angled / "p>1" / kJobFileName));
}

TEST_F(RunStartTest, ImageInAReadOnlyFolderIsRefusedWithTheSystemsWords)
{
    const SmallDisk disk(m_output / "disk", 65536, SmallDisk::Access::ReadOnly);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    const RunStartDecision decision = PrepareRun(request(VideoType::DvdVideo, 1, (disk / "film.iso").string()));
    EXPECT_FALSE(decision.plan);
    EXPECT_EQ(decision.messageKey, "targetnotwritable");
    EXPECT_EQ(decision.messageArgs, (std::vector<std::string>{disk.path().string(), "Read-only file system"}));
    EXPECT_FALSE(fs::exists(m_program / kJobFileName));
}

// A menu of more pages than the disc's main menus hold is refused with the limit, before
// any page renders.
TEST_F(RunStartTest, MenuPastTheDiscsLimitIsRefusedAtStart)
{
    const std::unique_ptr<MenuProject> project = MakeEmptyProject();
    project->enable = 1;
    for (int page = 0; page < 120; ++page)
        project->titles.push_back(std::make_unique<TitlePage>());
    ASSERT_TRUE(SaveMenuProject(project.get(), MenuProjectPath(m_program.folder()), MenuTemplateState()));
    RunStartRequest dvd = request(VideoType::DvdVideo, 0, m_output.folder());
    dvd.menuOn = true;
    dvd.labelText = "MY_DVD";
    const RunStartDecision decision = PrepareRun(dvd);
    EXPECT_FALSE(decision.plan);
    EXPECT_EQ(decision.messageKey, "toomanymenus");
    EXPECT_EQ(decision.messageArgs, (std::vector<std::string>{"121", "99"})) << "the pages and a route between titles";
    EXPECT_FALSE(fs::exists(m_output / "MY_DVD"));
    EXPECT_FALSE(fs::exists(m_program / kJobFileName));

    project->titles.resize(97);
    ASSERT_TRUE(SaveMenuProject(project.get(), MenuProjectPath(m_program.folder()), MenuTemplateState()));
    const RunStartDecision fits = PrepareRun(dvd);
    ASSERT_TRUE(fits.plan) << fits.messageKey;
    EXPECT_EQ(fits.plan->pageJobs.size(), 97u);
}

// A FAT disk holds no file past its driver's limit (fusefat: 2 GiB): an output that would pass it
// is refused at Start with the limit and the way out, and what Start made for it goes again. The
// size is what the run will write: DVD-ready titles at their files' size, converted ones at the
// mean the worker makes, never at a variable rate's peak. A DVD folder's files stay below 1 GiB,
// and exFAT or a local disk hold larger files.
TEST_F(RunStartTest, OutputPastTheLargestFileOfAFatDiskIsRefusedAtStart)
{
    TemporaryFolder place;
    FuseDisk fat(place / "fat", FuseDisk::Kind::Fat);
    FuseDisk exfat(place / "exfat", FuseDisk::Kind::Exfat);
    if (!fat.mounted() || !exfat.mounted())
        GTEST_SKIP() << fat.whyNot() << exfat.whyNot();
    // DVD-ready sources of 2.25 GB each, whose record says a minute.
    std::vector<std::string> readySources;
    for (const char* name : {"ready1.mpg", "ready2.mpg"}) {
        const fs::path source = m_output / name;
        WriteBytes(source, "");
        fs::resize_file(source, 2250000000);
        readySources.push_back(source.string());
    }
    const struct {
        const char* name;
        int32_t videoType;
        int targetIndex; // 0 a folder, 1 an image
        const char* output;
        int64_t titleSeconds; // of each of the two titles
        bool refusedOnFat;
        const char* sizeText; // as the refusal says it; empty: not looked at
        bool dvdReady = false;
        int32_t maxBitrate = 0; // bit/s; 0: the target's
        int32_t averageBitrate = 0;
        int32_t xvidBitrate = 0; // bit/s, uncapped; 0: the target's
    } rows[] = {
        {"a full DVD image", VideoType::DvdVideo, 1, "film.iso", 3 * 3600, true, ""},
        {"a DVD image of about 3 GB", VideoType::DvdVideo, 1, "film.iso", 42 * 60, true, "about 3.0 GB"},
        {"a short DVD image", VideoType::DvdVideo, 1, "film.iso", 60, false, ""},
        {"DVD-ready titles of 4.5 GB", VideoType::DvdVideo, 1, "film.iso", 60, true, "about 4.5 GB", true},
        {"a long MPEG-2 title", VideoType::Mpeg2File, 0, "films", 4 * 3600, true, ""},
        {"short MPEG-2 titles", VideoType::Mpeg2File, 0, "films", 60, false, ""},
        {"an hour's MPEG-2 at a 2.2 Mbit/s mean", VideoType::Mpeg2File, 0, "films", 3600, false, "", false, 9800000,
         2200000},
        {"an hour's MPEG-2 at a 9 Mbit/s mean", VideoType::Mpeg2File, 0, "films", 3600, true, "", false, 9800000,
         9000000},
        {"a full DVD folder", VideoType::DvdVideo, 0, "films", 3 * 3600, false, ""},
        // The worker made 1.96 GB of this.
        {"150 minutes of Xvid at a 1.6 Mbit/s mean", VideoType::XvidAvi, 0, "films", 150 * 60, false, "", false, 0, 0,
         1600000},
        {"150 minutes of Xvid at a 2 Mbit/s mean", VideoType::XvidAvi, 0, "films", 150 * 60, true, "", false, 0, 0,
         2000000},
    };
    const std::string limitWords = FatFileLimitOf("fuse.fusefat")->words;
    for (const auto& row : rows) {
        for (const fs::path& disk : {fat.path(), exfat.path(), m_output.path()}) {
            SCOPED_TRACE(std::string(row.name) + " on " + disk.string());
            const bool onFat = disk == fat.path();
            std::error_code error;
            fs::remove(m_program / kJobFileName, error);
            const fs::path output = disk / row.output;
            RunStartRequest start = request(row.videoType, row.targetIndex, output.string());
            start.labelText = "FILM";
            if (row.maxBitrate > 0) {
                start.encoding.maxBitrate = row.maxBitrate;
                start.encoding.averageBitrate = row.averageBitrate;
            }
            if (row.xvidBitrate > 0) {
                start.encoding.bitrate = row.xvidBitrate;
                start.encoding.maxBitrate = 0;
            }
            for (std::size_t index = 0; index < start.rows.size(); ++index) {
                MediaRecord& media = *start.rows[index].media;
                media.endSeconds = media.durationSeconds = static_cast<int32_t>(row.titleSeconds);
                if (row.dvdReady)
                    WriteWideField(media.sourcePath, WideFromUtf8(readySources[index]));
            }
            start.isDvdReadySource = [&row](const std::string&) { return row.dvdReady; };
            start.seconds = row.titleSeconds * static_cast<int64_t>(start.rows.size());
            RunStartDecision decision = PrepareRun(start);
            if (!(onFat && row.refusedOnFat)) {
                ASSERT_TRUE(decision.plan) << decision.messageKey << decision.messageText;
                decision.plan->files.removeAll();
                continue;
            }
            EXPECT_FALSE(decision.plan);
            EXPECT_NE(decision.messageText.find(", and " + limitWords + "."), std::string::npos)
                << decision.messageText;
            EXPECT_NE(decision.messageText.find("\"" + output.string() + "\""), std::string::npos)
                << decision.messageText;
            EXPECT_NE(decision.messageText.find(row.sizeText), std::string::npos) << decision.messageText;
            EXPECT_FALSE(fs::exists(output));
            EXPECT_FALSE(fs::exists(m_program / kJobFileName));
        }
    }
}

// A disc's titles are converted in the temp folder, each a file there: a temp folder on a FAT
// disk is weighed at Start against its driver's largest file as the output is, and the refusal
// names the temp folder, which the output's folder is not.
TEST_F(RunStartTest, TitlesPastTheLargestFileOfAFatTempFolderAreRefusedAtStart)
{
    TemporaryFolder place;
    FuseDisk fat(place / "fat", FuseDisk::Kind::Fat);
    if (!fat.mounted())
        GTEST_SKIP() << fat.whyNot();
    const std::string temp = (fat / "temp").string() + "/";
    fs::create_directories(temp);
    const struct {
        const char* name;
        int targetIndex; // 0 a folder, 1 an image
        const char* output;
        int64_t titleSeconds; // of each of the two titles
        bool refused;
    } rows[] = {
        {"a DVD folder of two 3-hour titles", 0, "films", 3 * 3600, true},
        {"a DVD image of two 3-hour titles", 1, "film.iso", 3 * 3600, true},
        {"a DVD folder of two short titles", 0, "films", 60, false},
    };
    const std::string limitWords = FatFileLimitOf("fuse.fusefat")->words;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RunStartRequest start = request(VideoType::DvdVideo, row.targetIndex, (m_output / row.output).string());
        start.tempFolder = temp;
        start.labelText = "FILM";
        for (SourceItem& item : start.rows)
            item.media->endSeconds = item.media->durationSeconds = static_cast<int32_t>(row.titleSeconds);
        start.seconds = row.titleSeconds * static_cast<int64_t>(start.rows.size());
        RunStartDecision decision = PrepareRun(start);
        if (!row.refused) {
            ASSERT_TRUE(decision.plan) << decision.messageKey << decision.messageText;
            decision.plan->files.removeAll();
            continue;
        }
        EXPECT_FALSE(decision.plan);
        EXPECT_NE(
            decision.messageText.find(" in the temp folder \"" + temp + "QvDVDVideoTemp\", and " + limitWords + "."),
            std::string::npos)
            << decision.messageText;
        EXPECT_FALSE(fs::exists(m_output / "films" / "FILM"));
        EXPECT_FALSE(fs::exists(m_program / kJobFileName));
    }
}

// A temp folder on a FAT32 or exFAT stick holds no links, which the image's files were laid out
// with: the image or the disc failed once all was converted and built. Nothing of a run needs a
// link there now, so Start takes such a temp folder for an image and for a disc.
TEST_F(RunStartTest, ATempFolderOnAStickThatTakesNoLinksTakesAnImageOrADisc)
{
    TemporaryFolder place;
    const FuseDisk fat32(place / "fat32", FuseDisk::Kind::Fat32, 40 << 20);
    const FuseDisk exfat(place / "exfat", FuseDisk::Kind::Exfat);
    if (!fat32.mounted() || !exfat.mounted())
        GTEST_SKIP() << fat32.whyNot() << exfat.whyNot();
    for (const FuseDisk* stick : {&fat32, &exfat}) {
        for (const int targetIndex : {1, 2}) {
            SCOPED_TRACE(stick->path().string() + (targetIndex == 1 ? ": an image" : ": a disc"));
            RunStartRequest start = request(VideoType::DvdVideo, targetIndex, (m_output / "film.iso").string());
            start.tempFolder = stick->path().string() + "/";
            RunStartDecision decision = PrepareRun(start);
            ASSERT_TRUE(decision.plan) << decision.messageKey << decision.messageText;
            EXPECT_EQ(decision.plan->workFolder, start.tempFolder + "QvDVDVideoTemp");
            EXPECT_TRUE(fs::is_directory(decision.plan->workFolder));
            decision.plan->files.removeAll();
            EXPECT_TRUE(fs::is_empty(stick->path())) << "the work folder Start made goes with the plan";
        }
    }
}

// A label a FAT stick cannot name was refused with "The output folder cannot be created.",
// naming neither the folder nor why: the refusal names both, and Start leaves nothing there.
TEST_F(RunStartTest, ALabelAFatStickCannotNameIsRefusedNamingTheFolderAndWhy)
{
    TemporaryFolder place;
    FuseDisk fat(place / "fat", FuseDisk::Kind::Fat);
    if (!fat.mounted())
        GTEST_SKIP() << fat.whyNot();
    const struct {
        const char* label;
        const char* why;
    } rows[] = {
        {"MY:FILM", "a FAT disk takes no name that holds \" * : < > ? \\ or |"},
        {"FILMÉ", "a FAT disk served by fusefat takes no name that holds a letter outside ASCII"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        RunStartRequest start = request(VideoType::DvdVideo, 0, (fat / "films").string());
        start.labelText = row.label;
        const RunStartDecision decision = PrepareRun(start);
        EXPECT_FALSE(decision.plan);
        EXPECT_EQ(decision.messageText,
                  "The folder \"" + (fat / "films" / row.label).string()
                      + "\" for the DVD cannot be created: " + row.why + ".");
        EXPECT_FALSE(fs::exists(fat / "films")) << "the folder Start made on the way goes again";
    }
}

// The entries of a folder.
std::vector<std::string> NamesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// A temp folder whose disk refused the run's work folder (read-only after its errors, full) was
// refused with "The output folder cannot be created.", naming a folder that was fine and no
// reason: the refusal names the work folder and the disk's reason, and Start leaves nothing there.
TEST_F(RunStartTest, AWorkFolderTheTempFoldersDiskRefusesIsNamedWithTheDisksReason)
{
    TemporaryFolder place;
    const SmallDisk readOnly(place / "read-only", 65536, SmallDisk::Access::ReadOnly);
    const FuseDisk fat32(place / "fat32", FuseDisk::Kind::Fat32, 40 << 20);
    if (!readOnly.mounted() || !fat32.mounted())
        GTEST_SKIP() << readOnly.whyNot() << fat32.whyNot();
    ASSERT_NO_FATAL_FAILURE(FillDisk(fat32.path()));
    // A work folder Start made goes again with a refusal that comes after it.
    const RunStartDecision noTarget = PrepareRun(request(VideoType::DvdVideo, 0, std::nullopt));
    EXPECT_EQ(noTarget.messageKey, "selecttarget");
    EXPECT_FALSE(fs::exists(m_temp / "QvDVDVideoTemp"));
    const struct {
        fs::path temp;
        std::string why;
        std::vector<std::string> left;
    } rows[] = {{readOnly.path(), std::strerror(EROFS), {}}, {fat32.path(), kDiskFullWords, {"filler"}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.temp.string());
        RunStartRequest start = request(VideoType::DvdVideo, 1, (m_output / "film.iso").string());
        start.tempFolder = row.temp.string() + "/";
        const RunStartDecision decision = PrepareRun(start);
        EXPECT_FALSE(decision.plan);
        EXPECT_EQ(decision.messageText,
                  "The temp folder \"" + start.tempFolder + "QvDVDVideoTemp\" cannot be created: " + row.why + ".");
        EXPECT_EQ(NamesIn(row.temp), row.left);
        EXPECT_FALSE(fs::exists(m_program / kJobFileName));
    }
}

// A new output folder on a full FAT stick was refused as "Operation not permitted", fusefat's
// word for a full disk, and the folder fusefat made before it refused stayed on the stick: the
// refusal says the disk is full, and the stick holds only what it held.
TEST_F(RunStartTest, AFolderForTheOutputOnAFullFatStickIsRefusedAsFullAndLeavesNothing)
{
    TemporaryFolder place;
    const FuseDisk fat(place / "fat", FuseDisk::Kind::Fat);
    const FuseDisk fat32(place / "fat32", FuseDisk::Kind::Fat32, 40 << 20);
    if (!fat.mounted() || !fat32.mounted())
        GTEST_SKIP() << fat.whyNot() << fat32.whyNot();
    ASSERT_NO_FATAL_FAILURE(FillDisk(fat.path()));
    ASSERT_NO_FATAL_FAILURE(FillDisk(fat32.path()));
    const struct {
        const FuseDisk& stick;
        int32_t videoType;
        const char* output;
    } rows[] = {
        {fat, VideoType::Mpeg2File, "films/new"},
        {fat32, VideoType::Mpeg2File, "films/new"},
        {fat32, VideoType::DvdVideo, ""},
    };
    for (const auto& row : rows) {
        const std::string output = (row.stick / row.output).string();
        SCOPED_TRACE(output);
        RunStartRequest start = request(row.videoType, 0, output);
        start.labelText = "FILM";
        const RunStartDecision decision = PrepareRun(start);
        EXPECT_FALSE(decision.plan);
        if (row.videoType == VideoType::DvdVideo) {
            EXPECT_EQ(decision.messageText,
                      "The folder \"" + (row.stick / "FILM").string()
                          + "\" for the DVD cannot be created: " + kDiskFullWords + ".");
        } else {
            EXPECT_EQ(decision.messageKey, "targetnotmade");
            EXPECT_EQ(decision.messageArgs, (std::vector<std::string>{output, kDiskFullWords}));
        }
        EXPECT_EQ(NamesIn(row.stick.path()), std::vector<std::string>{"filler"});
    }
}

// Start's own files, refused by their disks, were named without a reason ("Cannot write the job
// file ….") or in the driver's words: each says the disk's reason.
TEST_F(RunStartTest, StartsOwnFilesTheDiskRefusesSayTheDisksReason)
{
    TemporaryFolder place;
    const FuseDisk program(place / "program", FuseDisk::Kind::Fat32, 40 << 20);
    const FuseDisk menuData(m_program / "menu" / "data", FuseDisk::Kind::Fat32, 40 << 20);
    if (!program.mounted() || !menuData.mounted())
        GTEST_SKIP() << program.whyNot() << menuData.whyNot();
    fs::create_directories(program / "menu" / "data");
    ASSERT_NO_FATAL_FAILURE(FillDisk(program.path()));
    ASSERT_NO_FATAL_FAILURE(FillDisk(menuData.path()));

    RunStartRequest encoding = request(VideoType::Mpeg2File, 0, m_output.folder());
    encoding.programFolder = program.path().string() + "/";
    RunStartDecision decision = PrepareRun(encoding);
    EXPECT_EQ(decision.messageText,
              "Cannot write the encoding settings " + encoding.programFolder + EncodingFileName + ": " + kDiskFullWords
                  + ".");

    decision = PrepareRun(request(VideoType::Mpeg2File, 0, m_output.folder()));
    EXPECT_EQ(decision.messageText,
              "Cannot write the job file " + (m_program / kJobFileName).string() + ": " + kDiskFullWords + ".");

    // A title's name reserved in the output folder, beyond this account's quota.
    const std::string title = m_output.folder() + "a01.mpg";
    CallFault quota(getpid(), "openat", title, EDQUOT, place.path());
    if (!quota.attached())
        GTEST_SKIP() << quota.whyNot();
    decision = PrepareRun(request(VideoType::Mpeg2File, 0, m_output.folder()));
    quota.letGo();
    EXPECT_EQ(decision.messageKey, "outputfilenotmade");
    EXPECT_EQ(decision.messageArgs, (std::vector<std::string>{title, kDiskQuotaWords}));
    EXPECT_TRUE(fs::is_empty(m_output.path()));
}

// A subtitle file the worker would read to no subtitle gives the title without one: Start
// names it, as it names the other faults of a subtitle file.
TEST(TitleFilesRefusal, ASubtitleFileWithNoSubtitleIsNamed)
{
    TemporaryFolder folder;
    const QString cue = QStringLiteral("1\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\n");
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const QByteArray utf16Bytes = utf16.encode(cue);
    const struct {
        const char* name;
        std::string bytes;
        bool named;
    } rows[] = {
        {"empty", "", true},
        {"no time line", "Hello\r\nworld\r\n", true},
        {"its only cue ends before it starts", "1\n00:00:05,000 --> 00:00:04,000\nLate\n", true},
        {"its only cue is before the film", "1\n-00:00:05,000 --> -00:00:04,000\nEarly\n", true},
        {"one cue in UTF-16", utf16Bytes.toStdString(), false},
        {"one cue from before the film", "1\n-00:00:01,000 --> 00:00:02,000\nEarly\n", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path srt = folder / "film.srt";
        WriteBytes(srt, row.bytes);
        RunTitle title;
        title.name = "film.mp4";
        title.sourcePath = "/videos/film.mp4";
        title.outputPath = (folder / "film.mpg").string();
        title.subtitlePath = srt.string();
        const std::optional<std::string> refusal = TitleFilesRefusal({title});
        if (row.named)
            EXPECT_EQ(refusal,
                      "The subtitle file \"" + srt.string()
                          + "\" of the title \"film.mp4\" holds no subtitle the program can read.");
        else
            EXPECT_EQ(refusal, std::nullopt);
    }
}

// A subtitle file whose cues all fall outside the part of the source a title is made of
// gives that title without subtitles, as a file without cues would: Start names it.
TEST(TitleFilesRefusal, ASubtitleFileWithNothingToShowInItsTitleIsNamed)
{
    TemporaryFolder folder;
    const fs::path srt = folder / "film.srt";
    WriteBytes(srt, "1\n00:00:20,000 --> 00:00:25,000\nLate\n");
    const struct {
        const char* name;
        std::int64_t fromMs;
        std::int64_t untilMs;
        bool named;
    } rows[] = {
        {"a 10-s clip", 0, 11000, true},
        {"a 30-s clip", 0, 31000, false},
        {"trimmed to end at 20 s, as the late cue starts", 3000, 20000, true},
        {"trimmed to end at 21 s", 3000, 21000, false},
        {"trimmed to start at 25 s, as the late cue ends", 25000, 40000, true},
        {"trimmed to start at 24 s", 24000, 40000, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RunTitle title;
        title.name = "film.mp4";
        title.sourcePath = "/videos/film.mp4";
        title.outputPath = (folder / "film.mpg").string();
        title.subtitlePath = srt.string();
        title.playedFromMs = row.fromMs;
        title.playedUntilMs = row.untilMs;
        const std::optional<std::string> refusal = TitleFilesRefusal({title});
        if (row.named)
            EXPECT_EQ(refusal,
                      "The subtitle file \"" + srt.string()
                          + "\" of the title \"film.mp4\" holds no subtitle within the part of the source the "
                            "title is made of.");
        else
            EXPECT_EQ(refusal, std::nullopt);
    }
}

// A title's range ends at its source's length to the millisecond, as the job file gives it:
// a cue only 0.3 s past a 10.0-s source shows nowhere, and Start names its file. A length the
// whole-second duration does not hold is none: the second after it counts as played.
TEST(TitleFilesRefusal, ACueJustPastTheSourcesRealLengthIsNamed)
{
    TemporaryFolder folder;
    const fs::path srt = folder / "film.srt";
    WriteBytes(srt, "1\n00:00:10,300 --> 00:00:11,000\nJust past the end\n");
    const struct {
        const char* name;
        const char* lengthAttributes;
        bool named;
    } rows[] = {
        {"a 10.0-s source", R"(duration="10" durationms="10000")", true},
        {"a 10.4-s source", R"(duration="10" durationms="10400")", false},
        {"a job file of whole seconds only", R"(duration="10")", false},
        {"a length outside the duration's second", R"(duration="10" durationms="25000")", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::create_directories(folder / "menu" / "data");
        WriteBytes(folder / kJobFileName,
                   std::string(R"(<alltitles><title id="1" bStillImage="0" starttime="0" endtime="10" )")
                       + row.lengthAttributes + R"( bneedtoconvert="1"><output>)" + (folder / "film.mpg").string()
                       + "</output><source>/videos/film.mp4</source><subtitle><srtfilename>" + srt.string()
                       + "</srtfilename></subtitle></title></alltitles>");
        const std::optional<std::vector<RunTitle>> titles = ReadRunTitles(folder.folder());
        ASSERT_TRUE(titles);
        ASSERT_EQ(titles->size(), 1u);
        const std::optional<std::string> refusal = TitleFilesRefusal(*titles);
        if (row.named)
            EXPECT_EQ(refusal,
                      "The subtitle file \"" + srt.string()
                          + "\" of the title \"film.mp4\" holds no subtitle within the part of the source the "
                            "title is made of.");
        else
            EXPECT_EQ(refusal, std::nullopt);
    }
}

} // namespace
