/*
 * Checks the job file that a list of titles is turned into, as bytes against stored files and as
 * values read back. The fixture keeps the rows in m_items; request() hands plain pointers to them
 * to one of the two writers, so rows must be added before request() is called. The writers put
 * their result in the fixture's own temporary folder, where readBack() parses it again. No video
 * or picture is created for the paths used: whether a source is ready for DVD is settled by
 * comparing its path with kReadySource.
 */
#include "common/EncodingRecord.h"
#include "common/JobFileNames.h"
#include "common/TitleJob.h"
#include "mainprogram/target/OutputMode.h"
#include "mainprogram/titles/SourceItem.h"
#include "mainprogram/titles/TitleIdGenerator.h"
#include "mainprogram/titles/TitleJobFile.h"
#include "platform/WideText.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>

namespace fs = std::filesystem;

namespace {

const std::string kTempFolder = "/tmp/qv temp/";
const std::string kReadySource = "/videos/holiday 2009.mpg";

std::unique_ptr<MediaRecord> Facts(const std::string& sourcePath, int32_t titleNumber, uint8_t stillImage)
{
    auto media = std::make_unique<MediaRecord>();
    *media = MediaRecord{};
    WriteWideField(media->sourcePath, WideFromUtf8(sourcePath));
    WriteWideField(media->fileName, WideFromUtf8(fs::path(sourcePath).filename().string()));
    media->titleNumber = titleNumber;
    media->isStillImage = stillImage;
    media->hasVideo = 1;
    media->width = 720;
    media->height = 576;
    return media;
}

void SetFace(LogFont& font, std::u16string_view face)
{
    // Clearing the whole array first leaves the name null-terminated, with no rest of a longer one
    // behind it. The copy has no bound of its own, so the face must be shorter than lfFaceName.
    std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), u'\0');
    std::copy(face.begin(), face.end(), font.lfFaceName);
}

class JobFile : public ::testing::Test {
protected:
    // The writers do not make this folder themselves: with menu removed, as in the last test, they
    // report WriteFailed.
    void SetUp() override { fs::create_directories(m_folder / "menu/data"); }

    SourceItem& addVideo(const std::string& sourcePath, int32_t startSeconds, int32_t endSeconds,
                         int32_t durationSeconds)
    {
        // Title numbers run from 1 in list order, so the third row gets 3.
        auto media = Facts(sourcePath, static_cast<int32_t>(m_items.size()) + 1, 0);
        media->startSeconds = startSeconds;
        media->endSeconds = endSeconds;
        media->durationSeconds = durationSeconds;
        media->supportSeeking = 1;
        m_items.push_back(SourceItem::MakeVideo(std::move(media), m_ids.Acquire(), kTempFolder));
        // The reference outlives later additions, since a growing vector moves the pointers and
        // not the items. It ends with m_items.clear().
        return *m_items.back();
    }

    SourceItem& addStillImages()
    {
        auto media = Facts("/pictures/Beach.jpg", static_cast<int32_t>(m_items.size()) + 1, 1);
        media->endSeconds = 2;
        media->supportSeeking = 1;
        media->supportSetEndTime = 1;
        m_items.push_back(SourceItem::MakeStillImage(std::move(media), m_ids.Acquire(), kTempFolder,
                                                     {"/pictures/Beach.jpg", kTempFolder + "Beach.jpg331459.jpeg"}));
        SourceItem& item = *m_items.back();
        item.images.push_back({"/pictures/Été à Nice.png", kTempFolder + "Été à Nice.png331500.jpeg"});
        item.stillDurationSeconds = 2;
        item.musicPath = "/music/Song & Dance.mp3";
        return item;
    }

    // One video that goes onto the DVD as it is, one still-image title, one video with
    // subtitles, an audio-only row and a row without facts.
    void addMixedList()
    {
        addVideo(kReadySource, 0, 125, 125);
        addStillImages();
        // Uses seconds 5 to 60 of a 90-second source, so it is both cut and subtitled; either
        // alone forces a conversion.
        SourceItem& subtitled = addVideo("/videos/Vidéo été.avi", 5, 60, 90);
        subtitled.subtitleOn = 1;
        subtitled.bBoldFont = 1;
        subtitled.bViewBK = 1;
        subtitled.clrFont = 0x00FFFF;
        subtitled.clrFontBK = 0x000080;
        subtitled.lFontSize = 20;
        subtitled.subtitleFont.lfCharSet = 134;
        subtitled.subtitleFont.lfItalic = 1;
        subtitled.subtitleFont.lfWeight = 700;
        subtitled.subtitleFont.lfHeight = -27;
        SetFace(subtitled.subtitleFont, u"SimSun");
        subtitled.srtFileName = "/videos/Vidéo été.srt";
        // Has a media record but no video, so it takes a place in the list without becoming a
        // title in the file.
        addVideo("/music/only audio.mp3", 0, 30, 30).media->hasVideo = 0;
        m_items.push_back(std::make_unique<SourceItem>());
    }

    // The rows are borrowed from m_items, so a request must not be used after the list is cleared.
    // The time stamp is fixed so that nothing built from it changes from run to run.
    TitleJobFileRequest request(int32_t videoType, int32_t outputMode = OutputToFolder,
                                const std::string& targetFolder = {}) const
    {
        TitleJobFileRequest request;
        request.programFolder = m_folder.folder();
        for (const auto& item : m_items)
            request.rows.push_back(item.get());
        request.videoType = videoType;
        request.outputMode = outputMode;
        request.targetFolder = targetFolder;
        request.timeStamp = "331459";
        request.isDvdReadySource = [](const std::string& path) { return path == kReadySource; };
        return request;
    }

    fs::path jobFile() const { return m_folder / kJobFileName; }

    std::vector<TitleJob> readBack() const
    {
        const auto titles = ReadJobFile(jobFile().string());
        // EXPECT_TRUE, because ASSERT_TRUE cannot be used in a function that returns a value. An
        // unreadable file therefore gives an empty list, and the callers' size check stops them
        // before they index it.
        EXPECT_TRUE(titles);
        return titles.value_or(std::vector<TitleJob>{});
    }

    TemporaryFolder m_folder;
    TitleIdGenerator m_ids;
    std::vector<std::unique_ptr<SourceItem>> m_items;
};

TEST_F(JobFile, DvdRunMatchesTheReviewedFile)
{
    addMixedList();
    const JobFileResult result = WriteTitleJobFile(request(VideoType::DvdVideo));
    EXPECT_EQ(result.outcome, JobFileOutcome::Written);
    // An empty target folder counts as missing for an AVI run into a folder, but not for a DVD
    // run.
    EXPECT_FALSE(result.targetFolderMissing);
    EXPECT_EQ(ReadBytes(jobFile()), ReadBytes(SourceFolder() + "mainprogram/titles/tests/golden/" + "alltitles.xml"));
}

TEST_F(JobFile, StillImageFileHoldsOnlyStillImageTitles)
{
    addMixedList();
    // Null asks for the still-image titles of the whole list; here that is one row of five.
    EXPECT_EQ(WriteStillImageJobFile(request(VideoType::DvdVideo), nullptr).outcome, JobFileOutcome::Written);
    EXPECT_EQ(ReadBytes(jobFile()),
              ReadBytes(SourceFolder() + "mainprogram/titles/tests/golden/" + "alltitles-stillimages.xml"));

    // The same title given alone; a video given alone writes nothing.
    WriteBytes(jobFile(), "old");
    EXPECT_EQ(WriteStillImageJobFile(request(VideoType::DvdVideo), m_items[0].get()).outcome,
              JobFileOutcome::NotWritten);
    EXPECT_EQ(ReadBytes(jobFile()), "old");
    EXPECT_EQ(WriteStillImageJobFile(request(VideoType::DvdVideo), m_items[1].get()).outcome, JobFileOutcome::Written);
    EXPECT_EQ(ReadBytes(jobFile()),
              ReadBytes(SourceFolder() + "mainprogram/titles/tests/golden/" + "alltitles-stillimages.xml"));
}

TEST_F(JobFile, WorkersReadBackWhatTheRunWrote)
{
    addMixedList();
    // Set on this title alone, so that the 0 expected for titles[0] shows the value is kept per
    // title.
    m_items[2]->media->durationMs = 90250;
    ASSERT_EQ(WriteTitleJobFile(request(VideoType::DvdVideo)).outcome, JobFileOutcome::Written);
    const std::vector<TitleJob> titles = readBack();
    // Five rows give three titles, the audio-only row and the one without media being left out.
    // The order of the list is kept, so titles[0] to titles[2] match m_items[0] to m_items[2].
    ASSERT_EQ(titles.size(), 3u);

    EXPECT_EQ(titles[0].id, m_items[0]->titleId.value());
    EXPECT_EQ(titles[0].needConvert, 0);
    EXPECT_EQ(titles[0].outputPath, kReadySource);

    EXPECT_EQ(titles[1].isStillImage, 1);
    ASSERT_EQ(titles[1].images.size(), 2u);
    EXPECT_EQ(titles[1].images[1].sourcePath, "/pictures/Été à Nice.png");
    EXPECT_EQ(titles[1].musicPath, "/music/Song & Dance.mp3");

    const TitleJob& subtitled = titles[2];
    EXPECT_EQ(subtitled.needConvert, 1);
    EXPECT_EQ(subtitled.outputPath, kTempFolder + m_items[2]->titleId.text() + ".mpg");
    EXPECT_EQ(subtitled.startTime, 5);
    EXPECT_EQ(subtitled.endTime, 60);
    // The duration is that of the whole source, 90 seconds, not the 55 seconds between start and
    // end.
    EXPECT_EQ(subtitled.duration, 90);
    EXPECT_EQ(subtitled.durationMs, 90250);
    EXPECT_EQ(titles[0].durationMs, 0);
    ASSERT_TRUE(subtitled.subtitle);
    EXPECT_EQ(subtitled.subtitle->font.lfItalic, 1);
    EXPECT_EQ(subtitled.subtitle->font.lfCharSet, 134);
    EXPECT_EQ(subtitled.subtitle->fontName, "SimSun");
    EXPECT_EQ(subtitled.subtitle->srtFileName, "/videos/Vidéo été.srt");
}

// A conversion replaces its output when complete: a ready source that is cut or subtitled
// named as its own output would be replaced by its converted clip.
TEST_F(JobFile, ReadySourceThatIsCutOrSubtitledIsNeverItsOwnOutput)
{
    // The source goes as it is when it starts at 0, ends at its duration and has no subtitles.
    // Ending at 100 of 125 is enough to set needConvert to 1 and move the output from the source
    // path to the work folder.
    const struct {
        const char* name;
        int32_t start, end, duration;
        bool subtitles;
        bool asItIs;
    } rows[] = {
        {"whole", 0, 125, 125, false, true},
        {"cut at its end", 0, 100, 125, false, false},
        {"cut at its start", 10, 125, 125, false, false},
        {"cut at both ends", 10, 100, 125, false, false},
        {"with subtitles", 0, 125, 125, true, false},
    };
    for (const auto& row : rows) {
        // Leaves one title per pass. The ids come from the same generator throughout, so the
        // expected name is built from the current title's id and not from a fixed text.
        m_items.clear();
        SourceItem& ready = addVideo(kReadySource, row.start, row.end, row.duration);
        ready.subtitleOn = row.subtitles ? 1 : 0;
        ASSERT_EQ(WriteTitleJobFile(request(VideoType::DvdVideo)).outcome, JobFileOutcome::Written);
        const std::vector<TitleJob> titles = readBack();
        ASSERT_EQ(titles.size(), 1u);
        EXPECT_EQ(titles[0].needConvert, row.asItIs ? 0 : 1) << row.name;
        EXPECT_EQ(titles[0].outputPath, row.asItIs ? kReadySource : kTempFolder + ready.titleId.text() + ".mpg")
            << row.name;
    }
}

TEST_F(JobFile, MpegFileTargetsNameOutputsAfterSourceAndRow)
{
    addVideo("/videos/a.mpg", 0, 10, 10);
    addStillImages();
    addVideo("/videos/clip.avi", 0, 10, 10);
    ASSERT_EQ(WriteTitleJobFile(request(VideoType::Mpeg2File, OutputToFolder, "/home/ana/Videos out")).outcome,
              JobFileOutcome::Written);
    const std::vector<TitleJob> titles = readBack();
    ASSERT_EQ(titles.size(), 3u);
    // The name is the source's file name, the row number in two digits and .mpg: a.mpg in row 1
    // becomes a.mpg01.mpg. The still-image title takes number 02, so the next video gets 03. The
    // slash missing after the target folder is added.
    EXPECT_EQ(titles[0].outputPath, "/home/ana/Videos out/a.mpg01.mpg");
    EXPECT_EQ(titles[1].outputPath, "/home/ana/Videos out/Beach.jpg331459image02.mpg");
    EXPECT_EQ(titles[2].outputPath, "/home/ana/Videos out/clip.avi03.mpg");
    // Outside the DVD target nothing goes unconverted.
    EXPECT_EQ(titles[0].needConvert, 1);
}

TEST_F(JobFile, AviTargetsWriteIntoTheWorkFolderOrTheChosenFolder)
{
    SourceItem& video = addVideo("/videos/a.mpg", 0, 10, 10);
    const std::string id = video.titleId.text();
    struct Row {
        int32_t videoType;
        int32_t outputMode;
        std::string targetFolder;
        std::string output;
        bool folderMissing;
    };
    // Image and disc runs collect in QvXVIDTemp below the work folder and ignore the target, even
    // when one is given. A folder run writes straight into the target, with or without a closing
    // slash. With no target it falls back to the work folder; the file is still written, and
    // targetFolderMissing tells the caller.
    const Row rows[] = {
        {VideoType::XvidAvi, OutputToImage, "/isos/x.iso", kTempFolder + "QvXVIDTemp/" + id + ".avi", false},
        {VideoType::DivxAvi, OutputToDisc, "", kTempFolder + "QvXVIDTemp/" + id + ".avi", false},
        {VideoType::XvidAvi, OutputToFolder, "/home/ana/AVI", "/home/ana/AVI/" + id + ".avi", false},
        {VideoType::DivxAvi, OutputToFolder, "/home/ana/AVI/", "/home/ana/AVI/" + id + ".avi", false},
        {VideoType::XvidAvi, OutputToFolder, "", kTempFolder + id + ".avi", true},
    };
    for (const Row& row : rows) {
        const JobFileResult result = WriteTitleJobFile(request(row.videoType, row.outputMode, row.targetFolder));
        EXPECT_EQ(result.outcome, JobFileOutcome::Written);
        EXPECT_EQ(result.targetFolderMissing, row.folderMissing);
        const std::vector<TitleJob> titles = readBack();
        ASSERT_EQ(titles.size(), 1u);
        EXPECT_EQ(titles[0].outputPath, row.output);
    }
}

TEST_F(JobFile, EmptyListLeavesTheOldFile)
{
    WriteBytes(jobFile(), "old");
    EXPECT_EQ(WriteTitleJobFile(request(VideoType::DvdVideo)).outcome, JobFileOutcome::NotWritten);
    EXPECT_EQ(WriteStillImageJobFile(request(VideoType::DvdVideo), nullptr).outcome, JobFileOutcome::NotWritten);
    EXPECT_EQ(ReadBytes(jobFile()), "old");
}

// A run started on the job file of an earlier run converts the wrong titles.
TEST_F(JobFile, FileThatCannotBeWrittenIsReportedToTheCaller)
{
    addVideo("/videos/a.mpg", 0, 10, 10);
    fs::remove_all(m_folder / "menu");
    const JobFileResult result = WriteTitleJobFile(request(VideoType::DvdVideo));
    EXPECT_EQ(result.outcome, JobFileOutcome::WriteFailed);
    EXPECT_NE(result.errorText.find(kJobFileName), std::string::npos);
    // The list has a video but no still-image title, and the outcome is still WriteFailed: with
    // null, a list without still images is written out all the same, unlike an empty list.
    EXPECT_EQ(WriteStillImageJobFile(request(VideoType::DvdVideo), nullptr).outcome, JobFileOutcome::WriteFailed);
}

} // namespace
