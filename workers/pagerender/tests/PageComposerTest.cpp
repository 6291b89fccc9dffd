/*
 * Checks how page frames are put together by building page records in memory, saving small
 * one-colour pictures in a temporary folder and probing single pixels of what PageComposer draws.
 * A test fills the record, creates the composer, calls composeFrame with rising frame numbers and
 * reads the colours back through At. The solid colours make a blend or a missing picture visible
 * at one pixel. Later tests call the frame-file waiting and loading functions directly, with a
 * callback that decides whether the wait may go on.
 */
#include "workers/pagerender/PageComposer.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "menuproject/renderproject/ButtonRecord.h"
#include "menuproject/renderproject/ChapterPageRecord.h"
#include "menuproject/renderproject/GuidePageRecord.h"
#include "menuproject/renderproject/TitlePageRecord.h"
#include "platform/WideText.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/QtTestEnvironment.h"
#include "tests/support/TemporaryFolder.h"
#include "workers/pagerender/FrameFolder.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>

// Registered during static initialisation, since gtest wants its environments before the tests
// run, and gtest owns the object from then on. The QGuiApplication has to exist before Qt can draw
// text with fonts.
static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QGuiApplication>);

namespace fs = std::filesystem;

namespace {

// Makes the parent folder on the way, so a test can name a frame file in a folder that does not
// exist yet. The small default size means a probe in the page finds the colour only where the
// composer has stretched the picture.
void SavePicture(const fs::path& path, QColor color, int width = 64, int height = 48)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(color);
    fs::create_directories(path.parent_path());
    // A failed ASSERT leaves just this helper; the calling test records the failure and goes on.
    ASSERT_TRUE(picture.save(QString::fromStdString(path.string())));
}

// Within the error of a JPEG round trip.
::testing::AssertionResult Near(QColor actual, QColor expected)
{
    const int tolerance = 12;
    if (std::abs(actual.red() - expected.red()) <= tolerance && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << actual.name().toStdString() << ", want "
                                         << expected.name().toStdString();
}

// True means go on waiting, so with this callback a wait ends by the frame coming, the owner being
// finished or the limit running out.
const KeepWaiting kWaitAsLongAsNeeded = [] { return true; };

// Reads the frame of the latest composeFrame call. At height 480 the page's coordinates and the
// frame's pixels are the same, so tests can derive a probe directly from a button's rectangle.
QColor At(const PageComposer& composer, int x, int y)
{
    return composer.frame().pixelColor(x, y);
}

// The caller pushes the button into the same page it passes here, because ownerPage points back to
// that page and the page must stay where it is while the button is used.
std::unique_ptr<ButtonRecord> Button(const RenderPage& page, int position, int x, int y)
{
    auto button = std::make_unique<ButtonRecord>();
    button->ownerPage = &page;
    button->index = position;
    button->ownertype = page.kind == RenderPageKind::Chapter ? kChapterButtonOwnerType : kTitleButtonOwnerType;
    button->x = x;
    button->y = y;
    button->width = 100;
    button->height = 80;
    button->opacity = 1;
    return button;
}

TEST(PageComposerTest, StillTitlePageDrawsItsButtonsOverThePageBitmapOnly)
{
    TemporaryFolder folder;
    TitlePageRecord page;
    page.outputbackground = (folder / "page.bmp").string();
    SavePicture(page.outputbackground, Qt::blue, 720, 480);
    // Texts and navigation buttons are in the page bitmap already.
    TextRecord& text = page.texts.emplace_back();
    text.x = 600;
    text.y = 400;
    text.opacity = 1;
    text.color = 0xFFFFFF;
    text.font.lfHeight = -40;
    text.text = QStringLiteral("WWWW");
    page.playMovie.background = (folder / "play.png").string();
    SavePicture(page.playMovie.background, Qt::white);
    // The right-hand side is built in full before the assignment, so it still reads the path
    // stored in background above. The numbers put the picture at columns 600 to 700 and rows 20 to
    // 80.
    page.playMovie = {0, 1, 600, 20, 700, 80, {}, 0, {}, page.playMovie.background};

    auto other = Button(page, 0, 10, 10);
    other->bUseOtherImageForBK = 1;
    other->previewbkimage = (folder / "other.png").string();
    SavePicture(other->previewbkimage, Qt::red);
    other->opacity = 0.5;
    page.buttons.push_back(std::move(other));

    auto slideshow = Button(page, 1, 200, 10);
    slideshow->bStillImage = 1;
    slideshow->titleDuration = 4;
    for (const auto& [name, color] : {std::pair{"a.png", QColor(Qt::green)}, std::pair{"b.png", QColor(Qt::yellow)}}) {
        SavePicture(folder / name, color);
        slideshow->images.push_back({(folder / name).string(), ""});
    }
    page.buttons.push_back(std::move(slideshow));

    auto captionOnly = Button(page, 2, 400, 10);
    captionOnly->bDisableBK = 1;
    captionOnly->caption = QStringLiteral("I");
    captionOnly->clrfont = 0x0000FF;
    captionOnly->font.lfHeight = -70;
    captionOnly->font.lfWeight = 900;
    page.buttons.push_back(std::move(captionOnly));

    // A still-image title without pictures is left out, caption and all.
    auto empty = Button(page, 3, 10, 300);
    empty->bStillImage = 1;
    empty->titleDuration = 4;
    empty->caption = QStringLiteral("Nothing");
    empty->font.lfHeight = -40;
    page.buttons.push_back(std::move(empty));

    // 25 frames per second: 2 pictures over 4 seconds give 50 frames each, fading in over 12.
    PageComposer composer(page, 480, 25, kWaitAsLongAsNeeded);
    // At frame 0 the first picture already stands at full strength: the probe at (250, 50) wants
    // plain green, with no fade from the page below.
    composer.composeFrame(0);
    EXPECT_TRUE(Near(At(composer, 5, 5), Qt::blue));
    // Red at opacity 0.5 over blue: 255 * 0.5 is 127.5 for both channels, which may round either
    // way within Near's tolerance.
    EXPECT_TRUE(Near(At(composer, 50, 50), QColor(127, 0, 128)));
    EXPECT_TRUE(Near(At(composer, 250, 50), Qt::green));
    // The middle of the 100 by 80 button at (400, 10) lies on the heavy stroke of the "I". The
    // colour 0x0000FF comes out red, so the lowest byte is red. The next probe, near the button's
    // corner, stays blue because bDisableBK leaves out everything but the caption.
    EXPECT_TRUE(Near(At(composer, 450, 50), Qt::red));
    EXPECT_TRUE(Near(At(composer, 410, 15), Qt::blue));
    // Inside the white play picture's rectangle, then inside the white text at (600, 400): both
    // stay blue, as a page with a still bitmap draws neither.
    EXPECT_TRUE(Near(At(composer, 650, 50), Qt::blue));
    EXPECT_TRUE(Near(At(composer, 620, 425), Qt::blue));
    // Row 340 runs through the middle of the empty title at rows 300 to 380; stepping by 5 columns
    // would meet a stroke of its caption.
    for (int x = 10; x < 110; x += 5)
        EXPECT_TRUE(Near(At(composer, x, 340), Qt::blue)) << x;

    composer.composeFrame(56); // picture b fades in over a: 6 of 12
    EXPECT_TRUE(Near(At(composer, 250, 50), QColor(127, 255, 0)));
    // Frame 62 is 12 frames into picture b, which began at 50, so the fade is complete.
    composer.composeFrame(62);
    EXPECT_TRUE(Near(At(composer, 250, 50), Qt::yellow));
    EXPECT_TRUE(composer.takeUsedBackgroundFile().empty());
    // Kept beside the test program to look at; a failed save does not fail the test.
    const fs::path artefact = fs::path(TestProgramFolder()) / "pagerender_still_title_page.png";
    composer.frame().save(QString::fromStdString(artefact.string()));
}

TEST(PageComposerTest, VideoBackgroundShowsEachFrameOnceThenKeepsTheLast)
{
    TemporaryFolder folder;
    GuidePageRecord page;
    page.usevideoforbk = 1;
    page.outputmedia = (folder / "page_Guide.mpg").string();
    const std::string frames = FrameFolderOf(page.outputmedia);
    SavePicture(FrameFileName(frames, 0), Qt::red, 72, 48);
    SavePicture(FrameFileName(frames, 1), Qt::green, 72, 48);
    page.finished = 1; // every frame is there
    TextRecord& text = page.texts.emplace_back();
    text.x = 300;
    text.y = 200;
    text.opacity = 1;
    text.color = 0xFFFFFF;
    text.lineheight = 100;
    text.font.lfHeight = -60;
    text.font.lfWeight = 900;
    // U+2588 fills its whole character cell, so a probe inside it meets solid colour whatever the
    // font's letter shapes are. The line break checks the step from row 200 to row 300.
    text.text = QStringLiteral("\u2588\r\n\u2588");
    // Blue at opacity 0.5 over the red frame, probed at the middle (70, 430), gives (127, 0, 128).
    // With a video background the composer draws buttons and texts itself.
    page.play = {0, 0.5, 20, 400, 120, 460, {}, 0, {}, (folder / "play.png").string()};
    SavePicture(page.play.background, Qt::blue);
    // The leading 1 disables this button, so (250, 430) inside its rectangle keeps the red of the
    // video.
    page.intoTitle = {1, 1, 200, 400, 300, 460, {}, 0, QStringLiteral("Hidden"), page.play.background};

    PageComposer composer(page, 480, 25, kWaitAsLongAsNeeded);
    composer.composeFrame(0);
    EXPECT_TRUE(Near(At(composer, 5, 5), Qt::red));
    EXPECT_TRUE(Near(At(composer, 70, 430), QColor(127, 0, 128)));
    EXPECT_TRUE(Near(At(composer, 250, 430), Qt::red));
    // Two lines of the text, lineheight apart.
    EXPECT_TRUE(Near(At(composer, 315, 240), Qt::white));
    EXPECT_TRUE(Near(At(composer, 315, 340), Qt::white));
    EXPECT_EQ(composer.takeUsedBackgroundFile(), FrameFileName(frames, 0));
    fs::remove(FrameFileName(frames, 0));

    composer.composeFrame(1);
    EXPECT_TRUE(Near(At(composer, 5, 5), Qt::green));
    fs::remove(composer.takeUsedBackgroundFile());
    // Frame 2 has no file, and the frames already shown have been handed back and removed, so the
    // green must come from the picture the composer still holds. No new file was used, hence the
    // empty name.
    composer.composeFrame(2);
    EXPECT_TRUE(Near(At(composer, 5, 5), Qt::green));
    EXPECT_TRUE(composer.takeUsedBackgroundFile().empty());
}

TEST(PageComposerTest, MotionThumbnailLoopsOverItsFrames)
{
    TemporaryFolder folder;
    ChapterPageRecord page;
    auto motion = Button(page, 0, 100, 100);
    motion->outputmedia = (folder / "120_80_chapter_btn_5_00_00.mpg").string();
    const QColor colors[] = {Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < 3; ++i)
        SavePicture(FrameFileName(FrameFolderOf(motion->outputmedia), i), colors[i]);
    // Tells the composer that no more frames will come, so the missing fourth one closes the loop
    // instead of being waited for.
    motion->finished = 1;
    page.buttons.push_back(std::move(motion));
    auto still = Button(page, 1, 300, 100);
    still->bStillImage = 1;
    page.buttons.push_back(std::move(still));

    PageComposer composer(page, 576, 25, kWaitAsLongAsNeeded);
    // Frame 0 shows twice at each wrap: once for the missing fourth frame, once as itself.
    const int shown[] = {0, 1, 2, 0, 0, 1, 2};
    for (int frame = 0; frame < 7; ++frame) {
        composer.composeFrame(frame);
        // Row 140 lies inside the button both at rows 100 to 180 and at 120 to 216, which is the
        // same span stretched by 576 / 480. The still button without pictures leaves the page
        // black.
        EXPECT_TRUE(Near(At(composer, 150, 140), colors[shown[frame]])) << frame;
        EXPECT_TRUE(Near(At(composer, 350, 140), Qt::black)) << frame;
    }
    EXPECT_EQ(composer.frame().height(), 576);
}

TEST(PageComposerTest, MissingFramesEndTheirWaitOnceTheOwnerIsFinishedOrTheLimitPasses)
{
    TemporaryFolder folder;
    std::atomic<std::int32_t> finished{1};
    // The finished flag must end this wait; if it were ignored, the call would last the full 60000
    // ms.
    EXPECT_FALSE(WaitForFrameFile((folder / "0.jpg").string(), finished, 60000, kWaitAsLongAsNeeded));
    finished = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(WaitForFrameFile((folder / "0.jpg").string(), finished, 300, kWaitAsLongAsNeeded));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    // A frame file that never reads as a picture is given up after its tries.
    WriteBytes(folder / "000001.jpg", "not a picture");
    EXPECT_TRUE(LoadFrameFile((folder / "000001.jpg").string(), 3, kWaitAsLongAsNeeded).isNull());
    // Frame 0 has the plain name "0.jpg", while later frames are padded to six digits.
    EXPECT_EQ(FrameFileName("/f_dir", 0), "/f_dir/0.jpg");
    EXPECT_EQ(FrameFileName("/f_dir", 12), "/f_dir/000012.jpg");
}

// A background whose frames do not come (an extraction held up by a slow source) and a
// frame file that does not read: a stop asked meanwhile ends each wait at its next step.
TEST(PageComposerTest, AStopEndsTheWaitForFramesThatDoNotCome)
{
    TemporaryFolder folder;
    GuidePageRecord page;
    page.usevideoforbk = 1;
    page.outputmedia = (folder / "page_Guide.mpg").string();
    // The stop comes at the third look: the wait asks no more after it.
    int asked = 0;
    PageComposer composer(page, 480, 25, [&] { return ++asked < 3; });
    composer.composeFrame(0);
    // Exactly 3 shows both that the stop ended the wait and that the callback is not asked again
    // after it has said no.
    EXPECT_EQ(asked, 3);

    const std::string unreadable = (folder / "000001.jpg").string();
    WriteBytes(unreadable, "not a picture");
    // Starts the count afresh for the loader, which must give up at the second look although the
    // stop comes from the callback and not from its number of tries.
    asked = 0;
    EXPECT_TRUE(LoadFrameFile(unreadable, kFrameLoadTries, [&] { return ++asked < 2; }).isNull());
    EXPECT_EQ(asked, 2);
}

} // namespace
