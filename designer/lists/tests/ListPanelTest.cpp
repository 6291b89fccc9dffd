/*
 * Drives a whole list panel with synthetic mouse, wheel, key and drag events, and observes it
 * through signal spies, widget state and a grabbed picture. The fixture creates a shown panel for
 * each test, and fill adds a header item followed by chapters with real thumbnail files. Row
 * positions assume 70-pixel rows, six of which fill the panel. Tests involving a drag wait in the
 * event loop, because a drag begins only after the button has been held for a while.
 */
#include "controls/CSkinScrollBar.h"
#include "controls/SkinToolTip.h"
#include "designer/lists/CQvImageListBox.h"
#include "designer/lists/CSourceListFrame.h"
#include "designer/lists/ThumbnailPayload.h"
#include "platform/WideText.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/HangLimit.h"
#include "tests/support/QtTestEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLinearGradient>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Registered during static initialisation, so it is in place before the tests run and widgets are
// created. GoogleTest takes ownership of the environment, so nothing here deletes it.
static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QApplication>);

namespace {

constexpr int kPanelWidth = 200;

// A thumbnail of the kind the frame-grab worker leaves: a small landscape in a hue.
std::string WriteThumbnail(const TemporaryFolder& folder, int hue)
{
    QImage picture(160, 120, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, 0, 120);
    sky.setColorAt(0, QColor::fromHsv(hue, 150, 230));
    sky.setColorAt(1, QColor::fromHsv(hue, 60, 250));
    painter.fillRect(picture.rect(), sky);
    painter.setPen(Qt::NoPen);
    // The modulo keeps the opposite hue within the 0 to 359 that fromHsv accepts.
    painter.setBrush(QColor::fromHsv((hue + 120) % 360, 170, 140));
    painter.drawPolygon(QPolygon({QPoint(0, 120), QPoint(0, 80), QPoint(60, 60), QPoint(160, 90), QPoint(160, 120)}));
    // Painting must be finished before the picture is saved.
    painter.end();
    const std::string path = (folder / ("thumb" + std::to_string(hue) + ".jpg")).string();
    // A fatal assertion cannot be used in a function that returns a value, so a failed save is
    // recorded and the path is returned all the same.
    EXPECT_TRUE(picture.save(QString::fromStdString(path), "JPEG", 90));
    return path;
}

// The chapter list of a title: its header item, then chapters every 95 seconds; chapters
// already on the shown page are disabled.
class ListPanelTest : public ::testing::Test {
protected:
    ListPanelTest()
        : frame(BuildProgramFolder())
    {
        frame.resize(kPanelWidth, 6 * 70);
        frame.list()->SetLockDisabled(true);
        frame.list()->EnableTooltips(true);
        // Qt reports a child as visible only while its parents are shown, so the visibility checks
        // depend on this.
        frame.show();
    }

    // Row 0 is the header covering 0 to 1800 seconds, the others are chapters: row 3 runs from 190
    // to 285. Rows 2, 5 and so on are disabled.
    std::unique_ptr<ThumbnailItem> item(int row)
    {
        auto made = std::make_unique<ThumbnailItem>();
        made->kind = kTitleItemKind;
        made->id = 7;
        made->bChild = row == 0 ? 0 : 1;
        made->enable = row % 3 == 2 ? 0 : 1;
        made->starttime = row == 0 ? 0 : (row - 1) * 95;
        made->endtime = row == 0 ? 1800 : row * 95;
        // Each row gets its own file, as the hue is part of the name. Rows 0 to 7 give hues 0 to
        // 315; row 8 would leave the valid range.
        WriteWideField(made->image, QString::fromStdString(WriteThumbnail(folder, row * 45)).toStdU16String());
        WriteWideField(made->source, u"/videos/holiday.mpg");
        return made;
    }

    void fill(int rows)
    {
        for (int row = 0; row < rows; ++row)
            frame.AddItem(item(row));
    }

    // The centre of a row counted from the top of the list as shown, not from its first item. The
    // 8 is half the scroll bar's width, so x 92 is the middle of the narrowed list and still
    // inside the wide one.
    QPoint rowCentre(int row) const { return QPoint(kPanelWidth / 2 - 8, row * 70 + 35); }

    // Declared before the panel and therefore destroyed after it, so the thumbnail files outlast
    // the list that shows them.
    TemporaryFolder folder;
    CSourceListFrame frame;
};

} // namespace

TEST_F(ListPanelTest, SeventhItemShowsTheScrollBarAndDeletingBackToSixHidesIt)
{
    CQvImageListBox* list = frame.list();
    EXPECT_FALSE(list->isVisible());
    QSignalSpy thumbs(list, &CQvImageListBox::UWM_LIST_UPDATE_THUMB);
    QSignalSpy shows(list, &CQvImageListBox::UWM_LIST_SHOW_SCROLLBAR);
    fill(6);
    EXPECT_TRUE(list->isVisible());
    EXPECT_FALSE(frame.scrollBar()->isVisible());
    EXPECT_EQ(list->width(), kPanelWidth);
    EXPECT_EQ(thumbs.count(), 0);
    frame.AddItem(item(6));
    EXPECT_TRUE(frame.scrollBar()->isVisible());
    // The bar takes its 16 pixels from the list, leaving 184 of 200.
    EXPECT_EQ(list->width(), kPanelWidth - CSourceListFrame::kScrollBarWidth);
    EXPECT_EQ(thumbs.count(), 1);
    EXPECT_EQ(frame.GetCurSel(), 0);
    // Row 6 is the sixth chapter, so it starts at 475 seconds.
    EXPECT_EQ(frame.GetItemData(6)->starttime, 5 * 95);
    frame.DeleteItem(6);
    // The spy has listened since before the first item, so this is the one such signal over
    // filling, overflowing and deleting.
    EXPECT_EQ(shows.count(), 1);
    EXPECT_FALSE(frame.scrollBar()->isVisible());
    EXPECT_EQ(list->width(), kPanelWidth);
    frame.ResetContent();
    EXPECT_EQ(frame.GetCount(), 0);
    EXPECT_FALSE(list->isVisible());
}

TEST_F(ListPanelTest, WheelOf240ScrollsOneRow)
{
    fill(8);
    CQvImageListBox* list = frame.list();
    const QPoint at = rowCentre(1);
    // Qt counts 120 per wheel notch, so this is two notches in one event, and the list is expected
    // to move by a single row.
    QWheelEvent down(at, list->mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(list, &down);
    EXPECT_EQ(list->topIndex(), 1);
    QWheelEvent up(at, list->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                   false);
    QApplication::sendEvent(list, &up);
    EXPECT_EQ(list->topIndex(), 0);
}

TEST_F(ListPanelTest, AClickSelectsAndReportsThePreviousSelection)
{
    fill(5);
    QSignalSpy changes(&frame, &CSourceListFrame::UWM_LIST_SELCHANGED);
    QSignalSpy drags(frame.list(), &CQvImageListBox::dragStarted);
    QTest::mouseClick(frame.list(), Qt::LeftButton, Qt::NoModifier, rowCentre(3));
    QTest::mouseClick(frame.list(), Qt::LeftButton, Qt::NoModifier, rowCentre(1));
    ASSERT_EQ(changes.count(), 2);
    // The second argument is the selection before the click: row 0, selected by the first item
    // added, then row 3 from the first click.
    EXPECT_EQ(changes[0][1].toInt(), 0);
    EXPECT_EQ(changes[1][1].toInt(), 3);
    EXPECT_EQ(frame.GetCurSel(), 1);
    // A click below the last row changes nothing.
    QTest::mouseClick(frame.list(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 5 * 70 + 20));
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(frame.GetCurSel(), 1);
    // Released within 200 ms: clicks, never drags.
    QTest::qWait(300);
    EXPECT_EQ(drags.count(), 0);
}

TEST_F(ListPanelTest, HeldItemsAreDraggedOutButFadedOnesStay)
{
    fill(5);
    CQvImageListBox* list = frame.list();
    QSignalSpy drags(list, &CQvImageListBox::dragStarted);
    // Held until the drag begins, however slowly the loop gets to the drag's delay.
    QTest::mousePress(list, Qt::LeftButton, Qt::NoModifier, rowCentre(1));
    // Waits for the signal itself rather than a fixed time, so a slow machine does not release the
    // button too early.
    EXPECT_TRUE(QTest::qWaitFor([&] { return drags.count() > 0; }, HangLimitMs(10000)));
    QTest::mouseRelease(list, Qt::LeftButton, Qt::NoModifier, rowCentre(1));
    ASSERT_EQ(drags.count(), 1);
    EXPECT_EQ(drags[0][0].toInt(), 1);
    // Row 2 is a chapter already on the page: it can be selected but not dragged.
    QTest::mousePress(list, Qt::LeftButton, Qt::NoModifier, rowCentre(2));
    // Long enough for a drag to have started if the disabled row allowed one; the count then has
    // to stay at 1.
    QTest::qWait(300);
    QTest::mouseRelease(list, Qt::LeftButton, Qt::NoModifier, rowCentre(2));
    EXPECT_EQ(drags.count(), 1);
    EXPECT_EQ(frame.GetCurSel(), 2);
}

TEST_F(ListPanelTest, ADropOnAListChangesNothing)
{
    fill(3);
    CQvImageListBox* list = frame.list();
    list->show();
    ThumbnailItem dragged = *frame.GetItemData(1);
    // A start time no row has, so a drop that altered or inserted a record could be recognised.
    dragged.starttime = 999;
    // No drag object takes over the payload here, so the test has to free it.
    const std::unique_ptr<QMimeData> payload(MakeThumbnailPayload(dragged));
    const QPoint at = rowCentre(0);
    QDragEnterEvent enter(at, Qt::CopyAction, payload.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list, &enter);
    // Entering with a thumbnail is accepted and shows the copy cursor, although the drop itself is
    // then refused.
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop(at, Qt::CopyAction, payload.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list, &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_EQ(frame.GetCount(), 3);
    EXPECT_EQ(frame.GetItemData(1)->starttime, 0);
    EXPECT_EQ(frame.GetItemData(0)->starttime, 0);
    // Plain text has no data under the thumbnail MIME type, so it is already turned away on entry.
    QMimeData foreign;
    foreign.setText(QStringLiteral("/videos/holiday.mpg"));
    QDragEnterEvent stranger(at, Qt::CopyAction, &foreign, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list, &stranger);
    EXPECT_FALSE(stranger.isAccepted());
}

TEST_F(ListPanelTest, DoubleClickAndDeleteKeyReachTheEditor)
{
    fill(4);
    QSignalSpy activations(&frame, &CSourceListFrame::UWM_LIST_ITEM_ACTIVATE);
    QSignalSpy deletions(&frame, &CSourceListFrame::UWM_LIST_ITEM_DELETE);
    QTest::mouseDClick(frame.list(), Qt::LeftButton, Qt::NoModifier, rowCentre(2));
    ASSERT_EQ(activations.count(), 1);
    EXPECT_EQ(activations[0][0].value<CSourceListFrame*>(), &frame);
    EXPECT_EQ(activations[0][1].toInt(), 2);
    // Filling left row 0 selected, so the row 2 reported for the key shows that the double click
    // also selected its row.
    QTest::keyClick(frame.list(), Qt::Key_Delete);
    ASSERT_EQ(deletions.count(), 1);
    EXPECT_EQ(deletions[0][1].toInt(), 2);
}

TEST_F(ListPanelTest, PressOnAHeaderItemShowsItsSourceAndRange)
{
    fill(3);
    // Moves the selection away from the header, so the press on row 0 is a real change of
    // selection.
    frame.SetCurSel(2, false);
    QTest::mouseClick(frame.list(), Qt::LeftButton, Qt::NoModifier, rowCentre(0));
    const auto* tip = frame.list()->findChild<SkinToolTip*>();
    // Fatal, because the checks below dereference the tooltip.
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->isActive());
    // The header's end of 1800 seconds is half an hour.
    EXPECT_EQ(tip->text(), QStringLiteral("/videos/holiday.mpg\n[00:00:00,00:30:00]"));
    // A chapter item turns the tooltip off.
    QTest::mouseClick(frame.list(), Qt::LeftButton, Qt::NoModifier, rowCentre(1));
    EXPECT_FALSE(tip->isActive());
}

TEST_F(ListPanelTest, PanelOfSevenItemsScreenshot)
{
    fill(7);
    frame.SetCurSel(1, true);
    QWheelEvent down(rowCentre(1), frame.list()->mapToGlobal(rowCentre(1)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(frame.list(), &down);
    // This format has no transparency, so its pixels read back as opaque and compare equal to qRgb
    // values.
    const QImage shown = frame.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The picture is written for viewing; the checks below read the image in memory.
    shown.save(QString::fromUtf8(TestProgramFolder() + "designer_list_panel.png"));
    // Scrolled by one row: the selected header item on top, then its chapters.
    EXPECT_EQ(frame.list()->topIndex(), 1);
    // After the scroll, y 2 lies in the selected row 1 and y 75 in the unselected row 2. At x 2
    // both points are left of the box PictureBox gives a chapter, so they show the row's
    // background.
    EXPECT_EQ(shown.pixel(2, 2), qRgb(0xB4, 0xB4, 0xB4));
    EXPECT_EQ(shown.pixel(2, 75), qRgb(0xC8, 0xC8, 0xC8));
    EXPECT_TRUE(frame.scrollBar()->isVisible());
}
