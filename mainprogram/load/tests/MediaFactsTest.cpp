/*
 * Checks the media facts reader on real encoded files: its DVD verdicts, its single facts against
 * the mediainfo command, the choice of sources that enter a job unconverted, and the XML report on
 * failed files. The suite fixture makes the inputs in a shared folder and gives each test a fresh
 * reader. The report tests derive from it, so they use the same inputs and add a program folder
 * and a document for reading the report back. Job file and report are written by the code under
 * test and then parsed here.
 */
#include "common/EncodingRecord.h"
#include "common/JobFileNames.h"
#include "common/OptionsRecord.h"
#include "common/TitleJob.h"
#include "mainprogram/load/CMediaInfoReader.h"
#include "mainprogram/load/IsDvdReadySource.h"
#include "mainprogram/load/LoadFailureReport.h"
#include "mainprogram/titles/SourceItem.h"
#include "mainprogram/titles/TitleIdGenerator.h"
#include "mainprogram/titles/TitleJobFile.h"
#include "media/tests/MediaTestTools.h"
#include "platform/WideText.h"
#include "tests/support/DvdEncodingRecord.h"
#include "tests/support/SharedInputFolder.h"
#include "tests/support/TemporaryFolder.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace {

const char kFfmpeg[] = "/usr/bin/ffmpeg";
const char kMediaInfo[] = "/usr/bin/mediainfo";

// Inputs for the whole suite, made once per build with the ffmpeg command.
class MediaFacts : public ::testing::Test {
protected:
    // The derived report suite inherits this static function, so gtest calls it once for either
    // suite and s_folder is assigned again.
    static void SetUpTestSuite()
    {
        const std::vector<std::string> pal
            = {"-f", "lavfi", "-i", "testsrc2=size=720x576:rate=25", "-f", "lavfi", "-i", "sine=sample_rate=48000"};
        const std::vector<std::string> ntsc = {"-f", "lavfi", "-i", "testsrc2=size=720x480:rate=30000/1001",
                                               "-f", "lavfi", "-i", "sine=sample_rate=48000"};
        const std::vector<std::string> palDvd = {"-t", "2", "-target", "pal-dvd", "-video_format", "pal"};
        // A fixed seed keeps the noise the same from run to run, so what the reader makes of
        // corrupt.mpg does not vary.
        std::mt19937 random(7);
        std::string noise(200000, '\0');
        for (char& byte : noise)
            byte = static_cast<char>(random());
        s_folder = SharedInputFolder({
            EncodeStep("pal.mpg", pal, palDvd, {"-aspect", "4:3"}),
            EncodeStep("ntsc.mpg", ntsc, {"-t", "2", "-target", "ntsc-dvd", "-video_format", "ntsc"},
                       {"-aspect", "16:9"}),
            EncodeStep("h264.mp4", pal, {"-t", "2", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"}, {}),
            EncodeStep("pal44k.mpg", pal, palDvd, {"-aspect", "4:3", "-ar", "44100"}),
            EncodeStep("mpeg1.mpg", pal, {"-t", "2", "-target", "pal-vcd"}, {}),
            EncodeStep("mp3.mpg", pal, palDvd, {"-aspect", "4:3", "-c:a", "libmp3lame", "-b:a", "192k"}),
            EncodeStep("mp2.mpg", pal, palDvd, {"-aspect", "4:3", "-c:a", "mp2", "-b:a", "224k"}),
            EncodeStep("lpcm.mpg", pal, palDvd, {"-aspect", "4:3", "-c:a", "pcm_dvd"}),
            EncodeStep("silent.mpg", pal, palDvd, {"-aspect", "4:3", "-an"}),
            EncodeStep("twoaudio.mpg", pal, palDvd, {"-aspect", "4:3", "-map", "0:v", "-map", "1:a", "-map", "1:a"}),
            ToolStep{"/usr/bin/cp", {"pal.mpg", "Vidéo d'été  2009.mpg"}},
            FileStep{"corrupt.mpg", noise},
        });
    }

    // Builds one ffmpeg command line. ffmpeg ties options to the file named after them, so the
    // inputs come first, then the output's options, then its name. The extra options follow the
    // target preset so that they win over it: "-ar 44100" replaces the 48 kHz of "pal-dvd" in
    // pal44k.mpg.
    static ToolStep EncodeStep(const std::string& name, std::vector<std::string> inputs,
                               const std::vector<std::string>& target, const std::vector<std::string>& extra)
    {
        inputs.insert(inputs.begin(), {"-v", "error", "-y"});
        inputs.insert(inputs.end(), target.begin(), target.end());
        inputs.insert(inputs.end(), extra.begin(), extra.end());
        inputs.push_back(name);
        return {kFfmpeg, inputs};
    }

    // Joins the names without looking at the disk, so "missing.mpg" gives a path that reaches no
    // file.
    static std::string Path(const std::string& name) { return (s_folder / name).string(); }

    // Empty until SetUpTestSuite has run; static because the inputs outlive the single test's
    // fixture object.
    static fs::path s_folder;
    // Not static: gtest builds a new fixture for each test, so no file left open by one test
    // reaches the next.
    CMediaInfoReader m_reader;
};

fs::path MediaFacts::s_folder;

TEST_F(MediaFacts, DvdComplianceFollowsStreamsStandardAspectAndAudio)
{
    // Without the library the reader calls no source compliant, and the rows that expect false
    // would pass for the wrong reason.
    ASSERT_TRUE(m_reader.IsLibraryLoaded());
    struct Row {
        const char* file;
        int tvSystem;
        int aspect;
        bool compliant;
    };
    // pal.mpg is PAL at 4:3: it passes when both are asked for or both are left open, and fails
    // when either one differs. The H.264 and MPEG-1 files fail even with both left open. A file
    // with no sound passes, while one with two audio streams does not. Noise and a missing file
    // give false, not an error.
    const Row rows[] = {
        {"pal.mpg", DvdPal, DvdAspect4x3, true},
        {"pal.mpg", DvdAnyTvSystem, DvdAnyAspect, true},
        {"pal.mpg", DvdNtsc, DvdAspect4x3, false},
        {"pal.mpg", DvdPal, DvdAspect16x9, false},
        {"ntsc.mpg", DvdNtsc, DvdAspect16x9, true},
        {"ntsc.mpg", DvdPal, DvdAspect16x9, false},
        {"h264.mp4", DvdPal, DvdAnyAspect, false},
        {"h264.mp4", DvdAnyTvSystem, DvdAnyAspect, false},
        {"mpeg1.mpg", DvdAnyTvSystem, DvdAnyAspect, false},
        // Accepted by the muxer, refused by DVD players: 44.1 kHz and MP3 audio.
        {"pal44k.mpg", DvdPal, DvdAspect4x3, false},
        {"mp3.mpg", DvdPal, DvdAspect4x3, false},
        {"mp2.mpg", DvdPal, DvdAspect4x3, true},
        {"lpcm.mpg", DvdPal, DvdAspect4x3, true},
        {"silent.mpg", DvdPal, DvdAspect4x3, true},
        {"twoaudio.mpg", DvdPal, DvdAspect4x3, false},
        {"Vidéo d'été  2009.mpg", DvdPal, DvdAspect4x3, true},
        {"corrupt.mpg", DvdAnyTvSystem, DvdAnyAspect, false},
        {"missing.mpg", DvdAnyTvSystem, DvdAnyAspect, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(m_reader.IsDvdCompliantMpeg(Path(row.file), row.tvSystem, row.aspect), row.compliant)
            << row.file << " " << row.tvSystem << " " << row.aspect;
}

// The streams joined by the test end in a newline, and so does the command's output. Both sides
// lose their trailing newlines, so that only the facts are compared.
std::string WithoutTrailingNewlines(std::string text)
{
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// What the mediainfo command prints for the file with the given template.
std::string MediainfoPrints(const std::string& path, const std::string& inform)
{
    const ToolRun run = RunTool(kMediaInfo, {"--Inform=" + inform, path}, ToolText::Output);
    // EXPECT rather than ASSERT, since gtest's fatal assertions return without a value and this
    // function must return text.
    EXPECT_TRUE(run.succeeded) << path;
    return WithoutTrailingNewlines(run.output);
}

// The facts, stream by stream, as the mediainfo command prints them for the same file.
TEST_F(MediaFacts, FactsEqualWhatTheMediainfoCommandPrints)
{
    for (const char* file : {"pal.mpg", "ntsc.mpg", "h264.mp4", "twoaudio.mpg", "mp2.mpg", "Vidéo d'été  2009.mpg"}) {
        ASSERT_TRUE(m_reader.Open(Path(file))) << file;
        CMediaInfoReader& reader = m_reader;

        // The separators keep an empty fact visible: a missing duration gives two bars in a row
        // and cannot be mistaken for its neighbour.
        std::string facts = reader.GetFormat() + "|" + reader.GetFileSize() + "|" + reader.GetDuration() + "|"
            + reader.GetVideoStreamCount() + "|" + reader.GetAudioStreamCount() + "|" + reader.GetTextStreamCount();
        EXPECT_EQ(facts,
                  MediainfoPrints(Path(file),
                                  "General;%Format%|%FileSize/String%|%Duration/String1%|"
                                  "%VideoCount%|%AudioCount%|%TextCount%"))
            << file;

        facts.clear();
        // The leading "0" turns an empty count into 0, where std::stoi would throw on empty text;
        // a count of "2" becomes "02" and still reads as 2.
        for (int k = 0; k < std::stoi("0" + reader.GetVideoStreamCount()); ++k)
            facts += reader.GetVideoFormat(k) + "|" + reader.GetVideoFormatVersion(k) + "|" + reader.GetVideoWidth(k)
                + "|" + reader.GetVideoHeight(k) + "|" + reader.GetVideoFrameRate(k) + "|" + reader.GetVideoBitRate(k)
                + "|" + reader.GetVideoDisplayAspectRatio(k) + "|" + reader.GetVideoStandard(k) + "\n";
        // The template ends in a backslash and an n, which mediainfo itself turns into a newline
        // after each stream. This matches the newline the loop adds.
        EXPECT_EQ(WithoutTrailingNewlines(facts),
                  MediainfoPrints(Path(file),
                                  "Video;%Format%|%Format_Version%|%Width%|%Height%|%FrameRate%|"
                                  "%BitRate%|%DisplayAspectRatio/String%|%Standard%\\n"))
            << file;

        facts.clear();
        for (int k = 0; k < std::stoi("0" + reader.GetAudioStreamCount()); ++k)
            facts += reader.GetAudioFormat(k) + "|" + reader.GetAudioFormatVersion(k) + "|"
                + reader.GetAudioFormatProfile(k) + "|" + reader.GetAudioBitRate(k) + "|" + reader.GetAudioChannels(k)
                + "|" + reader.GetAudioSamplingRate(k) + "\n";
        EXPECT_EQ(WithoutTrailingNewlines(facts),
                  MediainfoPrints(Path(file),
                                  "Audio;%Format%|%Format_Version%|%Format_Profile%|%BitRate%|"
                                  "%Channel(s)%|%SamplingRate%\\n"))
            << file;
        // Closing ends the round, so the next Open() starts from a closed reader; after the last
        // round the reader must have no facts left.
        reader.Close();
    }
    EXPECT_TRUE(m_reader.GetFormat().empty());
}

TEST_F(MediaFacts, MissingLibraryOpensNothingAndPassesNoSource)
{
    // The constructor does not throw for a library that cannot be found. The failure shows in
    // IsLibraryLoaded(), and later calls give false or empty text.
    CMediaInfoReader reader("libmediainfo-missing.so.0");
    EXPECT_FALSE(reader.IsLibraryLoaded());
    // pal.mpg is a file that a working reader opens and finds compliant, so only the absent
    // library can explain these results.
    EXPECT_FALSE(reader.Open(Path("pal.mpg")));
    EXPECT_TRUE(reader.GetFormat().empty());
    EXPECT_TRUE(reader.GetVideoWidth(0).empty());
    EXPECT_FALSE(reader.IsDvdCompliantMpeg(Path("pal.mpg"), DvdPal, DvdAspect4x3));
}

TEST_F(MediaFacts, DvdReadySourceFollowsTargetOptionsAndAspect)
{
    struct Row {
        int32_t videoType;
        uint8_t convertStdMpeg;
        int32_t tvSystem;
        int32_t aspect;
        bool ready;
        // The default lets a row leave out the file; only the last row names its own.
        const char* file = "pal.mpg";
    };
    // The first row is ready, and the others each change one thing in it. Conversion forced by the
    // option, another target type, the other TV system or the other aspect makes the source not
    // ready. An aspect of 3 or a TV system of 0 leaves it ready.
    const Row rows[] = {
        {VideoType::DvdVideo, 0, TvSystem::Pal, DisplayAspect::Ratio4x3, true},
        {VideoType::DvdVideo, 1, TvSystem::Pal, DisplayAspect::Ratio4x3, false},
        {VideoType::Mpeg2File, 0, TvSystem::Pal, DisplayAspect::Ratio4x3, false},
        {VideoType::DvdVideo, 0, TvSystem::Ntsc, DisplayAspect::Ratio4x3, false},
        {VideoType::DvdVideo, 0, TvSystem::Pal, DisplayAspect::Ratio16x9, false},
        {VideoType::DvdVideo, 0, TvSystem::Pal, 3, true},
        {VideoType::DvdVideo, 0, 0, DisplayAspect::Ratio4x3, true},
        // Compliant, but converted to get the silent track every title of the disc needs.
        {VideoType::DvdVideo, 0, TvSystem::Pal, DisplayAspect::Ratio4x3, false, "silent.mpg"},
    };
    for (const Row& row : rows) {
        // Both records start zeroed, so a row's result depends on the four values set here and on
        // the file.
        GeneralOptions options{};
        options.convertStdMpeg = row.convertStdMpeg;
        EncodingRecord encoding{};
        encoding.videoType = row.videoType;
        encoding.tvSystem = row.tvSystem;
        encoding.aspect = row.aspect;
        // The uint8_t option is cast to int for the failure text, as a stream would print it as a
        // character.
        EXPECT_EQ(IsDvdReadySource(Path(row.file), options, encoding, m_reader), row.ready)
            << row.file << " " << row.videoType << " " << int(row.convertStdMpeg) << " " << row.tvSystem << " "
            << row.aspect;
    }
}

TEST_F(MediaFacts, CompliantSourceGoesIntoTheJobFileUnconverted)
{
    TemporaryFolder program;
    fs::create_directories(program / "menu/data");
    TitleIdGenerator ids;
    std::vector<std::unique_ptr<SourceItem>> items;
    for (const char* file : {"pal.mpg", "h264.mp4"}) {
        // Each source needs its own record, because the row made from it below takes the record
        // over.
        auto media = std::make_unique<MediaRecord>();
        *media = MediaRecord{};
        WriteWideField(media->sourcePath, WideFromUtf8(Path(file)));
        media->hasVideo = 1;
        items.push_back(SourceItem::MakeVideo(std::move(media), ids.Acquire(), "/tmp/qv/"));
    }
    GeneralOptions options{};
    const EncodingRecord encoding = DvdEncodingRecord(TvSystem::Pal);

    TitleJobFileRequest request;
    request.programFolder = program.folder();
    // The request holds plain pointers, so the items vector must outlive the call that writes the
    // job file.
    request.rows = {items[0].get(), items[1].get()};
    request.videoType = encoding.videoType;
    // The lambda refers to options, encoding and the reader by reference; they are locals or
    // members that last past WriteTitleJobFile().
    request.isDvdReadySource
        = [&](const std::string& path) { return IsDvdReadySource(path, options, encoding, m_reader); };
    ASSERT_EQ(WriteTitleJobFile(request).outcome, JobFileOutcome::Written);

    const auto titles = ReadJobFile((program / kJobFileName).string());
    ASSERT_TRUE(titles);
    ASSERT_EQ(titles->size(), 2u);
    // A DVD-ready source is its own output and needs no conversion. The H.264 file is to be
    // converted, so its output lies in the folder given to MakeVideo() and is named after its
    // title id, for example "/tmp/qv/<id>.mpg".
    EXPECT_EQ((*titles)[0].needConvert, 0);
    EXPECT_EQ((*titles)[0].outputPath, Path("pal.mpg"));
    EXPECT_EQ((*titles)[1].needConvert, 1);
    EXPECT_EQ((*titles)[1].outputPath, "/tmp/qv/" + items[1]->titleId.text() + ".mpg");
}

// Adds a private program folder and a parsed report to the shared inputs. Each test writes a
// report into its own folder, so no test sees another's.
class LoadFailureReportTest : public MediaFacts {
protected:
    // The report writer does not make this folder itself; without it, writing fails, as the last
    // test shows.
    void SetUp() override { fs::create_directories(m_program / "report"); }

    // The element belongs to m_document and lasts until that is loaded again or destroyed. A
    // report that does not parse records a failure and may give null, so callers check the result
    // before they use it.
    const TiXmlElement* loadRoot()
    {
        EXPECT_TRUE(m_document.LoadFile((m_program / kLoadFailureReportName).c_str()));
        return m_document.RootElement();
    }

    // Gives empty text for a null element, a missing child and a child without text alike. A test
    // that needs to tell these apart must look the child up itself.
    static std::string Text(const TiXmlElement* element, const char* child)
    {
        const TiXmlElement* found = element ? element->FirstChildElement(child) : nullptr;
        return found && found->GetText() ? found->GetText() : "";
    }

    TemporaryFolder m_program;
    TiXmlDocument m_document;
};

TEST_F(LoadFailureReportTest, NamesEachFailedFileTheReaderCanOpen)
{
    // 1 + 300 + 4 = 305 characters, well past the 259 that the refusal must name.
    const std::string longPath = "/" + std::string(300, 'l') + ".mpg";
    const std::vector<LoadFailure> failures = {
        {Path("corrupt.mpg"), LoadFailureKind::ProbeFailed},
        {Path("missing.mpg"), LoadFailureKind::ProbeFailed},
        {Path("twoaudio.mpg"), LoadFailureKind::ProbeFailed},
        {longPath, LoadFailureKind::PathTooLong},
    };
    ASSERT_TRUE(WriteLoadFailureReport(m_program.folder(), failures, m_reader));

    const std::string bytes = ReadBytes(m_program / kLoadFailureReportName);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the report begins with the root element.
    EXPECT_EQ(bytes.rfind("<AllFileInfo>", 0), 0u) << "no declaration or byte-order mark";

    const TiXmlElement* root = loadRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Value(), "AllFileInfo");
    std::vector<const TiXmlElement*> entries;
    for (const TiXmlElement* entry = root->FirstChildElement("FileInfo"); entry;
         entry = entry->NextSiblingElement("FileInfo"))
        entries.push_back(entry);
    // Four failures give three entries. The reader cannot open missing.mpg, so it is left out; the
    // overlong path gets an entry although no such file exists, as it was refused for its length.
    ASSERT_EQ(entries.size(), 3u);

    // The noise can be opened, so it has a size, but no format is recognised and no Video element
    // is written.
    const TiXmlElement* corrupt = entries[0]->FirstChildElement("GeneralInfo");
    EXPECT_EQ(Text(corrupt, "CompleteName"), Path("corrupt.mpg"));
    EXPECT_EQ(Text(corrupt, "Format"), "");
    EXPECT_FALSE(Text(corrupt, "FileSize").empty());
    EXPECT_EQ(entries[0]->FirstChildElement("Video"), nullptr);

    // The second entry is twoaudio.mpg, because missing.mpg before it left none.
    const TiXmlElement* video = entries[1]->FirstChildElement("Video");
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(Text(entries[1]->FirstChildElement("GeneralInfo"), "Format"), "MPEG-PS");
    EXPECT_EQ(Text(video, "Format"), "MPEG Video");
    EXPECT_EQ(Text(video, "Width"), "720");
    EXPECT_EQ(Text(video, "Standard"), "PAL");
    int audioCount = 0;
    for (const TiXmlElement* audio = entries[1]->FirstChildElement("Audio"); audio;
         audio = audio->NextSiblingElement("Audio")) {
        EXPECT_EQ(Text(audio, "SamplingRate"), "48000");
        ++audioCount;
    }
    EXPECT_EQ(audioCount, 2);

    EXPECT_EQ(Text(entries[2]->FirstChildElement("GeneralInfo"), "CompleteName"), longPath);
    EXPECT_NE(Text(entries[2], "Refused").find("259"), std::string::npos);
}

TEST_F(LoadFailureReportTest, NoFailureLeavesAnEmptyRoot)
{
    // Old content goes in first, to show that a load without failures replaces an earlier report
    // instead of leaving it in place.
    WriteBytes(m_program / kLoadFailureReportName, "old report");
    ASSERT_TRUE(WriteLoadFailureReport(m_program.folder(), {}, m_reader));
    EXPECT_EQ(ReadBytes(m_program / kLoadFailureReportName), "<AllFileInfo />\n");
}

TEST_F(LoadFailureReportTest, MissingReportFolderIsReported)
{
    // Undoes what SetUp() made, so that the writer has nowhere to put the report.
    fs::remove_all(m_program / "report");
    EXPECT_FALSE(
        WriteLoadFailureReport(m_program.folder(), {{Path("corrupt.mpg"), LoadFailureKind::ProbeFailed}}, m_reader));
}

} // namespace
