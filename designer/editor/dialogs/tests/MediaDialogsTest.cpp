// The dialogs that show media: the start-time dialog on a page's background video and
// music, and the title-button dialog on a title's video, made by ffmpeg.
#include "designer/editor/dialogs/CSelectStartTimeDlg.h"
#include "designer/editor/dialogs/CTitleBtnPropertiesDlg.h"
#include "tests/support/HangLimit.h"

#include "controls/DialogResults.h"
#include "designer/editor/dialogs/CTimeSlider.h"
#include "designer/editor/dialogs/tests/ModalDriver.h"
#include "designer/lists/CSourceListFrame.h"
#include "media/PlaybackClock.h"
#include "media/tests/FakeSink.h"
#include "media/tests/MediaTestTools.h"
#include "menuproject/GuidePage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuProject.h"
#include "menuproject/MenuProjectWriter.h"
#include "menuproject/MenuTemplateState.h"
#include "menuproject/TitlePage.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "platform/WideText.h"
#include "tests/support/FuseDisk.h"
#include "tests/support/HangLimit.h"
#include "tests/support/HeldCallWatch.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/QtTestEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>

namespace fs = std::filesystem;

// Drives two modal dialogs the way a person would and compares what they show and store with
// pictures ffmpeg takes from the same clip. The fixtures build a page or a title button in a
// private program folder and point it at the media from Inputs. A ModalDriver must exist before
// the blocking dialog call, because its timer runs the steps inside the dialog's own event loop.
// The steps keep what they see in locals of the test, and the expectations read these after the
// dialog has closed. Pictures saved to the test program folder are not read back by an
// expectation.
static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QApplication>);

namespace {

// Turns pixels into seconds for the 120-s media: pixel x stands for 120 * x / 295 seconds, so one
// pixel is about 0.41 s.
constexpr int kTrackWidth = 295; // the slider's 300 pixels less the thumb's

// A 120-s background video that counts its frames, and 120 s of music, made once per build.
fs::path Inputs()
{
    // At 25 frames a second the clip has 3000 frames that differ from each other, so a frame from
    // the wrong time can be told from the right one. With -g 50 there is a key frame at least
    // every 2 s, which keeps the decoding after a seek short.
    return SharedInputFolder(
        {ToolStep{"/usr/bin/ffmpeg",
                  {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=120", "-c:v", "libx264",
                   "-preset", "ultrafast", "-g", "50", "-pix_fmt", "yuv420p", "clip.mp4"}},
         ToolStep{
             "/usr/bin/ffmpeg",
             {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=120", "-c:a", "mp2", "music.mp2"}}});
}

std::string WriteSolidImageFile(const std::string& path, QColor color)
{
    // The image is 120 by 90 pixels of one colour, and QImage::save picks the file format from the
    // suffix of the path. The path comes back so that a call can stand where the path is needed.
    QImage image(120, 90, QImage::Format_RGB32);
    image.fill(color);
    image.save(QString::fromStdString(path));
    return path;
}

// Gives the picture now in the start-time dialog's video label, in the pixel format the references
// are converted to. Without a label or a pixmap the result is a null image, whose size differs
// from that of a reference, so the callers' size check treats it as not there yet.
QImage Shown(const QWidget& dialog)
{
    const auto* window = dialog.findChild<QLabel*>(QStringLiteral("videoWindow257"));
    return window ? window->pixmap().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

// Clicks the track at pixel x, two pixels below its top edge. The default name is the slider of
// the start-time dialog; the title-button test passes its own, whose track has another width and
// so another time for each pixel.
void ClickTrack(QWidget& dialog, int x, const char* name = "timeSlider258")
{
    auto* slider = dialog.findChild<CTimeSlider*>(QString::fromLatin1(name));
    // A fatal assertion leaves just the function it stands in, so a missing slider ends this
    // helper while the dialog's later steps still run and close it.
    ASSERT_TRUE(slider);
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(x, 2));
}

// The background video on a disk the test can stall.
struct ClipOnAStallingDisk {
    // The body runs after the members below are built, so the disk is already mounted or has
    // failed. The copy is made only on a mounted disk, and a test has to check mounted() and skip
    // before it uses the video.
    ClipOnAStallingDisk()
    {
        if (disk.mounted())
            fs::copy_file(Inputs() / "clip.mp4", video);
    }

    // The order of these members matters: the disk is mounted inside place, and video is a path on
    // the disk. Destruction runs the other way round, so the disk goes before the folder that
    // holds it.
    TemporaryFolder place;
    FuseDisk disk{place / "disk", FuseDisk::Kind::Bindfs};
    const fs::path video = disk / "clip.mp4";
};

// Holds a guide page with a background picture, a video and music, so that one fixture serves both
// modes of the dialog. The program folder belongs to the test, so files the dialog writes there do
// not meet those of another test.
class StartTimeDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(m_folder.path() / "menu/image/bk");
        m_oldPicture = m_folder.folder() + "menu/image/bk/old.jpeg";
        // These bytes are no real JPEG. The tests compare just the path and whether the file
        // exists, and do not decode it.
        WriteBytes(m_oldPicture, "old");
        WriteWideField(m_page.background, WideFromUtf8(m_oldPicture));
        WriteWideField(m_page.backgroundvideo, WideFromUtf8((Inputs() / "clip.mp4").string()));
        WriteWideField(m_page.backgroundmusic, WideFromUtf8((Inputs() / "music.mp2").string()));
    }

    // Reads the page's wide field back as UTF-8, so that it can be compared with m_oldPicture and
    // with paths built as std::string.
    std::string background() const { return Utf8FromWide(ReadWideField(m_page.background)); }

    PrivateProgramFolder m_folder;
    GuidePage m_page;
    std::string m_oldPicture;
};

TEST_F(StartTimeDialog, VideoShowsTheFrameAtTheSliderAndOkStoresItsTimeAndPicture)
{
    // Pixel 186 gives 120 * 186 / 295 = 75.66 s. The time is no whole second, so a dialog that
    // rounded it would fail the comparison of the stored time further down.
    const int x = 186;
    const double seconds = 120.0 * x / kTrackWidth; // 75.66 s
    // The reference is made before the dialog opens, so the time ffmpeg takes does not count
    // against the wait for the frame.
    const QImage expected = FfmpegFrameAt(Inputs() / "clip.mp4", seconds).convertToFormat(QImage::Format_RGB32);
    double shownPsnr = 0;
    const ModalDriver driver({[x](QWidget& dialog) { ClickTrack(dialog, x); },
                              [&](QWidget& dialog) {
                                  // The PSNR is checked after the dialog ends.
                                  (void)QTest::qWaitFor(
                                      [&] {
                                          const QImage shown = Shown(dialog);
                                          // The sizes are compared first, because a PSNR has a
                                          // meaning only for pictures of equal size. Until a
                                          // fitting frame is shown the value stays 0 and the wait
                                          // goes on.
                                          shownPsnr = shown.size() == expected.size() ? Psnr(shown, expected) : 0;
                                          return shownPsnr > 35;
                                      },
                                      HangLimitMs(10000));
                                  dialog.grab().save(
                                      QString::fromStdString(TestProgramFolder() + "start_time_video.png"));
                                  // OK is clicked even when the wait ran out. The dialog then
                                  // still ends, and the failure shows in the PSNR check after exec
                                  // rather than as a test that hangs.
                                  ModalDriver::Click(dialog, "ok1");
                              }});
    // The third argument chooses what is edited: false takes the page's background video and
    // videostarttime, true its music and musicstarttime.
    CSelectStartTimeDlg dialog(m_folder.folder(), &m_page, false, AudioSinkFactory());
    ASSERT_EQ(dialog.exec(), IDOK);
    EXPECT_GT(shownPsnr, 35.0);
    // The tolerance leaves room for floating-point error alone: the stored time is the exact value
    // of the clicked pixel, not the time of the nearest frame, which could be off by hundredths of
    // a second.
    EXPECT_NEAR(m_page.videostarttime, seconds, 1e-9);
    const std::string picture = background();
    // Searching with rfind from position 0 tests for a prefix. The new picture is named after the
    // video and lies in the background folder; what stands between the underscore and the suffix
    // is left open.
    EXPECT_EQ(picture.rfind(m_folder.folder() + "menu/image/bk/clip.mp4_", 0), 0u) << picture;
    EXPECT_EQ(picture.substr(picture.size() - 5), ".jpeg");
    const QImage saved(QString::fromStdString(picture));
    ASSERT_EQ(saved.size(), QSize(300, 200));
    // The saved picture is 300 by 200 whatever the clip's shape, so ffmpeg makes its reference at
    // that size too. JPEG loses detail, hence a threshold instead of equal pixels.
    const QImage reference = FfmpegFrameAt(Inputs() / "clip.mp4", seconds, QSize(300, 200));
    EXPECT_GT(LumaPsnr(saved.convertToFormat(QImage::Format_RGB32), reference.convertToFormat(QImage::Format_RGB32)),
              35.0);
    // The page now names the new picture, but the file of the old one has to stay on the disk.
    EXPECT_TRUE(fs::exists(m_oldPicture));
}

TEST_F(StartTimeDialog, MoveUnderOneSecondKeepsTimeAndPictureAndNoMediaChangesNothing)
{
    // Pixel 185 stands for 120 * 185 / 295 = 75.25 s, a quarter of a second from this start. The
    // click therefore does move the slider, yet by less than the second that counts as a change.
    m_page.videostarttime = 75.5;
    {
        // The inner scope ends this driver and its dialog before the second run. A driver whose
        // steps are used up still has a running timer and would go on answering messages.
        const ModalDriver driver({[](QWidget& dialog) { ClickTrack(dialog, 185); }, // 75.25 s
                                  [](QWidget& dialog) { ModalDriver::Click(dialog, "ok1"); }});
        CSelectStartTimeDlg dialog(m_folder.folder(), &m_page, false, AudioSinkFactory());
        ASSERT_EQ(dialog.exec(), IDOK);
    }
    // Equality is exact here on purpose: the old value must come through untouched, not be written
    // again from the slider's position.
    EXPECT_EQ(m_page.videostarttime, 75.5);
    EXPECT_EQ(background(), m_oldPicture);

    // With no video, pixel 100 would mean 40.68 s, far more than a second from 75.5. So it is the
    // missing media that keeps the page as it was, not the small distance of the first run.
    WriteWideField(m_page.backgroundvideo, u"");
    const ModalDriver driver(
        {[](QWidget& dialog) { ClickTrack(dialog, 100); }, [](QWidget& dialog) { ModalDriver::Click(dialog, "ok1"); }});
    CSelectStartTimeDlg dialog(m_folder.folder(), &m_page, false, AudioSinkFactory());
    ASSERT_EQ(dialog.exec(), IDOK);
    EXPECT_EQ(m_page.videostarttime, 75.5);
    EXPECT_EQ(background(), m_oldPicture);
}

TEST_F(StartTimeDialog, MusicAtThirtySecondsOpensWithTheThumbAtAQuarter)
{
    // 30 of 120 s is a quarter of the track: 295 / 4 = 73.75, which integer division cuts to pixel
    // 73.
    m_page.musicstarttime = 30;
    int thumbLeft = -1;
    const ModalDriver driver({[&thumbLeft](QWidget& dialog) {
                                  const QWidget* thumb = dialog.findChild<QWidget*>(QStringLiteral("thumb16"));
                                  // The thumb goes to its place once the file is open.
                                  (void)QTest::qWaitFor([thumb] { return thumb->x() > 0; }, HangLimitMs(10000));
                                  // Taken before the following steps start playback and click the
                                  // track, both of which can move the thumb.
                                  thumbLeft = thumb->x();
                                  dialog.grab().save(
                                      QString::fromStdString(TestProgramFolder() + "start_time_music.png"));
                              },
                              [](QWidget& dialog) { ModalDriver::Click(dialog, "playPause260"); },
                              [](QWidget& dialog) { ModalDriver::Click(dialog, "playPause260"); },
                              [](QWidget& dialog) { ClickTrack(dialog, 118); }, // 48 s
                              [](QWidget& dialog) { ModalDriver::Click(dialog, "ok1"); }});
    CSelectStartTimeDlg dialog(m_folder.folder(), &m_page, true, AudioSinkFactory());
    ASSERT_EQ(dialog.exec(), IDOK);
    EXPECT_EQ(thumbLeft, kTrackWidth / 4);
    // The MP2 file lasts a few milliseconds over 120 s.
    EXPECT_NEAR(m_page.musicstarttime, 120.0 * 118 / kTrackWidth, 0.05);
}

TEST_F(StartTimeDialog, MusicPlaysOnTheSinksAndTheTakenTimeIsWhereItPlayed)
{
    m_page.musicstarttime = 30;
    // The test shares this state with the sinks it hands to the dialog, so it can still read what
    // was played once the dialog has ended.
    const auto sink = std::make_shared<FakeSink::Shared>();
    // The device plays what it is given but the last of it, as one that plays holds most of the
    // lead, and stops after 6 s.
    sink->heldBackSeconds = PlaybackClock::kSoundLeadSeconds * 0.9;
    sink->playableSeconds = 6;
    bool heard = false;
    std::chrono::steady_clock::time_point playedAt;
    const ModalDriver driver({[&playedAt](QWidget& dialog) {
                                  // The clock is read before the click, so that the whole delay up
                                  // to the first sound falls between this moment and
                                  // firstWrittenAt.
                                  playedAt = std::chrono::steady_clock::now();
                                  ModalDriver::Click(dialog, "playPause260");
                              },
                              [&](QWidget& dialog) {
                                  // The device plays 6 s, so more than 6.1 s given means that the
                                  // dialog went on feeding it past the point where it stopped.
                                  // Only then does the next click pause the playback.
                                  heard = QTest::qWaitFor([&sink] { return GivenSeconds(*sink) > 6.1; },
                                                          HangLimitMs(60000));
                                  ModalDriver::Click(dialog, "playPause260");
                              },
                              [](QWidget& dialog) { ModalDriver::Click(dialog, "takeTime261"); },
                              [](QWidget& dialog) { ModalDriver::Click(dialog, "ok1"); }});
    CSelectStartTimeDlg dialog(m_folder.folder(), &m_page, true, FakeSinks(sink));
    ASSERT_EQ(dialog.exec(), IDOK);
    // This comes before the checks on sound and time, which would say little if too little sound
    // had reached the sink.
    ASSERT_TRUE(heard);
    EXPECT_GT(LoudestSample(*sink), 1000);
    // Taken where the music played to: past its start, no further than the device played. Until
    // the first sound reached the device the time may go on by itself, long on a busy machine.
    const auto firstWrittenAt = [&sink] {
        // The sink's shared fields are read under its mutex, and the lambda lets the lock go as
        // soon as the value is copied.
        const std::lock_guard lock(sink->mutex);
        return sink->firstWrittenAt;
    }();
    // A first write that came before the click would give a negative delay and tighten the limit
    // below, so the value is cut off at 0.
    const double beforeTheSound = std::max(std::chrono::duration<double>(firstWrittenAt - playedAt).count(), 0.0);
    EXPECT_GT(m_page.musicstarttime, 30.0);
    // The limit is the start of 30 s plus the 6 s the device plays, the delay before the first
    // sound and one pixel of the track. With a delay of 0.5 s that is 36 + 0.5 + 0.41 = 36.91 s.
    EXPECT_LE(m_page.musicstarttime, 36.0 + beforeTheSound + 120.0 / kTrackWidth);
}

// The dialog opens the video beside its thread: on a disk that stalls it shows at once with the
// video's path, and once the disk answers the thumb and the frame go to the page's start.
TEST_F(StartTimeDialog, VideoOnAStalledDiskShowsTheDialogAtOnceAndItsStartOnceTheDiskAnswers)
{
    ClipOnAStallingDisk stalling;
    if (!stalling.disk.mounted())
        GTEST_SKIP() << stalling.disk.whyNot();
    FuseDisk& disk = stalling.disk;
    const fs::path& video = stalling.video;
    WriteWideField(m_page.backgroundvideo, WideFromUtf8(video.string()));
    m_page.videostarttime = 30;
    // Taken from the clip in the input folder and not from the copy on the stalling disk, and
    // before that disk is paused, so making the reference cannot stall.
    const QImage expected = FfmpegFrameAt(Inputs() / "clip.mp4", 30).convertToFormat(QImage::Format_RGB32);
    bool shownAtOnce = false;
    QString pathShown;
    int thumbLeft = -1;
    bool frameShown = false;
    // The pause comes last in the preparation: the copy is on the disk and the page is set, and
    // from here on a read of the video has to wait.
    ASSERT_TRUE(disk.pause());
    std::optional<HeldCallWatch> watch(std::in_place, [&disk] { disk.resume(); });
    const ModalDriver driver({[&](QWidget& dialog) {
        // This has to be read before the step resumes the disk. Later it would no longer tell
        // whether the dialog came up while the disk stood still.
        shownAtOnce = watch->returned();
        pathShown = dialog.findChild<QLineEdit*>(QStringLiteral("mediaPath259"))->text();
        dialog.grab().save(QString::fromStdString(TestProgramFolder() + "start_time_video_while_its_disk_stalls.png"));
        // The two waits below need the file to be readable, because the thumb and the frame come
        // only when the video has been opened.
        disk.resume();
        const QWidget* thumb = dialog.findChild<QWidget*>(QStringLiteral("thumb16"));
        (void)QTest::qWaitFor([thumb] { return thumb->x() > 0; }, HangLimitMs(10000));
        thumbLeft = thumb->x();
        frameShown = QTest::qWaitFor(
            [&] {
                const QImage shown = Shown(dialog);
                return shown.size() == expected.size() && Psnr(shown, expected) > 35;
            },
            HangLimitMs(10000));
        ModalDriver::Click(dialog, "cancel2");
    }});
    CSelectStartTimeDlg dialog(m_folder.folder(), &m_page, false, AudioSinkFactory());
    EXPECT_EQ(dialog.exec(), IDCANCEL);
    EXPECT_TRUE(shownAtOnce) << "the dialog waited for the disk";
    EXPECT_EQ(pathShown.toStdString(), video.string());
    // 30 of 120 s again puts the thumb at pixel 73, this time after an opening that was held up.
    EXPECT_EQ(thumbLeft, kTrackWidth / 4);
    EXPECT_TRUE(frameShown);
    // The dialog was cancelled, so the start it loaded and showed must not have changed on the
    // page.
    EXPECT_EQ(m_page.videostarttime, 30);
}

// Builds a project with a guide and one title page of two buttons. The first is the one edited and
// has a picture, a video and a text; the second has none of these and serves as the other user of
// a stock picture.
class TitleButtonDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_stock = m_folder.folder() + "menu/image/buttons/title/";
        fs::create_directories(m_stock);
        fs::create_directories(m_folder.path() / "menu/data");
        m_project.guide = std::make_unique<GuidePage>();
        auto page = std::make_unique<TitlePage>();
        for (int id = 1; id <= 2; ++id) {
            auto button = std::make_unique<MenuButton>();
            button->id = id;
            button->ownertype = kTitleButtonOwnerType;
            button->width = 200;
            button->height = 150;
            button->endtime = 120;
            button->duration = 120;
            button->supportseeking = 1;
            page->buttons.push_back(std::move(button));
        }
        // The raw pointer stays good when the page moves into the project, since the button lives
        // on the heap under a unique_ptr. It is valid as long as the project keeps the page.
        m_button = page->buttons[0].get();
        m_project.titles.push_back(std::move(page));
        m_picture = m_folder.folder() + "menu/image/title1.jpeg";
        fs::create_directories(m_folder.path() / "menu/image");
        QImage old(200, 150, QImage::Format_RGB32);
        // A plain dark cyan picture is unlike any frame of the clip, so a test can tell whether
        // the file was replaced.
        old.fill(Qt::darkCyan);
        old.save(QString::fromStdString(m_picture), "JPEG");
        WriteWideField(m_button->background, WideFromUtf8(m_picture));
        WriteWideField(m_button->sourcemedia, WideFromUtf8((Inputs() / "clip.mp4").string()));
        WriteWideField(m_button->text, u"Title 1");
    }

    PrivateProgramFolder m_folder;
    MenuProject m_project;
    MenuButton* m_button = nullptr;
    std::string m_stock;
    std::string m_picture;
};

TEST_F(TitleButtonDialog, FrameAtThirtySecondsBecomesTheBackgroundOnSave)
{
    // 30.2 s on the 417-pixel track, taken in whole seconds.
    const ModalDriver driver({[](QWidget& dialog) { ClickTrack(dialog, 105, "timeSlider524"); },
                              [](QWidget& dialog) {
                                  // The event loop runs for 300 ms between the click and OK, so
                                  // work the click queued can be done before the dialog closes.
                                  QTest::qWait(300);
                                  dialog.grab().save(
                                      QString::fromStdString(TestProgramFolder() + "title_button_dialog.png"));
                                  ModalDriver::Click(dialog, "ok1");
                              }});
    ASSERT_EQ(RunTitleButtonProperties(m_folder.folder(), *m_button, m_project, nullptr), IDOK);
    // Pixel 105 of 417 is 120 * 105 / 417 = 30.2 s, and the button keeps the whole seconds, 30.
    EXPECT_EQ(m_button->previewstarttime, 30);
    const std::string frame = Utf8FromWide(ReadWideField(m_button->thumbnailsource));
    EXPECT_EQ(frame.rfind(m_folder.folder() + "menu/image/clip.mp4_", 0), 0u) << frame;
    const QImage reference
        = FfmpegFrameAt(Inputs() / "clip.mp4", 30, QSize(200, 150)).convertToFormat(QImage::Format_RGB32);
    const QImage grabbed = QImage(QString::fromStdString(frame)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(grabbed.isNull());
    // The grabbed file may have another size than the button, so it is stretched to the
    // reference's 200 by 150 without regard to its shape.
    EXPECT_GT(LumaPsnr(grabbed.scaled(200, 150, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), reference), 35.0);

    ASSERT_TRUE(SaveMenuProject(&m_project, m_folder.folder() + "menu/data/menu.xml", MenuTemplateState()));
    const QImage background = QImage(QString::fromStdString(m_picture)).convertToFormat(QImage::Format_RGB32);
    // SetUp wrote this file dark cyan and its path has not changed, so a match with the frame
    // means that the file itself was written anew.
    EXPECT_GT(LumaPsnr(background.scaled(200, 150, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), reference), 35.0);
}

// The dialog opens the title's video beside its thread: on a disk that stalls it shows at once,
// and the frame comes once the disk answers.
TEST_F(TitleButtonDialog, SourceOnAStalledDiskShowsTheDialogAtOnceAndItsFrameOnceTheDiskAnswers)
{
    ClipOnAStallingDisk stalling;
    if (!stalling.disk.mounted())
        GTEST_SKIP() << stalling.disk.whyNot();
    FuseDisk& disk = stalling.disk;
    const fs::path& video = stalling.video;
    WriteWideField(m_button->sourcemedia, WideFromUtf8(video.string()));
    m_button->previewstarttime = 30;
    const QImage expected
        = FfmpegFrameAt(Inputs() / "clip.mp4", 30, QSize(200, 150)).convertToFormat(QImage::Format_RGB32);
    bool shownAtOnce = false;
    bool frameShown = false;
    ASSERT_TRUE(disk.pause());
    std::optional<HeldCallWatch> watch(std::in_place, [&disk] { disk.resume(); });
    const ModalDriver driver({[&](QWidget& dialog) {
        shownAtOnce = watch->returned();
        dialog.grab().save(
            QString::fromStdString(TestProgramFolder() + "title_button_dialog_while_its_disk_stalls.png"));
        disk.resume();
        // The label is looked up once and its pixmap fetched again on each poll. As long as no
        // frame is there the image is null and fails the size check.
        const auto* window = dialog.findChild<QLabel*>(QStringLiteral("videoWindow525"));
        frameShown = QTest::qWaitFor(
            [&] {
                const QImage shown = window->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
                return shown.size() == expected.size() && LumaPsnr(shown, expected) > 35;
            },
            HangLimitMs(10000));
        ModalDriver::Click(dialog, "cancel2");
    }});
    EXPECT_EQ(RunTitleButtonProperties(m_folder.folder(), *m_button, m_project, nullptr), IDCANCEL);
    EXPECT_TRUE(shownAtOnce) << "the dialog waited for the disk";
    EXPECT_TRUE(frameShown);
}

TEST_F(TitleButtonDialog, StockPicturesOfTheProgramFolderAreListed)
{
    // Starts at 0, so the test fails if the step does not run. The expected 3 are the pictures
    // that the private program folder brings along in the title folder.
    int listed = 0;
    const ModalDriver driver({[&listed](QWidget& dialog) {
        listed = dialog.findChild<CSourceListFrame*>(QStringLiteral("imageList518"))->GetCount();
        dialog.grab().save(QString::fromStdString(TestProgramFolder() + "title_button_stock_images.png"));
        ModalDriver::Click(dialog, "cancel2");
    }});
    EXPECT_EQ(RunTitleButtonProperties(m_folder.folder(), *m_button, m_project, nullptr), IDCANCEL);
    EXPECT_EQ(listed, 3);
}

TEST_F(TitleButtonDialog, PicturesAddedAndRemovedAndTheFontChosen)
{
    // The stock pictures of the program folder make way for this test's own.
    fs::remove_all(m_stock);
    fs::create_directories(m_stock);
    // The first two files lie in the stock folder and are listed when the dialog opens. The third
    // lies outside it and can come in only through the add button.
    const std::string shared = WriteSolidImageFile(m_stock + "a.png", Qt::red);
    const std::string own = WriteSolidImageFile(m_stock + "b.png", Qt::blue);
    const std::string added = WriteSolidImageFile(m_folder.folder() + "c.png", Qt::green);
    // The second button uses a.png, which makes it the picture whose file must outlive its removal
    // from the list.
    WriteWideField(m_project.titles[0]->buttons[1]->previewbkimage, WideFromUtf8(shared));
    const auto clickRow = [](QWidget& dialog) {
        QWidget* frame = dialog.findChild<QWidget*>(QStringLiteral("imageList518"));
        // QTest sends the click straight to the widget it is given, so the inner widget under the
        // point has to be found first. A click sent to the frame would not be passed down to it.
        QWidget* list = frame->childAt(40, 17);
        QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(40, 17));
    };
    // The steps form one chain across three dialogs. The file and font dialogs open inside a
    // step's click, and the driver gives its next step to whichever dialog is then on top.
    const ModalDriver driver(
        {[](QWidget& dialog) { ModalDriver::Click(dialog, "useImage515"); },
         [](QWidget& dialog) { ModalDriver::Click(dialog, "removeImage522"); },
         [](QWidget& dialog) { ModalDriver::Click(dialog, "removeImage522"); },
         [](QWidget& dialog) { ModalDriver::Click(dialog, "addImages521"); },
         [&added](QWidget& files) {
             files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(added));
             // QFileDialog::accept is a protected slot, so it is called by name through the meta
             // object.
             QMetaObject::invokeMethod(&files, "accept");
         },
         clickRow, [](QWidget& dialog) { ModalDriver::Click(dialog, "font519"); },
         [](QWidget& fonts) {
             QFont font(QStringLiteral("DejaVu Sans"));
             font.setPixelSize(20);
             font.setBold(true);
             fonts.findChild<QFontDialog*>(QStringLiteral("fontChooser"))->setCurrentFont(font);
             auto* colors = fonts.findChild<QComboBox*>(QStringLiteral("fontColor"));
             colors->setCurrentIndex(colors->findText(QStringLiteral("Red")));
             fonts.grab().save(QString::fromStdString(TestProgramFolder() + "font_color_dialog.png"));
             ModalDriver::Click(fonts, "ok1");
         },
         [](QWidget& dialog) {
             dialog.grab().save(QString::fromStdString(TestProgramFolder() + "title_button_image_dialog.png"));
             ModalDriver::Click(dialog, "ok1");
         }});
    ASSERT_EQ(RunTitleButtonProperties(m_folder.folder(), *m_button, m_project, nullptr), IDOK);
    // Another button shows the first picture: only the second file goes.
    EXPECT_TRUE(fs::exists(shared));
    EXPECT_FALSE(fs::exists(own));
    const std::string chosen = Utf8FromWide(ReadWideField(m_button->previewbkimage));
    // m_stock ends in a slash, so its parent_path is the stock folder itself. The added file must
    // have been copied there, and the bytes compared below show that it was not encoded again.
    EXPECT_EQ(fs::path(chosen).parent_path(), fs::path(m_stock).parent_path());
    EXPECT_NE(chosen.find("c.png"), std::string::npos) << chosen;
    EXPECT_EQ(ReadBytes(chosen), ReadBytes(added));
    EXPECT_EQ(m_button->bUseOtherImageForBK, 1);
    // A negative lfHeight gives the height of the characters themselves, so 20 pixels become -20.
    // Bold is weight 700.
    EXPECT_EQ(m_button->font.lfHeight, -20);
    EXPECT_EQ(m_button->font.lfWeight, 700);
    EXPECT_EQ(Utf8FromWide(ReadWideField(m_button->font.lfFaceName)), "DejaVu Sans");
    // The colour has red in its lowest byte, as a Windows COLORREF does, so pure red is 0x0000FF
    // and not 0xFF0000.
    EXPECT_EQ(m_button->clrfont, 0x0000FFu);
    EXPECT_EQ(Utf8FromWide(ReadWideField(m_button->text)), "Title 1");
}

} // namespace
