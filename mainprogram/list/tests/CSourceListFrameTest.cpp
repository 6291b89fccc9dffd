/*
 * Drives a shown source list frame with clicks, wheel turns, keys and row changes, then checks its
 * selection, scroll bar, signals and painted pixels. The fixture gives each test a new frame with
 * a loaded skin, which the test fills through addRows() or with single titles. Pictures arrive
 * some time after their rows, so the picture tests listen to the cache's pictureReady signal
 * before they add rows, and wait for it under a time limit. Colours are then read from a grab of
 * the frame at a fixed point in the first row's thumbnail.
 */
#include "mainprogram/list/CSourceListFrame.h"

#include "controls/CSkinScrollBar.h"
#include "controls/PictureCache.h"
#include "controls/SkinResourceLibrary.h"
#include "controls/tests/SkinTestSetup.h"
#include "platform/WideText.h"
#include "tests/support/FuseDisk.h"
#include "tests/support/HangLimit.h"
#include "tests/support/HeldCallWatch.h"
#include "tests/support/QtTestEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <map>
#include <string>

// Registered while statics are initialised, since googletest sets up its environments before the
// first test runs. It also takes ownership of the object, so nothing here deletes it.
static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QApplication>);

namespace {

// A title with picture and sound that starts at 0 and ends at the given second. No thumbnail path
// is written, so its row falls back to the stock picture.
std::unique_ptr<SourceItem> Video(const std::string& name, int seconds)
{
    auto item = std::make_unique<SourceItem>();
    item->media = std::make_unique<MediaRecord>();
    MediaRecord& media = *item->media;
    WriteWideField(media.fileName, WideFromUtf8(name));
    media.hasVideo = 1;
    media.hasAudio = 1;
    media.width = 720;
    media.height = 576;
    media.videoKbps = 6000;
    media.frameRate = 25;
    media.audioKbps = 192;
    media.audioKHz = 48;
    media.audioChannels = 2;
    media.endSeconds = seconds;
    return item;
}

// A still-image title of three seconds an image: seven images last 21 seconds. The images carry no
// thumbnail paths until a test writes them.
std::unique_ptr<SourceItem> Slideshow(int images)
{
    auto item = std::make_unique<SourceItem>();
    item->media = std::make_unique<MediaRecord>();
    item->media->isStillImage = 1;
    item->media->hasVideo = 1;
    item->images.resize(static_cast<std::size_t>(images));
    item->stillDurationSeconds = images * 3;
    return item;
}

class SourceListFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseBuiltSkin();
        // A fatal failure in SetUp() keeps googletest from running the test body, so no test works
        // on a frame without its skin.
        ASSERT_TRUE(library.load(g_skinResourcePath));
        frame.SetSkin(&library);
        frame.SetTexts({"Video", "Audio", "Ready", "Complete", "Duration", "Slideshow"});
        // The height of 352 holds five detail rows of 70 pixels and two pixels more, so a sixth
        // row needs the scroll bar.
        frame.resize(460, 352);
        frame.show();
    }

    // Six titles: a long name, a slideshow, a title in conversion with a subtitle, ...
    void addRows(int count)
    {
        // What a row shows depends on its index, so a test picks the states it needs by the count
        // it asks for. Rows from 6 on are plain videos. The end time grows by a minute a row, from
        // 95 seconds in row 0 to 335 in row 4.
        for (int row = 0; row < count; ++row) {
            if (row == 1) {
                frame.AddItem(Slideshow(7));
                continue;
            }
            auto item = Video(row == 0 ? "a holiday by the sea with the whole family in summer.mpg"
                                       : "clip " + std::to_string(row) + ".mp4",
                              95 + 60 * row);
            item->converting = row == 2;
            item->percent = 42.5;
            item->subtitleOn = row == 2 || row == 3;
            item->cropOn = row == 4;
            item->converted = row == 5;
            frame.AddItem(std::move(item));
        }
    }

    // A point in list box coordinates, given relative to a row. With rows of 70 pixels, row 3 at
    // (200, 30) becomes (202, 241). The scroll position is left out, so the result is right only
    // while the first row is at the top.
    QPoint rowPoint(int row, int x, int y) const
    {
        return QPoint(2 + x, row * frame.listBox()->GetItemRect(0).height() + 1 + y);
    }

    // Declared before the frame and so destroyed after it: the frame is given a pointer to this
    // library.
    SkinResourceLibrary library;
    CSourceListFrame frame;
};

TEST_F(SourceListFrame, SixthRowShowsTheScrollBarAndNarrowsTheList)
{
    // Connected before the rows exist, because a picture that is ready earlier would be missed and
    // the wait below would run out.
    QSignalSpy ready(&frame.listBox()->thumbnails(), &PictureCache::pictureReady);
    addRows(5);
    EXPECT_FALSE(frame.scrollBarShown());
    EXPECT_EQ(frame.listBox()->width(), 460);
    // The rows have no thumbnails of their own: the stock picture comes at the title's size
    // and at the slideshow images' size.
    ASSERT_TRUE(QTest::qWaitFor([&ready] { return ready.count() >= 2; }, HangLimitMs(10000)));
    SaveScreenshot(frame, "source_list_detail_five.png");

    frame.AddItem(Video("sixth.avi", 30));
    EXPECT_TRUE(frame.scrollBarShown());
    EXPECT_TRUE(frame.scrollBar()->isVisible());
    EXPECT_EQ(frame.listBox()->width(), 460 - 16);
    EXPECT_EQ(static_cast<QWidget*>(frame.scrollBar())->geometry(), QRect(444, 1, 16, 350));
    SaveScreenshot(frame, "source_list_detail_six.png");

    frame.SetBriefView(true);
    EXPECT_FALSE(frame.scrollBarShown()) << "ten rows fit the brief view";
    SaveScreenshot(frame, "source_list_brief_six.png");
    // Index 5 is the sixth and last row.
    frame.DeleteItem(5);
    SaveScreenshot(frame, "source_list_brief_five.png");

    frame.SetBriefView(false);
    frame.AddItem(Video("sixth.avi", 30));
    // Six rows with five visible allow a top row of 1 at most. The removal that follows brings
    // that limit to 0, so the list has to move back up by itself.
    frame.listBox()->setTopIndex(1);
    frame.DeleteItem(5);
    EXPECT_FALSE(frame.scrollBarShown());
    EXPECT_EQ(frame.listBox()->topIndex(), 0);
    // Emptying the list must also restart the numbering, which the next title shows by getting
    // number 1.
    frame.ResetContent();
    frame.AddItem(Video("again.avi", 30));
    EXPECT_EQ(frame.GetItemData(0)->media->titleNumber, 1);
}

TEST_F(SourceListFrame, ClickSelectsAndPlayMarkReportsInBothViews)
{
    // Twelve rows are more than either view shows, five or ten, so the list scrolls in both.
    addRows(12);
    QSignalSpy selected(&frame, &CSourceListFrame::SelChange);
    QSignalSpy played(&frame, &CSourceListFrame::PlayClicked);
    // The point (200, 30) lies in the row but on none of its marks, so the click is a plain
    // selection.
    QTest::mouseClick(frame.listBox(), Qt::LeftButton, {}, rowPoint(3, 200, 30));
    EXPECT_EQ(frame.GetCurSel(), 3);
    // An assertion, as the next line reads the first signal and there must be one.
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), 3);

    const struct {
        bool brief;
        // The marks are 13 pixels wide and high, so 6 pixels from their top left corner is the
        // middle.
        QPoint mark; // inside the play mark, relative to the row
    } views[] = {{false, {96 + 6, 51 + 6}}, {true, {6 + 6, 5 + 6}}};
    for (const auto& view : views) {
        frame.SetBriefView(view.brief);
        QTest::mouseClick(frame.listBox(), Qt::LeftButton, {}, rowPoint(0, view.mark.x(), view.mark.y()));
        EXPECT_EQ(played.count(), 1) << view.brief;
        // Starts the count anew, so that the slideshow's click is judged alone and the next view
        // begins at zero.
        played.clear();
        // The slideshow in row 1 has no play mark.
        QTest::mouseClick(frame.listBox(), Qt::LeftButton, {}, rowPoint(1, view.mark.x(), view.mark.y()));
        EXPECT_EQ(played.count(), 0) << view.brief;
    }
}

TEST_F(SourceListFrame, WheelAndScrollBarScrollTheRows)
{
    addRows(8);
    CQvListBox* list = frame.listBox();
    // An angle delta of 120 is one notch of a common wheel, and a negative one turns towards the
    // user. sendEvent() delivers at once and takes no ownership, so one event object serves all
    // five turns.
    QWheelEvent towardsUser(QPointF(100, 100), list->mapToGlobal(QPointF(100, 100)), {}, QPoint(0, -120), Qt::NoButton,
                            {}, Qt::NoScrollPhase, false);
    // Eight rows with five visible stop at top row 3, so the last two turns must change nothing.
    for (int turn = 0; turn < 5; ++turn)
        QApplication::sendEvent(list, &towardsUser);
    EXPECT_EQ(list->topIndex(), 3) << "the last row stays at the bottom";

    // A page is longer than the three rows there are to scroll, so each key goes right to its end
    // of the range.
    QTest::keyClick(frame.scrollBar(), Qt::Key_PageUp);
    EXPECT_EQ(list->topIndex(), 0);
    QTest::keyClick(frame.scrollBar(), Qt::Key_PageDown);
    EXPECT_EQ(list->topIndex(), 3);

    const QImage before = Grab(frame);
    QWheelEvent awayFromUser(QPointF(100, 100), list->mapToGlobal(QPointF(100, 100)), {}, QPoint(0, 120), Qt::NoButton,
                             {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list, &awayFromUser);
    EXPECT_EQ(list->topIndex(), 2);
    EXPECT_NE(Grab(frame), before) << "the thumb and the rows move";
}

// Adds up the differences of the three channels and allows less than 24 in total, which leaves
// room for what JPEG and scaling change. The colours the tests tell apart are much further from
// each other: (200, 40, 40) and (40, 40, 200) differ by 320.
bool NearColour(QColor shown, QColor expected)
{
    return std::abs(shown.red() - expected.red()) + std::abs(shown.green() - expected.green())
        + std::abs(shown.blue() - expected.blue())
        < 24;
}

// A picture of one colour at the size QvProbe writes thumbnails, as JPEG whatever the name says.
void WriteThumbnail(const std::string& path, QColor colour)
{
    QImage picture(1920, 1080, QImage::Format_RGB32);
    picture.fill(colour);
    // A failed save marks the test as failed but leaves only this helper; the caller goes on.
    ASSERT_TRUE(picture.save(QString::fromStdString(path), "JPEG"));
}

std::unique_ptr<SourceItem> VideoWithThumbnail(const std::string& thumbnail)
{
    std::unique_ptr<SourceItem> item = Video("clip.mp4", 95);
    WriteWideField(item->media->thumbnailPath, WideFromUtf8(thumbnail));
    return item;
}

// The middle of a selected first row's thumbnail, drawn 90 x 68 at the row's origin.
constexpr QPoint kThumbnailMiddle(2 + 45, 1 + 34);

TEST_F(SourceListFrame, MissingThumbnailShowsTheDefaultPicture)
{
    QSignalSpy ready(&frame.listBox()->thumbnails(), &PictureCache::pictureReady);
    addRows(1);
    Grab(frame);
    ASSERT_TRUE(QTest::qWaitFor([&ready] { return !ready.isEmpty(); }, HangLimitMs(10000)));
    const QImage shown = Grab(frame);
    const QImage fallback = QImage(QString::fromStdString(g_programFolder) + "skin/default_small.bmp");
    ASSERT_FALSE(fallback.isNull());
    // The expected colour comes from the skin's bitmap scaled to the same 90 x 68, read at (45,
    // 34). That is the point kThumbnailMiddle names, less the row's origin of (2, 1).
    const QColor middle = fallback.scaled(90, 68, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixelColor(45, 34);
    EXPECT_TRUE(NearColour(shown.pixelColor(kThumbnailMiddle), middle));
}

// A row's thumbnail on a disk that stalls holds up only its own picture: the window's timer
// ticks on while the row shows its fill in the thumbnail's place, and the picture shows once
// the disk answers.
TEST_F(SourceListFrame, AThumbnailOnAStalledDiskHoldsUpOnlyItsPicture)
{
    TemporaryFolder folder;
    FuseDisk disk(folder / "stick", FuseDisk::Kind::Bindfs);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    const std::string path = (disk / "thumb.bmp").string();
    const QColor written(200, 40, 40);
    // Written before the pause, since the disk would not answer the write afterwards.
    WriteThumbnail(path, written);
    QSignalSpy ready(&frame.listBox()->thumbnails(), &PictureCache::pictureReady);
    int ticks = 0;
    QTimer window;
    window.setInterval(10);
    QObject::connect(&window, &QTimer::timeout, [&ticks] { ++ticks; });

    ASSERT_TRUE(disk.pause());
    {
        // The watch gets the means to resume the disk, so a call stuck on it can be let go. The
        // inner scope ends the watch before the wait for the picture begins.
        HeldCallWatch watch([&disk] { disk.resume(); });
        window.start();
        frame.AddItem(VideoWithThumbnail(path));
        const QImage waiting = Grab(frame);
        // Twenty ticks of 10 ms need about 200 ms of a running event loop, which a thread held by
        // the disk could not give.
        ASSERT_TRUE(QTest::qWaitFor([&ticks] { return ticks >= 20; }, HangLimitMs(10000)));
        // No picture may have come yet, or the disk was not stalled during the ticks and the test
        // would prove nothing.
        EXPECT_TRUE(ready.isEmpty());
        EXPECT_FALSE(NearColour(waiting.pixelColor(kThumbnailMiddle), written)) << "no picture yet";
        EXPECT_TRUE(watch.returned()) << "the window's thread waited on the disk";
        disk.resume();
    }
    ASSERT_TRUE(QTest::qWaitFor([&ready] { return !ready.isEmpty(); }, HangLimitMs(10000)));
    EXPECT_TRUE(NearColour(Grab(frame).pixelColor(kThumbnailMiddle), written));
    SaveScreenshot(frame, "source_list_thumbnail_once_its_disk_answers.png");
}

// Rows decode each picture once, at the largest size they draw it: choosing a row, scrolling
// and switching views repaint from what is kept. A file written again under a name a row
// shows is looked at again when a load adds a row that shows it.
TEST_F(SourceListFrame, RowsDecodeEachPictureOnceAndLookAgainWhenALoadAddsIt)
{
    TemporaryFolder folder;
    const std::string thumbnail = (folder / "thumb.bmp").string();
    WriteThumbnail(thumbnail, QColor(200, 40, 40));
    std::unique_ptr<SourceItem> slideshow = Slideshow(7);
    for (std::size_t index = 0; index < slideshow->images.size(); ++index) {
        slideshow->images[index].thumbnailPath = (folder / ("image" + std::to_string(index) + ".jpeg")).string();
        WriteThumbnail(slideshow->images[index].thumbnailPath, QColor(40, 200, 40));
    }
    // The size belongs to the key, so one file decoded at two sizes shows up as two entries.
    std::map<std::string, int> decodes; // by path and size
    QObject::connect(&frame.listBox()->thumbnails(), &PictureCache::pictureReady,
                     [&decodes](const std::string& path, QSize size) {
                         ++decodes[path + " " + std::to_string(size.width()) + "x" + std::to_string(size.height())];
                     });
    const auto decoded = [&decodes] {
        int total = 0;
        for (const auto& [key, count] : decodes)
            total += count;
        return total;
    };
    frame.AddItem(VideoWithThumbnail(thumbnail));
    frame.AddItem(std::move(slideshow));
    // Four more rows make six, one more than the detail view shows, so the list can scroll below.
    for (int row = 0; row < 4; ++row)
        frame.AddItem(Video("clip " + std::to_string(row) + ".mp4", 95));
    Grab(frame);
    frame.listBox()->SetCurSel(1);
    Grab(frame);
    // Their own thumbnail, the slideshow's second to sixth images, the stock picture of the rest.
    ASSERT_TRUE(QTest::qWaitFor([&decoded] { return decoded() >= 7; }, HangLimitMs(10000)));
    auto* list = frame.listBox();
    // From here to the screenshot the rows are only repainted. A picture decoded again on the way
    // would raise its count and fail the comparison at the end.
    list->setTopIndex(1);
    Grab(frame);
    list->setTopIndex(0);
    list->SetCurSel(0);
    frame.SetBriefView(true);
    Grab(frame);
    frame.SetBriefView(false);
    SaveScreenshot(frame, "source_list_thumbnails.png");

    const QColor rewritten(40, 40, 200);
    WriteThumbnail(thumbnail, rewritten);
    // The new row goes to the end, yet the pixel checked below is in the first row: both show the
    // same file, so the older row has to change as well.
    frame.AddItem(VideoWithThumbnail(thumbnail));
    ASSERT_TRUE(QTest::qWaitFor([&] { return NearColour(Grab(frame).pixelColor(kThumbnailMiddle), rewritten); },
                                HangLimitMs(10000)));
    // The video's thumbnail counts twice, once for each content of the file, and the stock picture
    // once although four rows share it. Images 0 and 6 have no entry, so decoding either of them
    // fails the test too.
    std::map<std::string, int> expected{{thumbnail + " 90x68", 2}, {" 90x68", 1}};
    for (int index = 1; index <= 5; ++index)
        expected[(folder / ("image" + std::to_string(index) + ".jpeg")).string() + " 40x42"] = 1;
    EXPECT_EQ(decodes, expected);
}

} // namespace
