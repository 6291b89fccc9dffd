#include "mainprogram/list/CSourceListFrame.h"

#include "controls/CSkinScrollBar.h"
#include "controls/SkinResourceLibrary.h"
#include "controls/tests/SkinTestSetup.h"
#include "platform/WideText.h"
#include "tests/support/QtTestEnvironment.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QApplication>);

namespace {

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
        ASSERT_TRUE(library.load(g_skinResourcePath));
        frame.SetSkin(&library);
        frame.SetTexts({"Video", "Audio", "Ready", "Complete", "Duration", "Slideshow"});
        frame.resize(460, 352);
        frame.show();
    }

    // Six titles: a long name, a slideshow, a title in conversion with a subtitle, ...
    void addRows(int count)
    {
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

    QPoint rowPoint(int row, int x, int y) const
    {
        return QPoint(2 + x, row * frame.listBox()->GetItemRect(0).height() + 1 + y);
    }

    SkinResourceLibrary library;
    CSourceListFrame frame;
};

TEST_F(SourceListFrame, SixthRowShowsTheScrollBarAndNarrowsTheList)
{
    addRows(5);
    EXPECT_FALSE(frame.scrollBarShown());
    EXPECT_EQ(frame.listBox()->width(), 460);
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
    frame.DeleteItem(5);
    SaveScreenshot(frame, "source_list_brief_five.png");

    frame.SetBriefView(false);
    frame.AddItem(Video("sixth.avi", 30));
    frame.listBox()->setTopIndex(1);
    frame.DeleteItem(5);
    EXPECT_FALSE(frame.scrollBarShown());
    EXPECT_EQ(frame.listBox()->topIndex(), 0);
    frame.ResetContent();
    frame.AddItem(Video("again.avi", 30));
    EXPECT_EQ(frame.GetItemData(0)->media->titleNumber, 1);
}

TEST_F(SourceListFrame, ClickSelectsAndPlayMarkReportsInBothViews)
{
    addRows(12);
    QSignalSpy selected(&frame, &CSourceListFrame::SelChange);
    QSignalSpy played(&frame, &CSourceListFrame::PlayClicked);
    QTest::mouseClick(frame.listBox(), Qt::LeftButton, {}, rowPoint(3, 200, 30));
    EXPECT_EQ(frame.GetCurSel(), 3);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), 3);

    const struct {
        bool brief;
        QPoint mark; // inside the play mark, relative to the row
    } views[] = {{false, {96 + 6, 51 + 6}}, {true, {6 + 6, 5 + 6}}};
    for (const auto& view : views) {
        frame.SetBriefView(view.brief);
        QTest::mouseClick(frame.listBox(), Qt::LeftButton, {}, rowPoint(0, view.mark.x(), view.mark.y()));
        EXPECT_EQ(played.count(), 1) << view.brief;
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
    QWheelEvent towardsUser(QPointF(100, 100), list->mapToGlobal(QPointF(100, 100)), {}, QPoint(0, -120), Qt::NoButton,
                            {}, Qt::NoScrollPhase, false);
    for (int turn = 0; turn < 5; ++turn)
        QApplication::sendEvent(list, &towardsUser);
    EXPECT_EQ(list->topIndex(), 3) << "the last row stays at the bottom";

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

TEST_F(SourceListFrame, MissingThumbnailShowsTheDefaultPicture)
{
    addRows(1);
    const QImage shown = Grab(frame);
    const QImage fallback = QImage(QString::fromStdString(g_programFolder) + "skin/default_small.bmp");
    ASSERT_FALSE(fallback.isNull());
    // The selected row draws its thumbnail 90 x 68 at the row's origin.
    const QColor middle = fallback.scaled(90, 68, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixelColor(45, 34);
    const QColor drawn = shown.pixelColor(2 + 45, 1 + 34);
    EXPECT_LE(std::abs(drawn.red() - middle.red()) + std::abs(drawn.green() - middle.green())
                  + std::abs(drawn.blue() - middle.blue()),
              24);
}

} // namespace
