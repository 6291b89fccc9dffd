/*
 * Checks how a still-image title becomes a video: first the frame arithmetic and picture placement
 * alone, then whole slideshows, read back with ffmpeg and DVD tools. The fixture makes three
 * plain-coloured pictures and a 6 second title, so the colour found at a given second tells which
 * picture is showing. Some tests call the conversion in this process and read its outcome from the
 * fixture's shared block; others write an encoding record and a job file and run the worker, whose
 * outcome comes back in a WorkerWatch. Both ways take their input from m_title, so a test changes
 * it before the call.
 */
#include "workers/transcoder/SlideShow.h"
#include "common/ConversionBlock.h"
#include "common/EncodingRecord.h"
#include "common/SettingsRecordFiles.h"
#include "common/TitleJob.h"
#include "encoding/tests/ClipChecks.h"
#include "jobs/tests/RunToOutcome.h"
#include "jobs/tests/TranscoderRun.h"
#include "media/tests/MediaTestTools.h"
#include "platform/SharedBlock.h"
#include "tests/support/DvdEncodingRecord.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/QtTestEnvironment.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/UniqueBlockName.h"
#include "workers/transcoder/ConversionBlockWriter.h"
#include "workers/transcoder/SlideshowCanvas.h"
#include "workers/transcoder/SlideshowPlan.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

// This initialiser runs before main, as GoogleTest wants its environments registered before
// RUN_ALL_TESTS. GoogleTest also takes ownership, so the pointer is not to be deleted here.
static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QGuiApplication>);

namespace fs = std::filesystem;

namespace {

// The frames are spread evenly over the title: 1 picture in 10 s gives 14 / 10 = 1.4 frames a
// second. Ticks are units of 100 ns, so one such frame of 0.7142857 s is 7142857 of them.
TEST(SlideshowPlanTest, FourteenFramesPerPictureOverTheTitle)
{
    const std::optional<SlideshowPlan> one = SlideshowPlan::Make(1, 10);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->frameCount(), 14);
    EXPECT_DOUBLE_EQ(one->frameRate(), 1.4);
    EXPECT_EQ(one->frameTicks(), 7142857);

    const std::optional<SlideshowPlan> three = SlideshowPlan::Make(3, 6);
    ASSERT_TRUE(three);
    EXPECT_EQ(three->frameCount(), 42);
    EXPECT_DOUBLE_EQ(three->frameRate(), 7);
    // Picture n begins at frame 14 n. Its first four frames are drawn with opacity 0, 1/3, 2/3 and
    // 1, and the ten after them draw nothing. Frame 16 is thus picture 1 at step 2, opacity 2/3,
    // and frame 18 is step 4, where drawing has ended. Picture 0 has none before it and starts at
    // full opacity.
    const struct {
        std::int64_t frame;
        std::int64_t picture;
        bool draws;
        bool drawsPrevious;
        double currentOpacity;
    } rows[] = {
        {0, 0, true, false, 1},       {3, 0, true, false, 1},       {4, 0, false, false, 0},  {14, 1, true, true, 0},
        {15, 1, true, true, 1.0 / 3}, {16, 1, true, true, 2.0 / 3}, {17, 1, true, false, 1},  {18, 1, false, false, 0},
        {29, 2, true, true, 1.0 / 3}, {31, 2, true, false, 1},      {41, 2, false, false, 0},
    };
    for (const auto& row : rows) {
        const SlideshowPlan::Step step = three->stepAt(row.frame);
        EXPECT_EQ(step.picture, row.picture) << row.frame;
        EXPECT_EQ(step.draws, row.draws) << row.frame;
        EXPECT_EQ(step.drawsPrevious, row.drawsPrevious) << row.frame;
        EXPECT_NEAR(step.currentOpacity, row.currentOpacity, 1e-6) << row.frame;
    }
    // During the fade the two opacities add up to 1: the new picture has 1/3 at frame 15, the old
    // one 2/3.
    EXPECT_NEAR(three->stepAt(15).previousOpacity, 2.0 / 3, 1e-6);

    // Without a picture or a positive length there is no usable frame rate: 0 frames in 10 s give
    // 0, and 42 frames in 0 s a division by zero. The result is then an empty optional, which
    // callers must test.
    EXPECT_FALSE(SlideshowPlan::Make(0, 10));
    EXPECT_FALSE(SlideshowPlan::Make(3, 0));
    EXPECT_FALSE(SlideshowPlan::Make(3, -5));
}

// A title of 2^31-1 s was written for ever.
TEST(SlideshowPlanTest, TitleLongerThanAnyDiscStatesHasNoPlan)
{
    // The limit itself still has a plan, one second more has none.
    EXPECT_TRUE(SlideshowPlan::Make(3, SlideshowPlan::kLongestSeconds));
    EXPECT_FALSE(SlideshowPlan::Make(3, SlideshowPlan::kLongestSeconds + 1));
    EXPECT_FALSE(SlideshowPlan::Make(1, std::numeric_limits<std::int32_t>::max()));
}

// The shape picks the side to fit and the other is centred. 300x600 in 720x480 becomes 240 wide,
// so x = (720 - 240) / 2 = 240. 500x500 becomes 720x720, so y = (480 - 720) / 2 = -120: code that
// uses the rectangle must expect a negative y.
TEST(SlideshowCanvasTest, KeepRatioPlacesPicturesByTheirShape)
{
    // Portrait: the frame's height; landscape and square: the frame's width, cut when
    // less flat than the frame.
    EXPECT_EQ(SlideshowCanvas::KeepRatioRectangle(300, 600, 720, 480), QRect(240, 0, 240, 480));
    EXPECT_EQ(SlideshowCanvas::KeepRatioRectangle(500, 500, 720, 480), QRect(0, -120, 720, 720));
    // The height is 720 * 900 / 1600 = 405; the spare 171 lines halve to 85.5 and the fraction is
    // dropped.
    EXPECT_EQ(SlideshowCanvas::KeepRatioRectangle(1600, 900, 720, 576), QRect(0, 85, 720, 405));
    EXPECT_TRUE(SlideshowCanvas::KeepRatioRectangle(0, 10, 720, 480).isEmpty());
}

EncodingRecord DvdRecord(bool pal, std::int16_t resizeMode, std::int32_t audioEncoder)
{
    EncodingRecord record = DvdEncodingRecord(pal ? TvSystem::Pal : TvSystem::Ntsc);
    record.resizeMode = resizeMode;
    record.audioEncoder = audioEncoder;
    return record;
}

// Lossy coding and the way from RGB to YUV and back shift colours, so an exact match cannot be
// asked for. A tolerance of 40 still keeps red, green, blue and black apart, as any two of them
// differ by 255 in some channel.
bool Near(QColor actual, QColor expected, int tolerance = 40)
{
    return std::abs(actual.red() - expected.red()) <= tolerance
        && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance;
}

class SlideshowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A null block ends SetUp here, and GoogleTest then skips the test body, so shared() is
        // not reached with a null pointer.
        ASSERT_TRUE(m_block);
        // The order matters: the portrait picture comes second, and expectPicturesInOrder looks
        // for the bars at its sides there.
        const struct {
            const char* name;
            QColor color;
            int width, height;
        } pictures[]
            = {{"red.jpg", Qt::red, 320, 240}, {"green.png", Qt::green, 240, 320}, {"blue.bmp", Qt::blue, 400, 200}};
        for (const auto& picture : pictures) {
            QImage image(picture.width, picture.height, QImage::Format_RGB32);
            image.fill(picture.color);
            const fs::path path = m_folder / picture.name;
            ASSERT_TRUE(image.save(QString::fromStdString(path.string())));
            m_title.images.push_back({"", path.string()});
        }
        m_title.id = 3;
        m_title.isStillImage = 1;
        // Three pictures in 6 s get 2 s each, the slot that the sampling times below count on.
        m_title.duration = 6;
        m_title.outputPath = (m_folder / "3.mpg").string();
    }

    // A ConversionBlockWriter opened with m_name publishes into this same memory, so a test reads
    // results here and can also place a stop request. Runs through runWorker report in their
    // WorkerWatch instead.
    ConversionBlock& shared() { return *m_block->as<ConversionBlock>(); }

    // The title through the worker, as the main program runs it.
    WorkerWatch runWorker(const EncodingRecord& record, std::chrono::milliseconds limit = std::chrono::minutes(1),
                          const std::function<void(const ConversionBlock&, TranscoderRun&)>& onChange = {})
    {
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has one
        // to return. Record and job file must be written before the run, which is given only the
        // program folder and the title's id.
        EXPECT_TRUE(WriteEncodingBlock(EncodingRecordPath(m_program.folder()), record));
        TitleOrders orders;
        orders.id = UniqueTitleId();
        orders.stillImage = 1;
        orders.duration = m_title.duration;
        orders.outputPath = m_title.outputPath;
        orders.musicPath = m_title.musicPath;
        for (const TitleJobImage& image : m_title.images)
            orders.images.push_back(image.sourcePath);
        WriteJobFile(m_program.folder(), {orders});
        TranscoderRun run(m_program.folder(), orders.id);
        run.onChange = onChange;
        return run.run(limit);
    }

    // Needs the 6 s title of SetUp. The samples at 1.5, 3.5 and 5.5 s lie late in each 2 s slot:
    // at 7 plan frames a second the fade into picture 1 is complete at frame 17, about 2.43 s. A
    // failed ASSERT leaves only this helper, and the calling test goes on.
    void expectPicturesInOrder(bool keepRatio)
    {
        const QColor colors[] = {Qt::red, Qt::green, Qt::blue};
        for (int picture = 0; picture < 3; ++picture) {
            const QImage frame = FfmpegFrameAt(m_title.outputPath, picture * 2 + 1.5);
            ASSERT_FALSE(frame.isNull()) << picture;
            EXPECT_TRUE(Near(frame.pixelColor(frame.width() / 2, frame.height() / 2), colors[picture])) << picture;
            // The portrait picture keeps its shape on black, or fills the frame.
            if (picture == 1) {
                // In a 720x576 frame the 240x320 picture kept in ratio is 576 * 240 / 320 = 432
                // wide and begins at x = 144, so column 40 lies in the left bar. Stretched, the
                // picture covers that column.
                EXPECT_TRUE(Near(frame.pixelColor(40, frame.height() / 2), keepRatio ? QColor(Qt::black) : colors[1]));
            }
        }
    }

    TemporaryFolder m_folder;
    PrivateProgramFolder m_program;
    // Members are initialised in the order they are declared, so m_name must stay ahead of
    // m_block, whose initialiser reads it.
    const std::string m_name = UniqueBlockName("SlideshowTest");
    std::unique_ptr<SharedBlock> m_block = SharedBlock::Create(m_name, sizeof(ConversionBlock));
    TitleJob m_title;
};

TEST_F(SlideshowTest, EveryVariantLastsTheTitleShowsThePicturesInOrderAndCarriesItsMusic)
{
    const fs::path music = m_folder / "music.mp3";
    // The music outlasts the 6 s title, so the length check below also shows that the title sets
    // the length and not the music.
    MakeSample(Sample::Mp3WithCover, music, 8);
    const struct {
        bool music;
        std::int16_t resizeMode;
        std::int32_t audioEncoder;
        const char* audioCodec;
    } rows[] = {
        {false, ResizeMode::KeepRatio, AudioEncoder::Ac3, "audio:ac3"},
        {false, ResizeMode::Stretch, AudioEncoder::MpegAudio, "audio:mp2"},
        {true, ResizeMode::KeepRatio, AudioEncoder::Ac3, "audio:ac3"},
        {true, ResizeMode::Stretch, AudioEncoder::MpegAudio, "audio:mp2"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.music ? "music " : "no music ") + (row.resizeMode ? "stretch" : "keep ratio"));
        // The row before left finished at 1 and percent at 100, which would pass the checks below
        // even if this row published nothing.
        shared() = ConversionBlock{};
        m_title.musicPath = row.music ? music.string() : "";
        ConversionBlockWriter block(m_name);
        ConvertStillImageTitle(m_title, DvdRecord(true, row.resizeMode, row.audioEncoder), block);
        EXPECT_EQ(shared().finished, 1);
        EXPECT_EQ(shared().failed, 0);
        EXPECT_EQ(shared().percent, 100.0);

        const std::optional<double> seconds = VideoSeconds(m_title.outputPath);
        ASSERT_TRUE(seconds);
        // The length may be off by one PAL frame, 1 / 25 s.
        EXPECT_NEAR(*seconds, 6.0, 1.0 / 25);
        EXPECT_EQ(StreamCodecs(m_title.outputPath), (std::vector<std::string>{"video:mpeg2video", row.audioCodec}));
        expectPicturesInOrder(row.resizeMode == ResizeMode::KeepRatio);
        // The music, or silence for the whole show.
        const std::optional<double> loudness = MeanVolumeDb(m_title.outputPath, 0.5, 5);
        ASSERT_TRUE(loudness);
        // Silence is a real sound stream too, so the codec list cannot tell the two cases apart;
        // only the level can.
        if (row.music) {
            EXPECT_GT(*loudness, -40.0);
        } else {
            EXPECT_LT(*loudness, -80.0);
        }
    }
    // No file is left under a pending name.
    for (const fs::directory_entry& entry : fs::directory_iterator(m_folder.path()))
        EXPECT_EQ(entry.path().string().find(".pending"), std::string::npos) << entry.path();
}

TEST_F(SlideshowTest, DvdSlideshowGoesThroughDvdauthorWithoutAWarning)
{
    const fs::path music = m_folder / "short.mp3";
    // Music shorter than the title: silence fills the rest.
    MakeSample(Sample::Mp3WithCover, music, 3);
    m_title.musicPath = music.string();
    m_title.duration = 5;
    ConversionBlockWriter block(m_name);
    ConvertStillImageTitle(m_title, DvdRecord(false, ResizeMode::KeepRatio, AudioEncoder::Ac3), block);
    ASSERT_EQ(shared().failed, 0);
    const std::optional<double> seconds = VideoSeconds(m_title.outputPath);
    ASSERT_TRUE(seconds);
    // At 29.97 frames a second 5 s is 149.85 frames, so the length cannot be exact: 150 frames
    // last 5.005 s. About one frame is allowed.
    EXPECT_NEAR(*seconds, 5.0, 1.001 / 29.97);
    const std::optional<ProbedFile> probed = Ffprobe(m_title.outputPath);
    ASSERT_TRUE(probed);
    const auto video = std::find_if(probed->streams.begin(), probed->streams.end(),
                                    [](const ProbedStream& stream) { return stream.type == "video"; });
    const auto audio = std::find_if(probed->streams.begin(), probed->streams.end(),
                                    [](const ProbedStream& stream) { return stream.type == "audio"; });
    ASSERT_TRUE(video != probed->streams.end() && audio != probed->streams.end());
    EXPECT_EQ(video->width, 720);
    EXPECT_EQ(video->height, 480);
    EXPECT_NEAR(video->frameRate, 29.97, 0.01);
    EXPECT_EQ(audio->sampleRate, 48000);
    EXPECT_EQ(audio->channels, 2);

    const DvdBuild build = BuildDvdFolder(m_folder / "dvd", {}, {m_title.outputPath}, false);
    EXPECT_TRUE(build.succeeded) << build.log;
    // dvdauthor can print a warning and still build the disc, so success alone does not settle it
    // and the log is searched as well.
    EXPECT_EQ(build.log.find("WARN"), std::string::npos) << build.log;
    EXPECT_EQ(build.log.find("ERR"), std::string::npos) << build.log;
    EXPECT_NE(ListDvd(m_folder / "dvd").find("Title: 01"), std::string::npos);
}

// A player that goes from a title with sound to one without loses its step: a show
// without music carries silence in the disc's sound format.
TEST_F(SlideshowTest, DiscOfAVideoAndAShowWithoutMusicHasOneSoundStreamInEveryTitle)
{
    const fs::path video = m_folder / "video.mpg";
    MakeDvdTitleClip(video, false, 4);
    m_title.duration = 4;
    ConversionBlockWriter block(m_name);
    ConvertStillImageTitle(m_title, DvdRecord(false, ResizeMode::KeepRatio, AudioEncoder::Ac3), block);
    ASSERT_EQ(shared().failed, 0);
    EXPECT_EQ(StreamCodecs(m_title.outputPath), StreamCodecs(video));

    const DvdBuild build = BuildDvdFolder(m_folder / "dvd", {}, {video, m_title.outputPath}, false);
    ASSERT_TRUE(build.succeeded) << build.log;
    const std::string listing = ListDvd(m_folder / "dvd");
    for (const char* title : {"Title: 01", "Title: 02"}) {
        const std::size_t line = listing.find(title);
        ASSERT_NE(line, std::string::npos) << listing;
        // The search is cut to this title's own line; in the whole listing, the entry of one title
        // would satisfy the check for the other.
        EXPECT_NE(listing.substr(line, listing.find('\n', line) - line).find("Audio streams: 01"), std::string::npos)
            << listing;
    }
}

TEST_F(SlideshowTest, OtherTargetsTakeTheirOwnFormat)
{
    // The record keeps asking for AC-3 while the target is VCD. The target wins: the sound comes
    // out as MP2, beside MPEG-1 video 352 wide.
    EncodingRecord record = DvdRecord(true, ResizeMode::KeepRatio, AudioEncoder::Ac3);
    record.videoType = VideoType::VcdFile;
    const fs::path music = m_folder / "music.mp3";
    MakeSample(Sample::Mp3WithCover, music, 8);
    m_title.musicPath = music.string();
    ConversionBlockWriter block(m_name);
    ConvertStillImageTitle(m_title, record, block);
    ASSERT_EQ(shared().failed, 0);
    EXPECT_EQ(StreamCodecs(m_title.outputPath), (std::vector<std::string>{"video:mpeg1video", "audio:mp2"}));
    const std::optional<ProbedFile> probed = Ffprobe(m_title.outputPath);
    ASSERT_TRUE(probed && !probed->streams.empty());
    EXPECT_EQ(probed->streams[0].width, 352);
    const std::optional<double> seconds = VideoSeconds(m_title.outputPath);
    ASSERT_TRUE(seconds);
    EXPECT_NEAR(*seconds, 6.0, 1.0 / 25);
}

// MakeSlideshow reports the refusal by a negative result, ConvertStillImageTitle through the
// block. There finished says that the title has ended and failed says how, so a reader needs both.
TEST_F(SlideshowTest, NothingToShowPublishesFinishedAndFailedAndWritesNoFile)
{
    const struct {
        int pictures;
        std::int32_t duration;
    } rows[] = {{0, 6}, {3, 0}, {3, -2}};
    for (const auto& row : rows) {
        shared() = ConversionBlock{};
        // Works on a copy, as resize(0) would empty m_title for the rows after it; resize(3) keeps
        // the three pictures of SetUp.
        TitleJob title = m_title;
        title.images.resize(row.pictures);
        title.duration = row.duration;
        ConversionBlockWriter block(m_name);
        EXPECT_LT(MakeSlideshow(title, DvdRecord(true, 0, 0), block), 0);
        ConvertStillImageTitle(title, DvdRecord(true, 0, 0), block);
        EXPECT_EQ(shared().finished, 1) << row.pictures << " " << row.duration;
        EXPECT_EQ(shared().failed, 1);
        EXPECT_FALSE(fs::exists(title.outputPath));
    }
    // Pictures and length are good here; the cleared still-image mark alone makes the call refuse.
    TitleJob video = m_title;
    video.isStillImage = 0;
    ConversionBlockWriter block(m_name);
    EXPECT_LT(MakeSlideshowStretched(video, DvdRecord(true, 0, 0), block), 0);
}

TEST_F(SlideshowTest, StopLeavesAShorterFileWithoutMusicAndNoneWithMusic)
{
    // Set before the call, so the stop is already there when writing begins. It stays set for the
    // half with music too.
    shared().stopRequest = 1;
    ConversionBlockWriter block(m_name);
    // A stop is no failure here: the result is 0, the file can still be read, and finished stays
    // 0.
    EXPECT_EQ(MakeSlideshow(m_title, DvdRecord(true, 0, 0), block), 0);
    const std::optional<double> seconds = VideoSeconds(m_title.outputPath);
    ASSERT_TRUE(seconds);
    EXPECT_LT(*seconds, 1.0);
    EXPECT_EQ(shared().finished, 0);
    // Removed because the exists check after the run with music would otherwise find this file.
    fs::remove(m_title.outputPath);

    const fs::path music = m_folder / "music.mp3";
    MakeSample(Sample::Mp3WithCover, music, 8);
    m_title.musicPath = music.string();
    EXPECT_LT(MakeSlideshowWithMusic(m_title, DvdRecord(true, 0, 0), block), 0);
    EXPECT_FALSE(fs::exists(m_title.outputPath));
    for (const fs::directory_entry& entry : fs::directory_iterator(m_folder.path()))
        EXPECT_EQ(entry.path().string().find(".pending"), std::string::npos) << entry.path();
}

TEST_F(SlideshowTest, TheWorkerTurnsAStillImageTitleIntoItsSlideshow)
{
    m_title.duration = 4;
    const WorkerWatch watch = runWorker(DvdRecord(true, ResizeMode::Stretch, AudioEncoder::Ac3));
    ASSERT_TRUE(watch.ended);
    EXPECT_TRUE(watch.exitedWithZero);
    EXPECT_EQ(watch.last.finished, 1);
    EXPECT_EQ(watch.last.failed, 0);
    EXPECT_EQ(watch.last.percent, 100.0);
    const std::optional<double> seconds = VideoSeconds(m_title.outputPath);
    ASSERT_TRUE(seconds);
    EXPECT_NEAR(*seconds, 4.0, 1.0 / 25);
    // 4 s for three pictures is 1.33 s each, so the third begins at 2.67 s. At 42 / 4 = 10.5 plan
    // frames a second its fade takes 3 frames and ends near 2.95 s, which leaves blue alone at 3.5
    // s.
    const QImage last = FfmpegFrameAt(m_title.outputPath, 3.5);
    ASSERT_FALSE(last.isNull());
    EXPECT_TRUE(Near(last.pixelColor(40, last.height() / 2), Qt::blue));
}

// A named pipe among the pictures blocked the worker for ever; it is passed over as a
// picture that does not load.
TEST_F(SlideshowTest, NamedPipeAsAPictureIsPassedOverWithoutBlocking)
{
    // A plain open of a pipe for reading waits until something opens it for writing, which nothing
    // does here.
    const fs::path pipe = m_folder / "pipe.jpg";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    m_title.images[1].sourcePath = pipe.string();
    const WorkerWatch watch = runWorker(DvdRecord(true, ResizeMode::KeepRatio, AudioEncoder::Ac3));
    ASSERT_TRUE(watch.ended);
    EXPECT_EQ(watch.last.finished, 1);
    EXPECT_EQ(watch.last.failed, 0);
    // The pipe keeps its 2 s slot, shown as black, so the blue picture does not move forward into
    // it.
    const struct {
        double seconds;
        QColor color;
    } rows[] = {{1.5, Qt::red}, {3.5, Qt::black}, {5.5, Qt::blue}};
    for (const auto& row : rows) {
        const QImage frame = FfmpegFrameAt(m_title.outputPath, row.seconds);
        ASSERT_FALSE(frame.isNull()) << row.seconds;
        EXPECT_TRUE(Near(frame.pixelColor(frame.width() / 2, frame.height() / 2), row.color)) << row.seconds;
    }
}

// A picture stands for many frames: the stop was looked at, and the progress counted, only
// between the pictures, so a long slideshow ran to its end after a stop and showed 93 %
// within seconds.
TEST_F(SlideshowTest, StopEndsALongSlideshowAtOnceWithProgressByFramesWritten)
{
    // One picture over 300 s makes 14 plan frames of about 21.4 s, some 535 video frames each at
    // 25 a second. A stop heard only between plan frames would come far too late for the limits
    // below.
    constexpr int kSeconds = 300;
    m_title.images.resize(1);
    m_title.duration = kSeconds;
    for (const bool byClosing : {false, true}) {
        SCOPED_TRACE(byClosing ? "block closed" : "stop requested");
        // The file of the first pass must not be measured in the second.
        fs::remove(m_title.outputPath);
        std::optional<double> percentAtStop;
        const WorkerWatch watch
            = runWorker(DvdRecord(true, ResizeMode::KeepRatio, AudioEncoder::Ac3), std::chrono::minutes(1),
                        [&](const ConversionBlock& state, TranscoderRun& run) {
                            // Acts once, at the first change that shows 1 % or more, so some video
                            // exists before the stop. The value is noted first and later changes
                            // are ignored, which keeps percentAtStop at the moment of the stop.
                            if (percentAtStop || state.percent < 1)
                                return;
                            percentAtStop = state.percent;
                            byClosing ? run.closeBlock() : run.requestStop();
                        });
        ASSERT_TRUE(watch.ended);
        ASSERT_TRUE(percentAtStop && watch.afterStop);
        // One that did not hear the stop ends only at the job's SIGTERM, a grace period later.
        EXPECT_LT(*watch.afterStop, kPatientTimings.stopGrace);
        EXPECT_EQ(watch.last.finished, 0);
        // What the file holds is what the progress said, and the few frames after it.
        const std::optional<double> seconds = VideoSeconds(m_title.outputPath);
        ASSERT_TRUE(seconds);
        // At 2 % the progress stands for 6 s, and the file must then hold at least 5.9 s and less
        // than 7 s.
        EXPECT_GE(*seconds, *percentAtStop / 100 * kSeconds - 0.1);
        EXPECT_LT(*seconds, *percentAtStop / 100 * kSeconds + 1);
    }
}

// Music that is no file to read (a named pipe, a device) was dropped without a word.
TEST_F(SlideshowTest, MusicThatIsNoRegularFileFailsTheTitleNamingIt)
{
    const fs::path pipe = m_folder / "pipe.mp3";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // The pipe would block a reader and the device never ends, so neither can be tried by simply
    // reading it. Both items must be std::string, since the list in braces needs one type.
    for (const std::string& music : {pipe.string(), std::string("/dev/zero")}) {
        SCOPED_TRACE(music);
        m_title.musicPath = music;
        const WorkerWatch watch = runWorker(DvdRecord(true, ResizeMode::KeepRatio, AudioEncoder::Ac3));
        ASSERT_TRUE(watch.ended);
        EXPECT_EQ(watch.last.finished, 1);
        EXPECT_EQ(watch.last.failed, 1);
        const std::vector<std::string> lines = FailureLines(watch.errorOutput);
        ASSERT_EQ(lines.size(), 1u) << watch.errorOutput;
        EXPECT_NE(lines[0].find("the music " + music), std::string::npos) << lines[0];
        EXPECT_FALSE(fs::exists(m_title.outputPath));
    }
}

// A slideshow none of whose pictures loaded succeeded with seconds of black.
TEST_F(SlideshowTest, NoPictureThatLoadsFailsTheTitleWithItsReason)
{
    // Three files that exist and still give no picture: text, no bytes at all, and a pipe.
    WriteBytes(m_folder / "text.jpg", "not a picture\n");
    WriteBytes(m_folder / "empty.png", "");
    ASSERT_EQ(mkfifo((m_folder / "pipe.bmp").c_str(), 0600), 0);
    const struct {
        const char* name;
        std::vector<std::string> pictures;
    } rows[] = {
        {"pictures that are gone", {"gone.jpg", "gone.png"}},
        {"files that are no pictures", {"text.jpg", "empty.png", "pipe.bmp"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Drops the pictures of SetUp or of the row before. A single one that loads would let the
        // title succeed, as the test with one pipe among good pictures shows.
        m_title.images.clear();
        for (const std::string& picture : row.pictures)
            m_title.images.push_back({"", (m_folder / picture).string()});
        const WorkerWatch watch = runWorker(DvdRecord(true, ResizeMode::KeepRatio, AudioEncoder::Ac3));
        ASSERT_TRUE(watch.ended);
        EXPECT_EQ(watch.last.finished, 1);
        EXPECT_EQ(watch.last.failed, 1);
        const std::vector<std::string> lines = FailureLines(watch.errorOutput);
        ASSERT_EQ(lines.size(), 1u) << watch.errorOutput;
        EXPECT_NE(lines[0].find("pictures"), std::string::npos) << lines[0];
        EXPECT_FALSE(fs::exists(m_title.outputPath));
    }
}

} // namespace
