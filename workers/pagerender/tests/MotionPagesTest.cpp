#include "common/EncodingRecord.h"
#include "common/JobFileNames.h"
#include "common/PageRenderBlock.h"
#include "common/SettingsRecordFiles.h"
#include "encoding/tests/ClipChecks.h"
#include "encoding/tests/ColourClip.h"
#include "encoding/tests/PageTestCases.h"
#include "jobs/PageRenderJob.h"
#include "jobs/tests/RunToOutcome.h"
#include "media/tests/MediaTestTools.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "tests/support/DvdEncodingRecord.h"
#include "tests/support/HangLimit.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/UniqueBlockName.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace {

constexpr char kFont[]
    = R"(lfCharSet="0" lfClipPrecision="0" lfEscapement="0" lfHeight="-60" lfItalic="0" lfOrientation="0" )"
      R"(lfOutPrecision="0" lfPitchAndFamily="0" lfQuality="0" lfStrikeOut="0" lfUnderline="0" lfWeight="900" lfWidth="0")";

// The title's clip shows one colour a second; the page background video two others.
const std::vector<QColor> kTitleColours = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
const std::vector<QColor> kBackgroundColours = {Qt::magenta, Qt::cyan, Qt::magenta};
const QColor kTitleBitmap(0, 90, 0);
const QColor kChapterBitmap(90, 90, 90);

// Where a picture lies on the page as designed (480 lines) and what it shows at two
// moments of its clip.
struct Expectation {
    int x;
    int y;
    QColor early; // 0.4 s into the clip
    QColor late; // 1.5 s into the clip
};

void SavePicture(const fs::path& path, int width, int height, QColor color)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(color);
    fs::create_directories(path.parent_path());
    ASSERT_TRUE(picture.save(QString::fromStdString(path.string())));
}

std::string Attribute(const char* name, int value)
{
    return std::string(" ") + name + "=\"" + std::to_string(value) + "\"";
}

std::string ChapterButton(int x, int start, int end)
{
    return "<button id=\"4\" bStillImage=\"0\" ownertype=\"2\" opacity=\"1.00\"" + Attribute("x", x)
        + " y=\"60\" width=\"160\" height=\"120\"" + Attribute("starttime", start) + Attribute("endtime", end)
        + " duration=\"4\" supportsetendtime=\"0\" supportseeking=\"1\"><background></background><sourcemedia>{title}"
          "</sourcemedia><outputmedia></outputmedia></button>";
}

std::string FrameFolders(const fs::path& output)
{
    std::string found;
    for (const fs::directory_entry& entry : fs::directory_iterator(output))
        if (entry.path().string().ends_with("_dir"))
            found += entry.path().filename().string() + " ";
    return found;
}

// A menu of a guide page over a background video with sound, a title page over music with
// two motion buttons of one title (the second from its preview start) and a slideshow
// button, and two chapter pages of that title.
class QvPageMotionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_inputs = new TemporaryFolder;
        // The clips are made once per build; the pictures and the noise are quick to make.
        fs::copy(SharedInputFolder({ColourClipStep("title.mp4", kTitleColours, 25, false),
                                    ColourClipStep("background.mp4", kBackgroundColours, 30, true),
                                    SampleStep(Sample::Mp3WithCover, "music.mp3", 3)}),
                 s_inputs->path());
        SavePicture(*s_inputs / "yellow.png", 160, 120, Qt::yellow);
        SavePicture(*s_inputs / "white.png", 160, 120, Qt::white);
        // Noise the size of a clip.
        std::mt19937 noise(8);
        std::string bytes(64 * 1024, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(noise());
        WriteBytes(*s_inputs / "corrupt.mp4", bytes);
    }
    static void TearDownTestSuite()
    {
        delete s_inputs;
        s_inputs = nullptr;
    }

    void SetUp() override
    {
        const std::string folder = m_program.folder();
        for (const char* sub : {"menu/data", "menu/output", "menu/image/pages"})
            fs::create_directories(m_program.path() / sub);
        SavePicture(TitlePageBitmapName(folder, 0), 720, 480, kTitleBitmap);
        for (int page = 0; page < 2; ++page)
            SavePicture(ChapterPageBitmapName(folder, page, 4), 720, 480, kChapterBitmap);
        WriteBytes(m_program.path() / kJobFileName,
                   "<alltitles><title id=\"5\" bStillImage=\"1\" duration=\"2\"><output>/tmp/5.mpg</output>"
                   "<image><bk></bk><source>"
                       + input("yellow.png")
                       + "</source></image>"
                         "<image><bk></bk><source>"
                       + input("white.png")
                       + "</source></image>"
                         "<music></music></title></alltitles>");
    }

    static std::string input(const char* name) { return (*s_inputs / name).string(); }

    // The guide and title pages last pageSeconds; the second motion button's title has a
    // clip of its own.
    void writeMenu(int pageSeconds, const std::string& titleClip, const std::string& secondClip,
                   const std::string& backgroundVideo)
    {
        const std::string folder = m_program.folder();
        std::string xml = "<menu enable=\"1\" currenteditmode=\"0\" enableguide=\"1\" enabletitle=\"1\">";
        xml += "<guide" + Attribute("duration", pageSeconds)
            + " usevideoforbk=\"1\"><background></background>"
              "<outputbackground></outputbackground><outputmedia></outputmedia>"
              "<backgroundmusic starttime=\"0.00\"></backgroundmusic><backgroundvideo starttime=\"0.00\">"
            + backgroundVideo + "</backgroundvideo>";
        xml += std::string("<text opacity=\"1.00\" x=\"40\" y=\"40\" width=\"200\" height=\"80\" color=\"16777215\" ")
            + kFont
            + " lineheight=\"80\"><background></background><content>\u2588</content><fontname>Arial"
              "</fontname></text>";
        xml += std::string("<btnplay disable=\"0\" opacity=\"1.00\" left=\"300\" top=\"380\" right=\"420\" "
                           "bottom=\"440\" colorfont=\"0\" ")
            + kFont + "><background>" + input("yellow.png")
            + "</background><content></content><fontname>Arial</fontname></btnplay></guide>";
        xml += "<title" + Attribute("duration", pageSeconds)
            + " usevideoforbk=\"0\" currentedit=\"1\" "
              "enablechapter=\"1\"><background></background><outputbackground>"
            + TitlePageBitmapName(folder, 0)
            + "</outputbackground><outputmedia></outputmedia><backgroundmusic starttime=\"0.00\">" + input("music.mp3")
            + "</backgroundmusic>";
        const auto titleButton
            = [&](int id, int still, int x, int previewStart, const std::string& clip, const std::string& chapters) {
                  return "<button" + Attribute("id", id) + Attribute("bStillImage", still)
                      + " ownertype=\"1\" opacity=\"1.00\"" + Attribute("x", x)
                      + " y=\"60\" width=\"200\" height=\"150\" starttime=\"0\" endtime=\"4\" duration=\"4\" "
                        "supportsetendtime=\"0\" supportseeking=\"1\" bDisableBK=\"0\" bUseOtherImageForBK=\"0\""
                      + Attribute("previewstarttime", previewStart) + " clrfont=\"0\" " + kFont
                      + "><background></background><sourcemedia>" + clip
                      + "</sourcemedia><outputmedia>"
                        "</outputmedia><fontname>Arial</fontname><text></text><previewbkimage></previewbkimage>"
                      + chapters + "</button>";
              };
        const auto chapterPage = [&](const std::string& buttons) {
            return "<chapter duration=\"2\" usevideoforbk=\"0\" currentedit=\"0\"><background></background>"
                   "<outputbackground>{bitmap}</outputbackground><outputmedia></outputmedia>"
                   "<backgroundmusic starttime=\"0.00\"></backgroundmusic>"
                + buttons + "</chapter>";
        };
        std::string chapters
            = chapterPage(ChapterButton(40, 0, 3) + ChapterButton(300, 1, 4)) + chapterPage(ChapterButton(40, 2, 5));
        // Each chapter page has its own bitmap, named by its index.
        for (int page = 0; page < 2; ++page)
            chapters.replace(chapters.find("{bitmap}"), 8, ChapterPageBitmapName(folder, page, 4));
        for (std::size_t at; (at = chapters.find("{title}")) != std::string::npos;)
            chapters.replace(at, 7, titleClip);
        xml += titleButton(4, 0, 40, 0, titleClip, chapters);
        xml += titleButton(8, 0, 260, 1, secondClip, "");
        xml += titleButton(5, 1, 480, 0, "", "");
        xml += "</title></menu>";
        WriteBytes(MenuRenderProjectPath(folder), xml);
    }

    void writeRecord(const TvSystemCase& tv)
    {
        ASSERT_TRUE(WriteEncodingBlock(EncodingRecordPath(m_program.folder()),
                                       DvdEncodingRecord(tv.pal ? TvSystem::Pal : TvSystem::Ntsc)));
    }

    PageRenderBlock run(PageRenderBlock orders)
    {
        PageRenderJob job(m_program.folder(), PageRenderBlockName(1, UniqueBlockName("QvPageMotionTest")), orders);
        job.setTimings(kPatientTimings);
        EXPECT_TRUE(job.start()) << job.failureReason();
        EXPECT_TRUE(RunToOutcome(job, std::chrono::seconds(240)));
        EXPECT_TRUE(job.exitStatus() && job.exitStatus()->succeeded());
        return job.state();
    }

    fs::path output() const { return m_program.path() / "menu" / "output"; }
    std::string guideClip() const { return GuidePageClipName(m_program.folder()); }
    std::string titleClip() const { return TitlePageClipName(m_program.folder(), 0); }
    std::string chapterClip(int page) const { return ChapterPageClipName(m_program.folder(), page, 4); }

    void expectClip(const std::string& clip, const TvSystemCase& tv)
    {
        ASSERT_TRUE(fs::exists(clip));
        EXPECT_EQ(StreamCodecs(clip), (std::vector<std::string>{"video:mpeg2video", "audio:ac3"}));
        const std::optional<ProbedFile> probed = Ffprobe(clip);
        ASSERT_TRUE(probed && !probed->streams.empty());
        for (const ProbedStream& stream : probed->streams) {
            if (stream.type == "video") {
                EXPECT_EQ(stream.width, 720);
                EXPECT_EQ(stream.height, tv.height);
                EXPECT_NEAR(stream.frameRate, tv.frameRate, 0.01);
            }
        }
        const std::optional<double> seconds = VideoSeconds(clip);
        ASSERT_TRUE(seconds);
        EXPECT_NEAR(*seconds, 2.0, 1.0 / tv.frameRate + 1e-6);
    }

    // Frames 0.4 s and 1.5 s into the clip, kept beside the tests as pictures to look at,
    // and what they show at each place.
    void expectFrames(const std::string& label, const std::string& clip, const TvSystemCase& tv,
                      const std::vector<Expectation>& places)
    {
        SCOPED_TRACE(clip);
        const double scale = tv.pal ? 1.2 : 1.0;
        const std::string stem = label + "_" + tv.name + "_" + fs::path(clip).stem().string();
        for (const bool early : {true, false}) {
            const QImage frame = FfmpegFrameAt(clip, early ? 0.4 : 1.5);
            ASSERT_FALSE(frame.isNull());
            frame.save(QString::fromStdString(TestProgramFolder() + stem + (early ? "_0.4s.png" : "_1.5s.png")));
            for (const Expectation& place : places) {
                const QColor want = early ? place.early : place.late;
                const QColor got = frame.pixelColor(place.x, int(place.y * scale));
                EXPECT_TRUE(NearColour(got, want))
                    << (early ? "early " : "late ") << place.x << "," << place.y << ": got " << got.name().toStdString()
                    << ", want " << want.name().toStdString();
            }
        }
    }

    static TemporaryFolder* s_inputs;
    PrivateProgramFolder m_program;
};

TemporaryFolder* QvPageMotionTest::s_inputs = nullptr;

TEST_F(QvPageMotionTest, MotionButtonsVideoBackgroundsAndChapterPagesForPalAndNtsc)
{
    writeMenu(2, input("title.mp4"), input("title.mp4"), input("background.mp4"));
    for (const TvSystemCase& tv : {kPal, kNtsc}) {
        SCOPED_TRACE(tv.name);
        writeRecord(tv);
        const PageRenderBlock block = run({});
        EXPECT_EQ(block.done, 1);
        EXPECT_EQ(block.percent, 100.0);
        for (const std::string& clip : {guideClip(), titleClip(), chapterClip(0), chapterClip(1)}) {
            SCOPED_TRACE(clip);
            expectClip(clip, tv);
        }
        // Every frame folder went with its page.
        EXPECT_EQ(FrameFolders(output()), "");

        // The background video, with the text and the play button drawn over it.
        expectFrames(
            "pagemotion", guideClip(), tv,
            {{600, 250, Qt::magenta, Qt::cyan}, {55, 80, Qt::white, Qt::white}, {360, 410, Qt::yellow, Qt::yellow}});
        // Both motion buttons move, the second from its preview start; the slideshow
        // turns to its second picture; the page bitmap lies beneath.
        expectFrames("pagemotion", titleClip(), tv,
                     {{140, 135, Qt::red, Qt::green},
                      {360, 135, Qt::green, Qt::blue},
                      {580, 135, Qt::yellow, Qt::white},
                      {20, 400, kTitleBitmap, kTitleBitmap}});
        // Each chapter button shows its own chapter, moving.
        expectFrames("pagemotion", chapterClip(0), tv,
                     {{120, 120, Qt::red, Qt::green},
                      {380, 120, Qt::green, Qt::blue},
                      {20, 400, kChapterBitmap, kChapterBitmap}});
        expectFrames("pagemotion", chapterClip(1), tv,
                     {{120, 120, Qt::blue, Qt::yellow}, {380, 120, kChapterBitmap, kChapterBitmap}});

        // The guide page sounds with its video's sound, the title page with its music.
        for (const std::string& clip : {guideClip(), titleClip()}) {
            const std::optional<double> volume = MeanVolumeDb(clip, 0.2, 1.5);
            ASSERT_TRUE(volume) << clip;
            EXPECT_GT(*volume, -40.0) << clip;
        }
    }
}

// SIGTERM, what the worker of a program that ended gets, ends it as a cancel does, with the
// exit code that tells its parent a signal ended it. The frame folder lives until its
// minute-long page is made, so the worker is still at work when it is asked to end.
TEST_F(QvPageMotionTest, CancelDuringExtractionEndsTheWorkerAndLeavesNoFrames)
{
    writeRecord(kPal);
    writeMenu(60, input("title.mp4"), input("title.mp4"), input("background.mp4"));
    struct Case {
        int32_t mode;
        std::string clip;
        fs::path frameFolder; // cancelled once it appears
    };
    // A motion button's clip, extracted before its page; a background, beside its page.
    const Case cases[] = {
        {PageRenderTitlePage, titleClip(), TitleButtonClipName(m_program.folder(), 200, 150, 4) + "_dir"},
        {PageRenderGuidePage, guideClip(), guideClip() + "_dir"},
    };
    for (const bool bySignal : {false, true})
        for (const Case& row : cases) {
            SCOPED_TRACE(row.clip + (bySignal ? ", SIGTERM" : ", cancel"));
            PageRenderBlock orders{};
            orders.mode = row.mode;
            PageRenderJob job(m_program.folder(), PageRenderBlockName(1, UniqueBlockName("QvPageMotionTest")), orders);
            job.setTimings(kPatientTimings);
            ASSERT_TRUE(job.start()) << job.failureReason();
            // Cancelled once the frame folder exists.
            bool cancelled = false;
            const bool ended = RunToOutcome(job, std::chrono::seconds(150), [&] {
                if (!cancelled && fs::exists(row.frameFolder)) {
                    if (bySignal)
                        kill(job.processId(), SIGTERM);
                    else
                        job.stop();
                    cancelled = true;
                }
            });
            ASSERT_TRUE(cancelled) << row.frameFolder << " never appeared";
            ASSERT_TRUE(ended);
            ASSERT_TRUE(job.exitStatus());
            EXPECT_EQ(job.exitStatus()->kind, ProcessExit::Kind::Exited);
            EXPECT_EQ(job.exitStatus()->code, bySignal ? 128 + SIGTERM : 0);
            EXPECT_EQ(job.state().done, 0);
            EXPECT_LT(job.state().percent, 50.0);
            EXPECT_EQ(FrameFolders(output()), "");
            EXPECT_FALSE(fs::exists(row.clip));
            for (const fs::directory_entry& entry : fs::directory_iterator(output()))
                EXPECT_FALSE(entry.path().string().ends_with(".pending")) << entry.path();
        }
}

TEST_F(QvPageMotionTest, MissingOrCorruptSourcesRenderThePagesWithoutTheirMotion)
{
    writeRecord(kNtsc);
    // The first title's clip is missing; the second's and the background video are noise.
    writeMenu(2, input("missing.mp4"), input("corrupt.mp4"), input("corrupt.mp4"));
    const auto start = std::chrono::steady_clock::now();
    const PageRenderBlock block = run({});
    EXPECT_LT(std::chrono::steady_clock::now() - start, HangLimit(std::chrono::seconds(60)));
    EXPECT_EQ(block.done, 1);
    EXPECT_EQ(block.percent, 100.0);
    for (const std::string& clip : {guideClip(), titleClip(), chapterClip(0), chapterClip(1)})
        expectClip(clip, kNtsc);
    EXPECT_EQ(FrameFolders(output()), "");
    // The bitmaps show where the motion would be; the slideshow still runs.
    expectFrames("pagemotion_nosource", titleClip(), kNtsc,
                 {{140, 135, kTitleBitmap, kTitleBitmap},
                  {360, 135, kTitleBitmap, kTitleBitmap},
                  {580, 135, Qt::yellow, Qt::white}});
    expectFrames("pagemotion_nosource", chapterClip(0), kNtsc, {{120, 120, kChapterBitmap, kChapterBitmap}});
    // Without background frames the guide page is black beneath its text and button.
    expectFrames("pagemotion_nosource", guideClip(), kNtsc,
                 {{600, 250, Qt::black, Qt::black}, {360, 410, Qt::yellow, Qt::yellow}});
}

} // namespace
