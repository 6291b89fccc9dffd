/*
 * Runs the real QvPageRender worker on a private program folder and judges it from outside. SetUp
 * writes the page bitmaps, pictures, job file and menu project; a test then adds the encoding
 * record with writeRecord and starts the worker, mostly through run. What comes back is the final
 * shared block, the exit code, the standard error and the clips, whose streams, pixels and
 * loudness are measured. Other tests feed it extreme numbers, absent inputs, named pipes and a
 * cancel in mid-render.
 */
#include "common/EncodingRecord.h"
#include "common/JobFileNames.h"
#include "common/PageRenderBlock.h"
#include "common/SettingsRecordFiles.h"
#include "common/WorkerExitCode.h"
#include "encoding/tests/ClipChecks.h"
#include "encoding/tests/PageTestCases.h"
#include "jobs/PageRenderJob.h"
#include "jobs/tests/RunToOutcome.h"
#include "media/tests/MediaTestTools.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "platform/Process.h"
#include "platform/SharedBlock.h"
#include "platform/WholeFile.h"
#include "tests/support/DvdEncodingRecord.h"
#include "tests/support/HangLimit.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/QtTestEnvironment.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/UniqueBlockName.h"

#include <QGuiApplication>
#include <QPainter>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>

// The labels in SavePicture are drawn in this process, and painting text needs a QGuiApplication
// here; the worker runs as a process of its own.
static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QGuiApplication>);

namespace fs = std::filesystem;

namespace {

// Spliced into the text, navigation button and title button elements that writeMenu builds, so
// they share one set of font attributes.
constexpr char kFont[]
    = R"(lfCharSet="0" lfClipPrecision="0" lfEscapement="0" lfHeight="-24" lfItalic="0" lfOrientation="0" )"
      R"(lfOutPrecision="0" lfPitchAndFamily="0" lfQuality="0" lfStrikeOut="0" lfUnderline="0" lfWeight="700" lfWidth="0")";

// Dark page colours, far from the white, red and yellow drawn over them, so a probe still tells
// page from picture after the lossy MPEG-2 encoding.
const QColor kGuideColor(0, 0, 160);
const QColor kTitleColor(0, 120, 0);

void SavePicture(const fs::path& path, int width, int height, QColor color, const QString& label = {})
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(color);
    if (!label.isEmpty()) {
        QPainter painter(&picture);
        // The box is larger than the centred label, so the spot at (110, 110) stays plain white.
        // The guide page test probes there to see that the bitmap reached the clip.
        painter.fillRect(100, 100, 200, 100, Qt::white);
        painter.setPen(Qt::black);
        painter.setFont(QFont(QStringLiteral("Liberation Sans"), 32));
        painter.drawText(QRect(100, 100, 200, 100), Qt::AlignCenter, label);
    }
    fs::create_directories(path.parent_path());
    ASSERT_TRUE(picture.save(QString::fromStdString(path.string())));
}

// A menu of a guide page (its bitmap, music, and a text and play button that the bitmap
// already shows) and one title page with a picture button, a still-image title and a
// caption-only button.
class QvPageRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string folder = m_program.folder();
        for (const char* sub : {"menu/data", "menu/output", "menu/image/pages"})
            fs::create_directories(m_program.path() / sub);
        SavePicture(GuidePageBitmapName(folder), 720, 480, kGuideColor, QStringLiteral("Guide"));
        SavePicture(TitlePageBitmapName(folder, 0), 720, 480, kTitleColor);
        SavePicture(m_inputs / "other.jpg", 640, 480, Qt::red);
        SavePicture(m_inputs / "yellow.png", 320, 240, Qt::yellow);
        SavePicture(m_inputs / "magenta.png", 320, 240, Qt::magenta);
        // This MP3 carries a cover picture. expectClip wants exactly one video and one audio
        // stream, so a cover passed on as a stream would show.
        m_music = SharedInputFolder({SampleStep(Sample::Mp3WithCover, "music.mp3", 4)}) / "music.mp3";
        // Title 5 supplies the pictures for the menu's button 5, which has none of its own. Two
        // pictures over 4 seconds get 2 seconds each, so a look one second into the page finds the
        // yellow one.
        WriteBytes(m_program.path() / kJobFileName,
                   "<alltitles><title id=\"5\" bStillImage=\"1\" duration=\"4\"><output>/tmp/5.mpg</output>"
                   "<image><bk></bk><source>"
                       + (m_inputs / "yellow.png").string()
                       + "</source></image>"
                         "<image><bk></bk><source>"
                       + (m_inputs / "magenta.png").string()
                       + "</source></image>"
                         "<music></music></title></alltitles>");
        writeMenu(2);
    }

    // The argument sets the guide page's length alone; the title page stays at 2 seconds. Calling
    // it again replaces the menu project, which tests use for a longer guide or to restore a
    // project they removed.
    void writeMenu(int guideSeconds)
    {
        const std::string folder = m_program.folder();
        std::string xml = "<menu enable=\"1\" currenteditmode=\"0\" enableguide=\"1\" enabletitle=\"1\">";
        xml += "<guide duration=\"" + std::to_string(guideSeconds)
            + "\" usevideoforbk=\"0\"><background></background>"
              "<outputbackground>"
            + GuidePageBitmapName(folder) + "</outputbackground><outputmedia>" + GuidePageClipName(folder)
            + "</outputmedia><backgroundmusic starttime=\"0.50\">" + m_music.string() + "</backgroundmusic>";
        xml += std::string("<text opacity=\"1.00\" x=\"400\" y=\"300\" width=\"200\" height=\"60\" color=\"65535\" ")
            + kFont
            + " lineheight=\"30\"><background></background><content>Not "
              "drawn</content><fontname>Arial</fontname></text>";
        // Its yellow picture covers columns 400 to 500 and rows 400 to 450. The worker must not
        // draw it over a still background, so the probe at (450, 425) expects the page colour.
        xml += std::string(
                   "<btnplay disable=\"0\" opacity=\"1.00\" left=\"400\" top=\"400\" right=\"500\" bottom=\"450\" "
                   "colorfont=\"255\" ")
            + kFont + "><background>" + (m_inputs / "yellow.png").string()
            + "</background><content>Play</content><fontname>Arial</fontname></btnplay>";
        // A video button on the guide page, which the designer never puts there, has no
        // motion to wait for.
        xml += "<button id=\"7\" bStillImage=\"0\" ownertype=\"2\" opacity=\"1\" x=\"500\" y=\"50\" width=\"100\" "
               "height=\"80\" starttime=\"0\" endtime=\"30\" duration=\"30\"><background></background>"
               "<sourcemedia>/videos/none.avi</sourcemedia><outputmedia></outputmedia></button>";
        xml += "</guide>";
        xml += "<title duration=\"2\" usevideoforbk=\"0\" currentedit=\"1\" "
               "enablechapter=\"0\"><background></background>"
               "<outputbackground>"
            + TitlePageBitmapName(folder, 0) + "</outputbackground><outputmedia>" + TitlePageClipName(folder, 0)
            + "</outputmedia><backgroundmusic starttime=\"0.00\"></backgroundmusic>";
        // Title buttons share row 100 and a size of 200 by 150 and differ in their column, so one
        // row of probes reaches them all. The two flags choose what is shown: disable drops the
        // picture, other takes it from other_image.
        const auto button = [](int id, int still, int x, int disable, int other, const std::string& other_image,
                               const char* caption) {
            return "<button id=\"" + std::to_string(id) + "\" bStillImage=\"" + std::to_string(still)
                + "\" ownertype=\"1\" opacity=\"1.00\" x=\"" + std::to_string(x)
                + "\" y=\"100\" width=\"200\" height=\"150\" starttime=\"0\" endtime=\"30\" duration=\"30\" "
                  "supportsetendtime=\"0\" supportseeking=\"1\" bDisableBK=\""
                + std::to_string(disable) + "\" bUseOtherImageForBK=\"" + std::to_string(other)
                + "\" previewstarttime=\"0\" clrfont=\"16777215\" " + kFont
                + "><background></background><sourcemedia>/videos/none.avi</sourcemedia><outputmedia></outputmedia>"
                  "<fontname>Arial</fontname><text>"
                + caption + "</text><previewbkimage>" + other_image + "</previewbkimage></button>";
        };
        // Button 4 shows the red picture at columns 40 to 240, button 5 the still-image title at
        // 300 to 500, and button 6 just its caption at 520 to 720.
        xml += button(4, 0, 40, 0, 1, (m_inputs / "other.jpg").string(), "Movie");
        xml += button(5, 1, 300, 0, 0, "", "");
        xml += button(6, 0, 520, 1, 0, "", "Notes");
        xml += "</title></menu>";
        WriteBytes(MenuRenderProjectPath(folder), xml);
    }

    // Has to be called before a run that should render: SetUp writes no encoding record, and the
    // worker fails without one.
    void writeRecord(const TvSystemCase& tv, int32_t videoType = VideoType::DvdVideo)
    {
        EncodingRecord record = DvdEncodingRecord(tv.pal ? TvSystem::Pal : TvSystem::Ntsc);
        record.videoType = videoType;
        record.aspect = DisplayAspect::Ratio16x9; // menus stay 4:3
        ASSERT_TRUE(WriteEncodingBlock(EncodingRecordPath(m_program.folder()), record));
    }

    // Runs the worker through its driver on a fresh block; the block's final image.
    // Without a block it runs bare, as no parent would start it. Its standard error, up
    // to its last line, is kept in m_standardError; it ends with the exit code given.
    PageRenderBlock run(PageRenderBlock orders, bool withBlock = true, WorkerExitCode exit = WorkerExitCode::Done)
    {
        // A new name for each call, so that nothing left by an earlier run can be taken for this
        // one's result.
        m_blockName = PageRenderBlockName(1, UniqueBlockName("QvPageRenderTest"));
        if (!withBlock) {
            const fs::path errors = m_inputs / "stderr.txt";
            ProcessSetup setup;
            // Close-on-exec keeps this descriptor from leaking into the worker under its own
            // number; the worker gets it as standard error through the setup.
            setup.error = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            EXPECT_GE(setup.error, 0);
            ChildProcess worker;
            EXPECT_TRUE(worker.start(m_program.program("QvPageRender"), {m_blockName}, setup));
            // The worker has its own copy by now, so this side can let go before waiting.
            close(setup.error);
            EXPECT_TRUE(worker.wait(HangLimitMs(240000)));
            EXPECT_TRUE(worker.exitStatus() && worker.exitStatus()->code == static_cast<int>(exit));
            m_standardError = ReadBytes(errors);
            // Drops one line end, so a test can compare the last line with ends_with.
            if (m_standardError.ends_with('\n'))
                m_standardError.pop_back();
            // There is no block to read, so the caller gets a zeroed one, whose done is 0.
            return {};
        }
        PageRenderJob job(m_program.folder(), m_blockName, orders);
        job.setTimings(kPatientTimings);
        EXPECT_TRUE(job.start()) << job.failureReason();
        EXPECT_TRUE(RunToOutcome(job, std::chrono::seconds(240)));
        EXPECT_TRUE(job.exitStatus() && job.exitStatus()->code == static_cast<int>(exit));
        // The driver has to translate the exit code: Done stays Done, and any other code expected
        // here counts as Failed.
        EXPECT_EQ(job.outcome(), exit == WorkerExitCode::Done ? WorkerOutcome::Done : WorkerOutcome::Failed);
        m_standardError = job.standardError().text();
        return job.state();
    }

    std::string guideClip() const { return GuidePageClipName(m_program.folder()); }
    std::string titleClip() const { return TitlePageClipName(m_program.folder(), 0); }

    // Fits clips of pages that last 2 seconds, as writeMenu(2) makes them. It returns early on a
    // missing clip, and the trace names the clip in the failure.
    void expectClip(const std::string& clip, const TvSystemCase& tv)
    {
        SCOPED_TRACE(clip);
        ASSERT_TRUE(fs::exists(clip));
        // Compares the whole list, so an extra stream or a changed order fails as well as a wrong
        // codec.
        EXPECT_EQ(StreamCodecs(clip), (std::vector<std::string>{"video:mpeg2video", "audio:ac3"}));
        const std::optional<ProbedFile> probed = Ffprobe(clip);
        ASSERT_TRUE(probed && !probed->streams.empty());
        for (const ProbedStream& stream : probed->streams) {
            if (stream.type == "video") {
                EXPECT_EQ(stream.width, 720);
                EXPECT_EQ(stream.height, tv.height);
                EXPECT_NEAR(stream.frameRate, tv.frameRate, 0.01);
            } else if (stream.type == "audio") {
                EXPECT_EQ(stream.sampleRate, 48000);
            }
        }
        const std::optional<double> seconds = VideoSeconds(clip);
        ASSERT_TRUE(seconds);
        // A page holds whole frames only, so it may fall short by part of one. At 29.97 frames per
        // second, 2 seconds give 59 frames or about 1.969 s, which is 0.031 s short and within one
        // frame's 0.033 s.
        EXPECT_NEAR(*seconds, 2.0, 1.0 / tv.frameRate + 1e-6);
    }

    // A frame one second in, saved beside the tests as a picture to look at.
    QImage frameOf(const std::string& clip, const std::string& artefact)
    {
        const QImage frame = FfmpegFrameAt(clip, 1.0);
        EXPECT_FALSE(frame.isNull());
        frame.save(QString::fromStdString(TestProgramFolder() + artefact));
        return frame;
    }

    PrivateProgramFolder m_program;
    TemporaryFolder m_inputs;
    fs::path m_music;
    // Kept for the test that expects the worker's complaint to name the block it did not find.
    std::string m_blockName;
    std::string m_standardError;
};

TEST_F(QvPageRenderTest, RendersTheSelectedPagesInEveryModeForPalAndNtsc)
{
    for (const TvSystemCase& tv : {kPal, kNtsc}) {
        writeRecord(tv);
        // The page is laid out on 480 rows and a PAL picture has 576, so rows are multiplied by
        // 1.2 while columns stay as they are: row 110 becomes 132.
        const double scale = tv.pal ? 1.2 : 1.0;
        for (const int32_t mode : {PageRenderAllPages, PageRenderGuidePage, PageRenderTitlePage}) {
            SCOPED_TRACE(std::string(tv.name) + " mode " + std::to_string(mode));
            // Removing both clips first makes their later existence proof of what this very mode
            // rendered.
            fs::remove(guideClip());
            fs::remove(titleClip());
            PageRenderBlock orders{};
            orders.mode = mode;
            const PageRenderBlock block = run(orders);
            EXPECT_EQ(block.done, 1);
            EXPECT_EQ(block.percent, 100.0);
            EXPECT_EQ(block.mode, mode);
            EXPECT_EQ(fs::exists(guideClip()), mode != PageRenderTitlePage);
            EXPECT_EQ(fs::exists(titleClip()), mode != PageRenderGuidePage);
            // The streams and pixels are examined once per TV system, in the mode that yields both
            // clips; the other modes just show which clips appear.
            if (mode != PageRenderAllPages)
                continue;
            expectClip(guideClip(), tv);
            expectClip(titleClip(), tv);

            const QImage guide = frameOf(guideClip(), std::string("pagerender_") + tv.name + "_page_Guide.png");
            EXPECT_TRUE(NearColour(guide.pixelColor(50, 50), kGuideColor));
            EXPECT_TRUE(NearColour(guide.pixelColor(110, int(110 * scale)), Qt::white));
            // Over a still background the bitmap already holds texts and navigation buttons.
            EXPECT_TRUE(NearColour(guide.pixelColor(450, int(425 * scale)), kGuideColor));

            const QImage title = frameOf(titleClip(), std::string("pagerender_") + tv.name + "_page_Title_00.png");
            EXPECT_TRUE(NearColour(title.pixelColor(60, int(110 * scale)), Qt::red));
            EXPECT_TRUE(NearColour(title.pixelColor(320, int(110 * scale)), Qt::yellow));
            // Inside button 6 but beside its centred caption: without a picture the page colour
            // must show through. The next probe lies outside all three buttons.
            EXPECT_TRUE(NearColour(title.pixelColor(530, int(110 * scale)), kTitleColor));
            EXPECT_TRUE(NearColour(title.pixelColor(650, int(400 * scale)), kTitleColor));

            // The guide page's music from its start time; silence on the title page.
            const std::optional<double> music = MeanVolumeDb(guideClip(), 0.2, 1.5);
            ASSERT_TRUE(music);
            EXPECT_GT(*music, -40.0);
            // The title clip has an audio stream although the page names no music, as expectClip
            // has just checked, so its silence can be measured.
            const std::optional<double> silence = MeanVolumeDb(titleClip(), 0.2, 1.5);
            ASSERT_TRUE(silence);
            EXPECT_LT(*silence, -80.0);
        }
    }
    // Runs after all six renders: no file with ".pending" in its name may be left in the output
    // folder.
    for (const fs::directory_entry& entry : fs::directory_iterator(m_program.path() / "menu" / "output"))
        EXPECT_EQ(entry.path().string().find(".pending"), std::string::npos) << entry.path();
}

TEST_F(QvPageRenderTest, GuideClipServesAsTheMenuOfADvd)
{
    writeRecord(kPal);
    PageRenderBlock orders{};
    orders.mode = PageRenderGuidePage;
    // An ASSERT, since the DVD cannot be built without the clip this run makes.
    ASSERT_EQ(run(orders).done, 1);
    const fs::path title = m_inputs / "5.mpg";
    // An ASSERT inside the helper would leave the helper alone; this macro ends the test too.
    ASSERT_NO_FATAL_FAILURE(MakeDvdTitleClip(title, true, 2));
    const DvdBuild build = BuildDvdFolder(m_inputs / "dvd", guideClip(), {title}, true);
    EXPECT_TRUE(build.succeeded) << build.log;
    // The build can succeed and still complain, so its log is searched for errors and warnings as
    // well.
    EXPECT_EQ(build.log.find("ERR"), std::string::npos) << build.log;
    EXPECT_EQ(build.log.find("WARN"), std::string::npos) << build.log;
    const std::string listing = ListDvd(m_inputs / "dvd");
    EXPECT_NE(listing.find("Title: 01"), std::string::npos) << listing;
}

// Positions, sizes and font heights at the ends of 32 bits on a video-background guide
// page (which draws its texts and navigation buttons) and on a title page.
TEST_F(QvPageRenderTest, NumbersAtTheEndsOf32BitsInTheMenuFileStillRenderThePages)
{
    writeRecord(kPal);
    const std::string folder = m_program.folder();
    const std::string max = "2147483647";
    const std::string min = "-2147483648";
    const std::string font = "lfHeight=\"" + max + "\" lfWidth=\"" + max + "\" lfWeight=\"" + max + "\"";
    // Adding width to x gives 4294967294, past the signed 32-bit range, and y starts at the other
    // end. Geometry worked out in 32 bits would overflow here.
    const std::string rectangle = "x=\"" + max + "\" y=\"" + min + "\" width=\"" + max + "\" height=\"" + max + "\"";
    std::string xml = "<menu enable=\"1\" enableguide=\"1\" enabletitle=\"1\">";
    xml += "<guide duration=\"1\" usevideoforbk=\"1\"><background/><outputbackground/><outputmedia/>"
           "<backgroundmusic starttime=\"0\"/><backgroundvideo starttime=\"0\"/>";
    // The content has a line break, so placing its second line brings the extreme lineheight into
    // the sum.
    xml += "<text opacity=\"1\" " + rectangle + " color=\"65535\" lineheight=\"" + max + "\" " + font
        + "><background/><content>A&#x0D;&#x0A;B</content><fontname>Arial</fontname></text>";
    // From the lowest left to the highest right the width is 4294967295, which does not fit a
    // signed 32-bit number either.
    xml += "<btnplay disable=\"0\" opacity=\"1\" left=\"" + min + "\" top=\"" + min + "\" right=\"" + max
        + "\" bottom=\"" + max + "\" " + font + "><background>" + (m_inputs / "yellow.png").string()
        + "</background><content>Play</content><fontname>Arial</fontname></btnplay></guide>";
    xml += "<title duration=\"1\" usevideoforbk=\"0\"><background/><outputbackground>" + TitlePageBitmapName(folder, 0)
        + "</outputbackground><outputmedia/><backgroundmusic starttime=\"0\"/>";
    // One button draws just its caption, with the extreme font, and the other scales a picture
    // into the extreme rectangle, so both ways of drawing a button meet these numbers.
    for (const char* look : {"bDisableBK=\"1\"", "bUseOtherImageForBK=\"1\""}) {
        xml += "<button id=\"4\" ownertype=\"1\" opacity=\"1\" " + rectangle + " " + look + " " + font
            + "><background/><sourcemedia/><outputmedia/><fontname>Arial</fontname><text>Movie</text><previewbkimage>"
            + (m_inputs / "other.jpg").string() + "</previewbkimage></button>";
    }
    xml += "</title></menu>";
    WriteBytes(MenuRenderProjectPath(folder), xml);

    // Orders left at zero render both pages. The project names no output clips, yet they are
    // expected at the usual places below the program folder. What the pages look like is not
    // checked, just that the render ends well.
    const PageRenderBlock block = run({});
    EXPECT_EQ(block.done, 1);
    EXPECT_TRUE(fs::exists(guideClip()));
    EXPECT_TRUE(fs::exists(titleClip()));
}

TEST_F(QvPageRenderTest, RenderNothingAndNonDvdRecordsTouchNoClip)
{
    // An old frame in the folder belonging to the guide clip. It must outlive the runs, which
    // shows that the worker does not clear frames when it has nothing to render.
    const fs::path frames = guideClip() + "_dir";
    fs::create_directories(frames);
    WriteBytes(frames / "0.jpg", "old frame");
    // Two separate reasons to do nothing: first the parent's flag with a DVD record, then a record
    // of another type with the flag off.
    for (const bool nonDvd : {false, true}) {
        SCOPED_TRACE(nonDvd ? "MPEG-2 file record" : "renderNothing");
        WriteBytes(guideClip(), "old clip");
        writeRecord(kPal, nonDvd ? VideoType::Mpeg2File : VideoType::DvdVideo);
        PageRenderBlock orders{};
        orders.renderNothing = nonDvd ? 0 : 1;
        // An arbitrary value in a field of the parent, which must come back unchanged in the final
        // block.
        orders.itemCount = 9;
        const PageRenderBlock block = run(orders);
        // Having nothing to render is a success: done is set and the percent goes to 100.
        EXPECT_EQ(block.done, 1);
        EXPECT_EQ(block.percent, 100.0);
        EXPECT_EQ(block.itemCount, 9);
        EXPECT_EQ(ReadBytes(guideClip()), "old clip");
        EXPECT_TRUE(fs::exists(frames / "0.jpg"));
        EXPECT_FALSE(fs::exists(titleClip()));
    }
}

TEST_F(QvPageRenderTest, WithoutItsBlockOrItsOptionsTheWorkerRendersNothingAndSaysWhy)
{
    const std::string options = EncodingRecordPath(m_program.folder());
    const struct {
        const char* name;
        bool withBlock;
        bool withOptions;
        WorkerExitCode exit;
        // A function and not a string, because run picks the block's name and the expected line
        // can be built only afterwards.
        std::function<std::string()> failureLine;
    } rows[] = {
        {"no block", false, true, WorkerExitCode::NoBlock,
         [this] { return "QvPageRender: no page render block " + m_blockName; }},
        {"no options", true, false, WorkerExitCode::Failed,
         [&] { return "QvPageRender: the encoding options \"" + options + "\" cannot be read"; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The record written for one row must not be there for the next, so it is removed first
        // and written again where the row wants it.
        fs::remove(options);
        if (row.withOptions)
            writeRecord(kPal);
        WriteBytes(guideClip(), "old clip");
        const PageRenderBlock block = run({}, row.withBlock, row.exit);
        // A worker that could not start its work is never done.
        EXPECT_EQ(block.done, 0);
        EXPECT_EQ(ReadBytes(guideClip()), "old clip");
        EXPECT_FALSE(fs::exists(titleClip()));
        EXPECT_TRUE(m_standardError.ends_with(row.failureLine())) << m_standardError;
    }
}

// Named pipes would block the worker for ever; it reads neither: a menu project it cannot read
// fails the job, a job file it cannot read leaves the still-image title out.
TEST_F(QvPageRenderTest, NamedPipesAsMenuProjectOrJobFileAreNotRead)
{
    writeRecord(kPal);
    const std::string menuProject = MenuRenderProjectPath(m_program.folder());
    // The failing row stands first: clips are not removed between rows, so one left by the
    // successful row would spoil the check that nothing was rendered.
    const struct {
        const char* file;
        std::string path;
        bool rendered;
        std::string failureLine; // what the worker writes on standard error
    } rows[] = {
        {"menu project", menuProject, false,
         "QvPageRender: the menu project \"" + menuProject + "\" is not a regular file\n"},
        // The still-image title has no pictures then and is left out.
        {"job file", m_program.folder() + kJobFileName, true, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        // mkfifo refuses a path that exists, so the regular file has to go first.
        fs::remove(row.path);
        ASSERT_EQ(mkfifo(row.path.c_str(), 0600), 0);
        const std::string name = PageRenderBlockName(1, UniqueBlockName("QvPageRenderTest"));
        // The test creates the block itself and starts the worker without the driver, so that it
        // can wait with its own limit and read done directly.
        auto block = SharedBlock::Create(name, sizeof(PageRenderBlock));
        ASSERT_TRUE(block);
        const fs::path errors = m_inputs / "stderr.txt";
        const int errorFile = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(errorFile, 0);
        ProcessSetup setup;
        setup.error = errorFile;
        ChildProcess worker;
        ASSERT_TRUE(worker.start(m_program.program("QvPageRender"), {name}, setup));
        close(errorFile);
        // Opening a pipe for reading blocks until someone writes to it, and nobody does here. The
        // limit turns such a hang into a failure.
        ASSERT_TRUE(worker.wait(HangLimitMs(60000))) << "the worker waits for a writer of the pipe";
        EXPECT_EQ(block->as<PageRenderBlock>()->done, row.rendered ? 1 : 0);
        EXPECT_EQ(worker.exitStatus()->code, row.rendered ? 0 : 1);
        const std::string standardError = ReadBytes(errors);
        // Anything printed before the worker's own message is skipped; from there on the text must
        // match to the end. Without such a message the result is empty, as the job file row
        // expects.
        const std::size_t line = standardError.find("QvPageRender: ");
        EXPECT_EQ(line == std::string::npos ? "" : standardError.substr(line), row.failureLine);
        EXPECT_EQ(fs::exists(guideClip()), row.rendered);
        EXPECT_EQ(fs::exists(titleClip()), row.rendered);
        fs::remove(row.path);
        // Puts a regular menu project back, since the next row needs one the worker can read.
        writeMenu(2);
    }
}

TEST_F(QvPageRenderTest, CancelEndsTheWorkerAtTheNextFrameAndLeavesNoClip)
{
    writeRecord(kPal);
    // 120 seconds are 3000 frames at 25 per second, so the render is still far from its end when
    // the stop arrives.
    writeMenu(120);
    WriteBytes(guideClip(), "old clip");
    PageRenderBlock orders{};
    orders.mode = PageRenderGuidePage;
    PageRenderJob job(m_program.folder(), PageRenderBlockName(1, UniqueBlockName("QvPageRenderTest")), orders);
    job.setTimings(kPatientTimings);
    ASSERT_TRUE(job.start()) << job.failureReason();
    double percentAtCancel = 0;
    const bool ended = RunToOutcome(job, std::chrono::seconds(150), [&] {
        // Waits until the first progress shows that frames are being rendered, then stops once;
        // percentAtCancel is above 0 from then on and keeps later calls out.
        if (percentAtCancel == 0 && job.percent() > 0) {
            percentAtCancel = job.percent();
            job.stop();
        }
    });
    // Without this check the test would prove nothing if the job ended before any stop was sent.
    ASSERT_GT(percentAtCancel, 0);
    ASSERT_TRUE(ended);
    // A cancelled worker still exits with success, so the driver has to tell Stopped from Done by
    // other means; done stays 0.
    EXPECT_TRUE(job.exitStatus() && job.exitStatus()->succeeded());
    EXPECT_EQ(job.outcome(), WorkerOutcome::Stopped);
    EXPECT_EQ(job.state().done, 0);
    // A worker that ignored the cancel and rendered on would have passed this mark.
    EXPECT_LT(job.state().percent, 50.0);
    // The old clip went before the render; the new one never got its name.
    EXPECT_FALSE(fs::exists(guideClip()));
    for (const fs::directory_entry& entry : fs::directory_iterator(m_program.path() / "menu" / "output"))
        EXPECT_EQ(entry.path().string().find(".pending"), std::string::npos) << entry.path();
}

} // namespace
