/*
 * Tests the controls of the preview and trimming panel: the scroll bar with its list, range
 * slider, volume slider, spin edits, masked time edits, time label, progress bar, image box and
 * video view. A fixture builds one window with all of them, waits until it is exposed and its
 * preview picture has loaded, and then drives the controls with simulated input while recording
 * the signals they send. Timers, buttons and edits inside a control are reached by object name.
 * Later tests work without that window and check that loading and freeing pictures never holds the
 * window's thread, even when a disk stalls.
 */
#include "controls/CImagePreviewBox.h"
#include "controls/CMessageDlg.h"
#include "controls/CQvBitmapButton.h"
#include "controls/CRangeSlider.h"
#include "controls/CSkinProgressBar.h"
#include "controls/CSkinScrollBar.h"
#include "controls/CSkinScrollThumb.h"
#include "controls/CSkinSlider.h"
#include "controls/CSkinSpinEdit.h"
#include "controls/CTimeLabel.h"
#include "controls/CTimeMaskEdit.h"
#include "controls/CVideoView.h"
#include "controls/PictureLoader.h"
#include "controls/ProgressBarLayout.h"
#include "controls/RangeSliderModel.h"
#include "controls/ScrollThumbGeometry.h"
#include "controls/SkinDialog.h"
#include "controls/SliderScale.h"
#include "controls/helpers/JpegThumbnail.h"
#include "controls/tests/SkinTestSetup.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/FuseDisk.h"
#include "tests/support/HangLimit.h"
#include "tests/support/HeldCallWatch.h"
#include "tests/support/QtTestEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Registered during static initialisation, so it is in place before the first test; GoogleTest
// owns and deletes it.
static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QApplication>);

namespace {

const std::string kFolder = BuildProgramFolder();
// With the ten visible rows below this fixes list and bar at 180 pixels. The bar's two 16-pixel
// arrows leave a track of 148, the number behind the thumb positions expected in the tests.
constexpr int kRowHeight = 18;
constexpr int kVisibleRows = 10;

// A list of 100 titles that scrolls by rows, as the source list does, driven by the
// skinned bar beside it; it keeps every step the bar sends.
const QColor kPanel(250, 250, 250);
const QColor kPanelBorder(212, 217, 225);

// Stands for the application's list. Qt's own scroll bar is hidden but still holds the position;
// the skinned bar reads and moves it through the ScrollableList interface. The list does not tell
// the skinned bar about its moves, so the owner has to call UpdateThumb.
class TitleList : public QListWidget, public ScrollableList {
public:
    explicit TitleList(QWidget* parent)
        : QListWidget(parent)
    {
        setObjectName(QStringLiteral("m_pListSource"));
        setFrameShape(QFrame::NoFrame);
        setUniformItemSizes(true);
        // Scrolling by items makes the hidden bar count in rows, so its value can serve directly
        // as the top index.
        setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        for (int row = 1; row <= 100; ++row) {
            auto* item = new QListWidgetItem(
                QStringLiteral("Title %1   00:%2:00").arg(row).arg(row % 60, 2, 10, QChar('0')), this);
            // A fixed row height, independent of the font, so that exactly ten rows fit. The width
            // is left at 0 as only the height matters.
            item->setSizeHint(QSize(0, kRowHeight));
        }
    }

    ListScrollInfo scrollInfo() const override
    {
        const QScrollBar* bar = verticalScrollBar();
        // Qt's maximum is the last top index, while the second value is the last row, so a page
        // less one is added: 90 + 10 - 1 = 99. When every row fits, the maximum is 0 and the
        // result is page - 1, which leaves no room to scroll.
        return {0, bar->maximum() + bar->pageStep() - 1, bar->pageStep(), bar->value()};
    }
    int topIndex() const override { return verticalScrollBar()->value(); }
    // Records no step. The drag test relies on this to tell a position set directly from a step
    // sent through scroll.
    void setTopIndex(int index) override { verticalScrollBar()->setValue(index); }
    // Keeps the step first and then moves the hidden bar, which stops at its ends by itself; a
    // step that cannot move the list is therefore still recorded.
    void scroll(ListScroll step) override
    {
        steps.push_back(step);
        // Indexed by the numeric value of ListScroll, so the entries have to stay in that order:
        // line up, line down, page up, page down.
        const QAbstractSlider::SliderAction actions[]
            = {QAbstractSlider::SliderSingleStepSub, QAbstractSlider::SliderSingleStepAdd,
               QAbstractSlider::SliderPageStepSub, QAbstractSlider::SliderPageStepAdd};
        verticalScrollBar()->triggerAction(actions[static_cast<int>(step)]);
    }

    std::vector<ListScroll> steps;
};

// A picture of the kind the probe worker leaves: JPEG data under a ".bmp" name.
std::string MakeThumbnail(const TemporaryFolder& folder)
{
    QImage picture(160, 120, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, 0, 120);
    sky.setColorAt(0, QColor(70, 130, 200));
    sky.setColorAt(1, QColor(200, 225, 245));
    painter.fillRect(picture.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 220, 120));
    painter.drawEllipse(QPointF(118, 34), 14, 14);
    painter.setBrush(QColor(60, 120, 70));
    painter.drawPolygon(
        QPolygon({QPoint(0, 120), QPoint(0, 84), QPoint(50, 64), QPoint(100, 88), QPoint(160, 70), QPoint(160, 120)}));
    // Ends painting before the image is saved.
    painter.end();
    const std::string path = (folder / "title1.avi20240101_TempBig.bmp").string();
    // The explicit format overrides the file's ending. The reader therefore has to go by the
    // content.
    EXPECT_TRUE(picture.save(QString::fromStdString(path), "JPEG", 92));
    return path;
}

// A skinned dialog face holding every control of the preview and trimming panel, the
// source list with its scroll bar, the crop values and the run's progress.
class PanelWindow : public QWidget {
public:
    explicit PanelWindow(const std::string& thumbnail)
    {
        UseBuiltSkin();
        resize(600, 392);
        setWindowTitle(QStringLiteral("Skinned controls"));
        // Local to the constructor and freed at its end, so the controls must keep what they need
        // from it.
        SkinResourceLibrary library;
        library.load(g_skinResourcePath);

        list = new TitleList(this);
        list->setGeometry(20, 42, 214, kVisibleRows * kRowHeight);
        bar = new CSkinScrollBar(this);
        bar->setObjectName(QStringLiteral("scrollBar"));
        bar->SetImages(&library, 212, 211, 210, 209);
        bar->setGeometry(234, 42, 16, kVisibleRows * kRowHeight);
        bar->SetListBox(list);
        // The bar was only told of its list; this call places the thumb for the list's range and
        // position.
        bar->UpdateThumb();

        const char* spinNames[] = {"spinLeft", "spinRight", "spinTop", "spinBottom"};
        const char* spinLabels[] = {"Left", "Right", "Top", "Bottom"};
        const int spinValues[] = {8, 712, 0, 480};
        for (int i = 0; i < 4; ++i) {
            // Fills a grid of two columns 120 apart and two rows 34 apart, going down first: index
            // 3 lands at (140, 290).
            const QPoint at(20 + (i / 2) * 120, 256 + (i % 2) * 34);
            auto* label = new QLabel(QString::fromUtf8(spinLabels[i]), this);
            label->setGeometry(at.x(), at.y(), 46, 20);
            SetUiFont(label, g_staticFont);
            auto* spin = new CSkinSpinEdit(this);
            spin->setObjectName(QString::fromUtf8(spinNames[i]));
            spin->setGeometry(at.x() + 48, at.y(), 60, 20);
            // The limits come before the value: 712 is only valid once the upper end is 720. The
            // first two spins are horizontal, the others vertical.
            spin->SetRange(0, i < 2 ? 720 : 480);
            spin->SetButtonImages(kFolder + "skin/main_dlg/spin/up.bmp", kFolder + "skin/main_dlg/spin/down.bmp");
            spin->setValue(spinValues[i]);
            spins.push_back(spin);
        }

        preview = new CImagePreviewBox(this);
        preview->setObjectName(QStringLiteral("m_pPlayWnd"));
        preview->setGeometry(296, 42, 280, 210);
        preview->SetImageFile(thumbnail);
        // Sets a flag rather than waiting here, since the picture arrives while the event loop
        // runs; the fixture waits for the flag.
        connect(preview, &CImagePreviewBox::pictureLoaded, this, [this] { previewLoaded = true; });
        range = new CRangeSlider(this);
        range->setObjectName(QStringLiteral("m_pRangeSlider"));
        range->setGeometry(296, 258, 280, 18);
        // The limits first, then the selection, then the marker, as each has to lie within the one
        // before. The values agree with the times shown below: of ten minutes, 1500 of 10000 is
        // 1:30, 7200 is 7:12 and 4200 is 4:12.
        range->SetMinMax(0, 10000);
        range->SetRange(1500, 7200);
        range->SetPosition(4200, true);

        const QBrush labelBrush(QPixmap::fromImage(library.bitmap(194)));
        played = timeLabel("m_pEditPlayedTime", {296, 284, 64, 16}, labelBrush, QStringLiteral("00:04:12"));
        total = timeLabel("m_pEditTotalTime", {366, 284, 64, 16}, labelBrush, QStringLiteral("00:10:00"));
        volume = new CSkinSlider(this);
        volume->setObjectName(QStringLiteral("m_pVoiceSlider"));
        // Moved without a size, because the slider takes the size of its track bitmap.
        volume->move(516, 287);
        volume->SetBitmaps(&library, 197, 198);
        volume->SetRange(0, 10000, false);
        volume->SetPos(6500);

        start = timeEdit("m_pEditStart", {296, 308, 72, 18}, QStringLiteral("000130"));
        end = timeEdit("m_pEditEnd", {388, 308, 72, 18}, QStringLiteral("000712"));
        // The length between the two times before it: 1:30 plus 5:42 is 7:12.
        duration = timeEdit("m_pEditDuration", {480, 308, 72, 18}, QStringLiteral("000542"));

        progress = new CSkinProgressBar(this);
        progress->setObjectName(QStringLiteral("m_pShowMenuConvProgress"));
        progress->setGeometry(20, 352, 556, 18);
        progress->SetBitmaps(&library, 224, 226, 225);
        progress->setText(QStringLiteral("Converting title 2 of 5: 48%"));
        progress->SetPos(48);
        library.free();
    }

    CTimeLabel* timeLabel(const char* name, const QRect& place, const QBrush& brush, const QString& text)
    {
        auto* label = new CTimeLabel(this);
        label->setObjectName(QString::fromUtf8(name));
        label->setGeometry(place);
        label->setBackgroundBrush(brush);
        label->setText(text);
        return label;
    }

    CTimeMaskEdit* timeEdit(const char* name, const QRect& place, const QString& digits)
    {
        auto* edit = new CTimeMaskEdit(this);
        edit->setObjectName(QString::fromUtf8(name));
        edit->setGeometry(place);
        // The mask has to be set before the digits: it says where they go, and setting it empties
        // the edit.
        edit->SetMask(QStringLiteral("##:##:##"));
        edit->SetText(digits);
        return edit;
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        PaintSkinDialogBackground(painter, *this);
        // The panels of the main window that these controls stand on, in the default skin's colours.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(kPanelBorder);
        painter.setBrush(kPanel);
        // The half-pixel offsets put the one-pixel border on whole pixels; with antialiasing it
        // would otherwise be spread over two and lose its exact colour.
        painter.drawRoundedRect(QRectF(10.5, 32.5, 263, 308), 5, 5);
        painter.drawRoundedRect(QRectF(286.5, 32.5, 303, 308), 5, 5);
    }

    TitleList* list;
    CSkinScrollBar* bar;
    std::vector<CSkinSpinEdit*> spins;
    CImagePreviewBox* preview;
    bool previewLoaded = false;
    CRangeSlider* range;
    CTimeLabel* played;
    CTimeLabel* total;
    CSkinSlider* volume;
    CTimeMaskEdit* start;
    CTimeMaskEdit* end;
    CTimeMaskEdit* duration;
    CSkinProgressBar* progress;
};

// Each test gets a new window and picture, so it may change ranges, positions and masks freely.
class SkinControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<PanelWindow>(MakeThumbnail(folder));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Without this wait a test could grab the window before the preview is drawn, and a late
        // load would fall into the middle of another check.
        ASSERT_TRUE(QTest::qWaitFor([this] { return window->previewLoaded; }, HangLimitMs(5000)));
    }

    // Finds a repeat timer by the name the bar gave it. The callers use the result without a null
    // check, so the id has to be one the bar creates.
    QTimer* timer(int id) const { return window->bar->findChild<QTimer*>(QStringLiteral("timer%1").arg(id)); }
    template <class Widget> Widget* child(const char* name) const
    {
        return window->bar->findChild<Widget*>(QString::fromUtf8(name));
    }
    // Shows the list from row index on, as the owner tells the bar.
    void showFrom(int index)
    {
        window->list->setTopIndex(index);
        window->bar->UpdateThumb();
        // Forgets earlier steps, so that the test sees only those its own input causes.
        window->list->steps.clear();
    }
    // Looks at all eight ids, both the first-step timers and the repeating ones, since a release
    // has to end whichever is running.
    bool noTimerRuns() const
    {
        for (const int id : {1, 2, 3, 4, 10, 20, 30, 40}) {
            if (timer(id)->isActive())
                return false;
        }
        return true;
    }

    // Declared before the window, and so destroyed after it: the folder with the thumbnail stays
    // as long as the preview may read from it.
    TemporaryFolder folder;
    std::unique_ptr<PanelWindow> window;
};

// Where the slider's handles lie now.
RangeSliderLayout HandlesOf(const CRangeSlider& range)
{
    RangeSliderModel model;
    model.SetMinMax(range.minimum(), range.maximum());
    model.SetRange(range.left(), range.right());
    model.setPosition(range.position());
    return model.layout(range.size());
}

bool WaitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, HangLimitMs(5000));
}

// Answers every message dialog that opens with Enter, and counts them.
class MessageAnswerer {
public:
    MessageAnswerer()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<CMessageDlg*>(QApplication::activeModalWidget());
            // The same dialog may still be the active one at the next tick; it is skipped so that
            // it is counted once.
            if (!dialog || dialog == m_answered)
                return;
            // Stored before the key is sent, as Enter may close the dialog. The pointer is only
            // compared, never followed.
            m_answered = dialog;
            ++count;
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        m_timer.start(10);
    }

    int count = 0;

private:
    QTimer m_timer;
    QObject* m_answered = nullptr;
};

} // namespace

TEST_F(SkinControls, ScrollBarFollowsTheList)
{
    CSkinScrollBar* bar = window->bar;
    const ListScrollInfo info = window->list->scrollInfo();
    EXPECT_EQ(info.nMax, 99);
    EXPECT_EQ(info.nPage, kVisibleRows);
    CSkinScrollThumb* thumb = child<CSkinScrollThumb>("thumb");
    // Each row takes 1.48 track pixels, so ten rows give int(14.8) = 14, and the thumb begins
    // right below the 16-pixel arrow.
    EXPECT_EQ(thumb->geometry(), QRect(0, 16, 16, 14)) << "148 / 100 x 10 of a 180-pixel bar";
    showFrom(45);
    // int(66.6) = 66, so the thumb starts at 82.
    EXPECT_EQ(thumb->y(), 16 + int(1.48 * 45));
    showFrom(90);
    // QRect::bottom is the last row inside, hence the + 1. The scale alone would end at 16 + 133 +
    // 14 = 163, a pixel short of the arrow at 164, so the last position is set against the track's
    // end.
    EXPECT_EQ(thumb->geometry().bottom() + 1, bar->height() - 16);
    EXPECT_EQ(child<CQvBitmapButton>("upButton")->geometry(), QRect(0, 0, 16, 16));
    EXPECT_EQ(child<CQvBitmapButton>("downButton")->geometry(), QRect(0, bar->height() - 16, 16, 16));
}

TEST_F(SkinControls, ScrollBarTakesTheSamePicturesFromTheSkinFolder)
{
    CSkinScrollBar* bar = window->bar;
    showFrom(45);
    const QImage fromLibrary = Grab(*bar);
    const std::string folder = kFolder + "skin/main_dlg/vscrollbar/";
    EXPECT_TRUE(
        bar->SetImageFiles(folder + "top.bmp", folder + "thumb.bmp", folder + "bottom.bmp", folder + "blank.bmp"));
    // The whole bar is compared, arrows, thumb and track, at the same list position as the first
    // grab.
    EXPECT_EQ(Grab(*bar), fromLibrary);
    // One missing picture is enough for a false result, be it the track's here or the thumb's
    // below.
    EXPECT_FALSE(
        bar->SetImageFiles(folder + "top.bmp", folder + "thumb.bmp", folder + "bottom.bmp", folder + "none.bmp"));
    EXPECT_FALSE(
        bar->SetImageFiles(folder + "top.bmp", folder + "none.bmp", folder + "bottom.bmp", folder + "blank.bmp"));
}

// Follows a held arrow through both of its timers: a short one for the first step and a slower one
// for the repetition, which ends by itself.
TEST_F(SkinControls, HoldingTheDownArrowStepsOneRowThenRepeatsToTheLastRow)
{
    auto* down = child<CQvBitmapButton>("downButton");
    EXPECT_EQ(timer(2)->interval(), 10);
    EXPECT_EQ(timer(20)->interval(), 120);
    // Four rows before the last top index: one row for the first step and three for the
    // repetition.
    showFrom(86);
    QTest::mousePress(down, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return window->list->topIndex() == 87; }));
    EXPECT_EQ(window->list->steps, std::vector<ListScroll>{ListScroll::LineDown});
    EXPECT_FALSE(timer(2)->isActive());
    EXPECT_TRUE(timer(20)->isActive()) << "the repetition takes over from the first step";
    ASSERT_TRUE(WaitFor([&] { return !timer(20)->isActive(); })) << "it stops by itself at the last row";
    EXPECT_EQ(window->list->topIndex(), 90);
    // The tick that finds the list at 90 stops the timer without a step, so there are four steps
    // and not five.
    EXPECT_EQ(window->list->steps, std::vector<ListScroll>(4, ListScroll::LineDown)) << "one row a step";
    EXPECT_EQ(child<CSkinScrollThumb>("thumb")->geometry().bottom() + 1, window->bar->height() - 16);
    QTest::mouseRelease(down, Qt::LeftButton);
    EXPECT_TRUE(noTimerRuns());
}

// The first step waits for a 10 ms timer. Press and release follow each other here without the
// event loop running, so the timer has no chance to fire and the release has to cancel it.
TEST_F(SkinControls, ArrowReleasedWithinTheFirstStepMovesNothing)
{
    showFrom(40);
    for (const char* arrow : {"downButton", "upButton"}) {
        QTest::mousePress(child<CQvBitmapButton>(arrow), Qt::LeftButton);
        QTest::mouseRelease(child<CQvBitmapButton>(arrow), Qt::LeftButton);
        EXPECT_TRUE(noTimerRuns()) << arrow;
    }
    // Six times the first timer's period, so a timer that was missed would have moved the list by
    // now.
    QTest::qWait(60);
    EXPECT_EQ(window->list->topIndex(), 40);
    EXPECT_TRUE(window->list->steps.empty());
}

TEST_F(SkinControls, TrackPressPagesUntilReleasedAlsoOutsideTheBar)
{
    CSkinScrollBar* bar = window->bar;
    EXPECT_EQ(timer(4)->interval(), 10);
    EXPECT_EQ(timer(40)->interval(), 100);
    showFrom(0);
    // Twenty pixels above the bar's end is just above the lower arrow, which begins 16 from the
    // end, and far below the thumb at the top.
    const QPoint belowThumb(8, bar->height() - 20);
    QTest::mousePress(bar, Qt::LeftButton, {}, belowThumb);
    // Two pages prove that the repetition has taken over from the first step.
    ASSERT_TRUE(WaitFor([&] { return window->list->topIndex() >= 20; }));
    EXPECT_TRUE(timer(40)->isActive());
    // Released over another window: the repetition ends all the same.
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(-150, 400));
    EXPECT_TRUE(noTimerRuns());
    const int top = window->list->topIndex();
    // Longer than two periods of the 100 ms timer: had it survived the release, the list would
    // have moved again.
    QTest::qWait(250);
    EXPECT_EQ(window->list->topIndex(), top);
    // Shows that the release ended the paging, not the end of the list.
    EXPECT_LT(top, 90);
    for (const ListScroll step : window->list->steps)
        EXPECT_EQ(step, ListScroll::PageDown);

    // Above the thumb it pages up.
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(8, 17));
    ASSERT_TRUE(WaitFor([&] { return window->list->topIndex() < top; }));
    EXPECT_EQ(window->list->steps.back(), ListScroll::PageUp);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(8, 17));
    EXPECT_TRUE(noTimerRuns());
}

// A drag sets the top index straight from the thumb's place and sends no steps. The thumb itself
// receives the mouse, so bar coordinates have to be turned into its own.
TEST_F(SkinControls, DraggingTheThumbToTheBottomShowsTheLastRows)
{
    CSkinScrollBar* bar = window->bar;
    auto* thumb = child<CSkinScrollThumb>("thumb");
    showFrom(0);
    const QPoint grip(8, thumb->height() / 2);
    QTest::mousePress(thumb, Qt::LeftButton, {}, grip);
    // The thumb moves under the pointer, so each step is given where the thumb is now.
    for (int y = thumb->y() + grip.y(); y <= bar->height() + 40; y += 12)
        QTest::mouseMove(thumb, thumb->mapFrom(bar, QPoint(8, y)));
    EXPECT_EQ(thumb->geometry().bottom() + 1, bar->height() - 16) << "the thumb stays on the track";
    EXPECT_EQ(window->list->topIndex(), 90);
    QTest::mouseRelease(thumb, Qt::LeftButton, {}, thumb->mapFrom(bar, QPoint(8, bar->height() + 40)));
    EXPECT_EQ(window->list->topIndex(), 90);
    EXPECT_EQ(window->list->indexAt(QPoint(5, window->list->height() - 5)).row(), 99) << "the last row shows";
    EXPECT_EQ(thumb->geometry().bottom() + 1, bar->height() - 16);
    // Dragging goes through setTopIndex, not through scroll.
    EXPECT_TRUE(window->list->steps.empty());

    // Dragged half way back up, the list follows; the release snaps the thumb to the row.
    QTest::mousePress(thumb, Qt::LeftButton, {}, grip);
    // The pointer goes to 93 on the bar, with the grip 7 pixels into the thumb, so its top is at
    // 86, 70 pixels into a room of 134. That gives row int(90 * 70 / 134) = 47.
    QTest::mouseMove(thumb, thumb->mapFrom(bar, QPoint(8, bar->height() / 2 + 3)));
    const int middle = window->list->topIndex();
    EXPECT_GT(middle, 30);
    EXPECT_LT(middle, 60);
    // Given at the grip in the thumb's present place, so the release adds no further movement.
    QTest::mouseRelease(thumb, Qt::LeftButton, {}, grip);
    // Between two rows the thumb may lie off the row's own place: row 47 belongs at 16 +
    // int(69.56) = 85, while the drag left it at 86.
    EXPECT_EQ(thumb->y(), ScrollThumbGeometry(bar->height()).place(window->list->scrollInfo(), middle).top);
}

TEST_F(SkinControls, WheelAndPageKeysScrollTheList)
{
    CSkinScrollBar* bar = window->bar;
    showFrom(40);
    // Three notches of 120 in one event. Qt's negative y angle means turning towards the user,
    // which scrolls down.
    QWheelEvent down(QPointF(8, 80), bar->mapToGlobal(QPointF(8, 80)), QPoint(), QPoint(0, -360), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &down);
    EXPECT_EQ(window->list->topIndex(), 41) << "one line whatever the delta";
    QWheelEvent up(QPointF(8, 80), bar->mapToGlobal(QPointF(8, 80)), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &up);
    EXPECT_EQ(window->list->topIndex(), 40);
    QTest::keyClick(bar, Qt::Key_PageDown);
    // A page is the ten visible rows.
    EXPECT_EQ(window->list->topIndex(), 50);
    QTest::keyClick(bar, Qt::Key_PageUp);
    EXPECT_EQ(window->list->topIndex(), 40);
    // The thumb is brought along by the bar after each of these steps, with no call of
    // UpdateThumb: int(59.2) = 59 below the arrow.
    EXPECT_EQ(child<CSkinScrollThumb>("thumb")->y(), 16 + int(1.48 * 40));
}

// Fixes what a receiver of rangeChanged hears: one report at the end of a drag, naming the part
// that moved, and one for each arrow key, even when nothing could move.
TEST_F(SkinControls, DraggingTheLeftHandlePastTheRightReportsOnceAtTheRelease)
{
    CRangeSlider* range = window->range;
    EXPECT_EQ(range->focusPolicy(), Qt::StrongFocus);
    std::vector<int> reports;
    QObject::connect(range, &CRangeSlider::rangeChanged, [&](int part) { reports.push_back(part); });
    const QPoint grip = HandlesOf(*range).leftHandle.center();
    QTest::mousePress(range, Qt::LeftButton, {}, grip);
    // Goes to about 260 of 280 pixels, beyond the right handle at 7200 of 10000.
    for (int x = grip.x(); x < 270; x += 10)
        QTest::mouseMove(range, QPoint(x, grip.y()));
    EXPECT_TRUE(reports.empty()) << "nothing is reported while dragging";
    EXPECT_DOUBLE_EQ(range->left(), range->right()) << "the left handle stops at the right one";
    EXPECT_DOUBLE_EQ(range->right(), 7200);
    QTest::mouseRelease(range, Qt::LeftButton, {}, QPoint(270, grip.y()));
    EXPECT_EQ(reports, std::vector<int>{kRangeLeftPart});
    // The press also takes the focus, which the arrow keys further down need.
    EXPECT_TRUE(range->hasFocus());

    // The selection dragged as a whole keeps its width and stops at the start.
    range->SetRange(2000, 5000);
    reports.clear();
    const RangeSliderLayout layout = HandlesOf(*range);
    // A point between the handles takes hold of the selection as a whole; on a handle it would
    // move one end only.
    const QPoint middle((layout.leftHandle.right() + layout.rightHandle.left()) / 2, 9);
    QTest::mousePress(range, Qt::LeftButton, {}, middle);
    QTest::mouseMove(range, QPoint(middle.x() - 40, 9));
    QTest::mouseMove(range, QPoint(-60, 9));
    QTest::mouseRelease(range, Qt::LeftButton, {}, QPoint(-60, 9));
    EXPECT_EQ(reports, std::vector<int>{kRangeWholePart});
    // The selection was 3000 wide and stops as a whole at the minimum. Holding only its left end
    // would have made it narrower.
    EXPECT_DOUBLE_EQ(range->left(), 0);
    EXPECT_DOUBLE_EQ(range->right(), 3000);

    // The arrow keys: Shift moves the right end, a move refused at the end still reports.
    reports.clear();
    QTest::keyClick(range, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(range, Qt::Key_Right);
    range->SetRange(0, 10000);
    // The selection covers everything here and cannot move, which makes this the third report.
    QTest::keyClick(range, Qt::Key_Right);
    EXPECT_EQ(reports, (std::vector<int>{kRangeRightPart, kRangeWholePart, kRangeWholePart}));
    EXPECT_DOUBLE_EQ(range->right(), 10000);

    // A reset selects everything and puts the marker at the start.
    range->UWM_RANGE_RESET();
    EXPECT_DOUBLE_EQ(range->left(), 0);
    EXPECT_DOUBLE_EQ(range->position(), 0);
    // A position outside the limits is refused and not brought to the nearest end, which would
    // give 10000.
    range->SetPosition(20000, true);
    EXPECT_DOUBLE_EQ(range->position(), 0);
}

// The two signals arrive differently: tracking is posted and comes once the event loop runs, while
// the release is sent from within the mouse event. A receiver can therefore hear of the release
// before the last tracking value.
TEST_F(SkinControls, SliderReportsDragsByPostAndEveryReleaseAtOnce)
{
    CSkinSlider* volume = window->volume;
    EXPECT_EQ(volume->size(), QSize(60, 10)) << "the slider takes its track's size";
    std::vector<int> tracking;
    std::vector<int> released;
    QObject::connect(volume, &CSkinSlider::UWM_SLIDER_TRACKING,
                     [&](CSkinSlider*, int value) { tracking.push_back(value); });
    QObject::connect(volume, &CSkinSlider::UWM_SLIDER_RELEASED,
                     [&](CSkinSlider*, int value) { released.push_back(value); });

    // A press where the value already lies, released without a move.
    const int at = SliderScale(0, 10000, 60, 0, 0).pixel(volume->GetPos());
    QTest::mousePress(volume, Qt::LeftButton, {}, QPoint(at, 5));
    QTest::mouseRelease(volume, Qt::LeftButton, {}, QPoint(at, 5));
    // Delivers what may have been posted, so the empty list proves that nothing was sent and not
    // merely that it is still waiting.
    QCoreApplication::processEvents();
    EXPECT_TRUE(tracking.empty());
    EXPECT_EQ(released, std::vector<int>{6500});

    // Dragged left past the start: posted, so heard only once the event loop runs.
    released.clear();
    QTest::mousePress(volume, Qt::LeftButton, {}, QPoint(30, 5));
    QTest::mouseMove(volume, QPoint(-20, 5));
    EXPECT_TRUE(tracking.empty());
    QCoreApplication::processEvents();
    // Pixel 30 of 60 is half of 10000, and -20 is held at the minimum. The press counts as a
    // change of its own.
    EXPECT_EQ(tracking, (std::vector<int>{5000, 0}));
    QTest::mouseRelease(volume, Qt::LeftButton, {}, QPoint(-20, 5));
    EXPECT_EQ(released, std::vector<int>{0});
    EXPECT_EQ(volume->cursor().shape(), Qt::PointingHandCursor);
}

// Each key typed is one change and one report. A value over the maximum is reported as typed and
// only then replaced, so a receiver of UWM_SPIN_CHANGED has to be ready for a number outside the
// range.
TEST_F(SkinControls, TypingAboveTheRangeShowsOneMessageReportsThenShowsTheMaximum)
{
    CSkinSpinEdit* spin = window->spins[2];
    spin->SetRange(0, 100);
    spin->setValue(0);
    auto* edit = spin->findChild<QLineEdit*>(QStringLiteral("edit"));
    std::vector<int> reports;
    QObject::connect(spin, &CSkinSpinEdit::UWM_SPIN_CHANGED,
                     [&](CSkinSpinEdit*, int value) { reports.push_back(value); });
    // Has to exist before the keys are typed, or the message would wait for an answer with nothing
    // to give it.
    MessageAnswerer answerer;
    // Selects the old 0, so the first digit replaces it and the reports are 2, 25 and 250.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral("250"));
    EXPECT_EQ(answerer.count, 1);
    EXPECT_EQ(reports, (std::vector<int>{2, 25, 250}));
    EXPECT_EQ(edit->text(), "100");
    EXPECT_EQ(spin->value(), 100);

    // Letters and signs never reach the edit.
    QTest::keyClicks(edit, QStringLiteral("-x"));
    EXPECT_EQ(edit->text(), "100");

    // At the maximum the up button reports the unchanged maximum; down steps one.
    reports.clear();
    QTest::mouseClick(spin->findChild<CQvBitmapButton*>(QStringLiteral("upButton")), Qt::LeftButton);
    QTest::mouseClick(spin->findChild<CQvBitmapButton*>(QStringLiteral("downButton")), Qt::LeftButton);
    // Up reports even though 100 cannot grow. A report therefore does not mean that the value
    // changed.
    EXPECT_EQ(reports, (std::vector<int>{100, 99}));
    EXPECT_EQ(edit->text(), "99");

    // An emptied edit is no integer: one message, the value kept.
    reports.clear();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    // The count goes on from the first message, so this is one more. The kept value 99 is reported
    // and written back into the edit.
    EXPECT_EQ(answerer.count, 2);
    EXPECT_EQ(reports, std::vector<int>{99});
    EXPECT_EQ(edit->text(), "99");

    // The edit is switched together with the spin.
    spin->Enable(false);
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(spin->isEnabled());
}

TEST_F(SkinControls, TypedDigitsFillTheTimeMask)
{
    CTimeMaskEdit* edit = window->start;
    // Setting the mask again throws away the time from the window's set-up, and every digit place
    // shows the underscore.
    edit->SetMask(QStringLiteral("##:##:##"));
    EXPECT_EQ(edit->text(), "__:__:__");
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, QStringLiteral("013045"));
    EXPECT_EQ(edit->text(), "01:30:45");
    EXPECT_EQ(edit->GetDigits(), "013045");
    // Six digits and two colons: the cursor passes the colons by itself and ends behind the text.
    EXPECT_EQ(edit->cursorPosition(), 8);

    edit->setCursorPosition(3);
    QTest::keyClick(edit, Qt::Key_7);
    // The refused digit still moves the cursor on, from 3 to 4.
    EXPECT_EQ(edit->text(), "01:30:45") << "no minutes start with 7";
    EXPECT_EQ(edit->cursorPosition(), 4);
    edit->setCursorPosition(3);
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Left of position 3 stands a colon, which belongs to the mask: the cursor steps over it and
    // nothing is deleted. The second backspace then empties the 1.
    EXPECT_EQ(edit->text(), "01:30:45");
    EXPECT_EQ(edit->cursorPosition(), 2);
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "0_:30:45");
    // An emptied place stays in the digits as an underscore, so the later digits keep their
    // positions.
    EXPECT_EQ(edit->GetDigits(), "0_3045");
}

// Cutting is refused as a whole. Were it to change only the shown text, the text and the digits
// from GetDigits would no longer agree. With no context menu, that way to the same command is
// closed as well.
TEST_F(SkinControls, CutOfTheWholeTimeKeepsTheShownTextAndTheDigitsAlike)
{
    CTimeMaskEdit* edit = window->end;
    EXPECT_EQ(edit->text(), "00:07:12");
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), "00:07:12");
    EXPECT_EQ(edit->GetDigits(), "000712");
    EXPECT_EQ(edit->contextMenuPolicy(), Qt::NoContextMenu);
}

TEST_F(SkinControls, ImageBoxReadsPicturesByContentAndLeavesAMissingOneToItsParent)
{
    CImagePreviewBox* preview = window->preview;
    const QImage shown = Grab(*preview);
    EXPECT_EQ(shown.size(), QSize(280, 210));
    // The 160 x 120 picture is stretched to 280 x 210, so box pixel (10, 10) is picture pixel (5,
    // 5), near the top of the sky. The next one, (10, 200), is about row 114, below the hills'
    // edge.
    EXPECT_GT(qBlue(shown.pixel(10, 10)), 150) << "the sky of a JPEG named .bmp";
    EXPECT_LT(qRed(shown.pixel(10, 200)), 100) << "its hills";

    preview->SetImageFile((folder / "missing.bmp").string());
    // Grabs the window and cuts out the box, because a box without a picture leaves that area to
    // the parent and a grab of the box alone would not show the parent.
    const QImage empty = Grab(*window).copy(preview->geometry());
    EXPECT_EQ(empty.pixelColor(140, 105), kPanel) << "the panel shows through";
}

// A mouse press that a widget ignores goes on to its parent, so a filter on the window counts the
// presses the label lets through.
TEST_F(SkinControls, TimeLabelTakesTheMouseAndShowsItsText)
{
    CTimeLabel* label = window->played;
    EXPECT_EQ(label->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
    // A press on the label goes no further than the label.
    int parentPresses = 0;
    class PressCounter : public QObject {
    public:
        explicit PressCounter(int* presses)
            : m_presses(presses)
        {
        }
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::MouseButtonPress)
                ++*m_presses;
            // Only counts; the event goes on as usual.
            return false;
        }

    private:
        int* m_presses;
    } counter(&parentPresses);
    window->installEventFilter(&counter);
    QTest::mouseClick(label, Qt::LeftButton);
    window->removeEventFilter(&counter);
    EXPECT_EQ(parentPresses, 0);

    label->setText(QStringLiteral("01:02:03"));
    EXPECT_EQ(label->text(), "01:02:03");
    // Its darkest pixel is the text's colour, smoothed at most a little.
    const QImage shown = Grab(*label);
    // Searches the whole label for its darkest pixel, since the place of the letters depends on
    // the font.
    QColor darkest = Qt::white;
    for (int x = 0; x < shown.width(); ++x) {
        for (int y = 0; y < shown.height(); ++y) {
            if (shown.pixelColor(x, y).lightness() < darkest.lightness())
                darkest = shown.pixelColor(x, y);
        }
    }
    const QColor text = QColorFromColorRef(BrightenColor(g_skinTextColor, 50));
    // Smoothing may leave no pixel in the pure text colour, hence a margin of 40 in lightness.
    EXPECT_LT(std::abs(darkest.lightness() - text.lightness()), 40) << darkest.name().toStdString();
}

TEST_F(SkinControls, ProgressBarClampsAndFillsItsShare)
{
    CSkinProgressBar* progress = window->progress;
    // Values outside 0 to 100 are brought to the nearest end, unlike the range slider's position,
    // which is refused.
    progress->SetPos(150);
    EXPECT_EQ(progress->position(), 100);
    progress->SetPos(-5);
    EXPECT_EQ(progress->position(), 0);
    progress->SetPos(48);
    EXPECT_EQ(progress->position(), 48);
}

// Saves the whole window and then checks single pixels of it, so that the range slider and
// progress bar are seen to draw what their values say.
TEST_F(SkinControls, WindowScreenshot)
{
    window->range->setFocus();
    SaveScreenshot(*window, "controls_panel_window.png");
    const QImage shown = Grab(*window);

    // The range slider's marker and track, in their designed colours.
    const QPoint range = window->range->pos();
    const RangeSliderLayout layout = HandlesOf(*window->range);
    // A COLORREF holds blue in its high byte and red in its low one: 0x88A946 is red 0x46, green
    // 0xA9 and blue 0x88.
    EXPECT_EQ(shown.pixelColor(range + QPoint(layout.markerEnd / 2, 5)), QColorFromColorRef(0x88A946));
    EXPECT_EQ(shown.pixelColor(range + QPoint(layout.markerEnd + 20, 12)), QColorFromColorRef(0xB3775A));

    // The progress bar's filled share shows the bar's pattern, the rest its background.
    SkinResourceLibrary library;
    ASSERT_TRUE(library.load(kFolder + "skin/QvRes.rcc"));
    // Collects the colour of each row's first pixel. Looking a pixel up in that set spares the
    // test from knowing which row of the picture the bar shows at a given height.
    const auto colours = [](const QImage& image) {
        std::vector<QRgb> found;
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < rgb.height(); ++y)
            found.push_back(rgb.pixel(0, y));
        return found;
    };
    const std::vector<QRgb> bar = colours(library.bitmap(226));
    const std::vector<QRgb> background = colours(library.bitmap(225));
    const QPoint progress = window->progress->pos();
    const auto holds = [](const std::vector<QRgb>& set, QRgb colour) {
        return std::find(set.begin(), set.end(), colour) != set.end();
    };
    // At 48 percent of 556 pixels the filled part ends near 267, so x 12 lies well inside it and
    // the pixel 12 from the right end well outside.
    EXPECT_TRUE(holds(bar, shown.pixel(progress + QPoint(2 + 10, 9))));
    EXPECT_TRUE(holds(background, shown.pixel(progress + QPoint(window->progress->width() - 12, 9))));
}

namespace {

// A picture of one colour at the size QvProbe writes thumbnails, as JPEG whatever the name says.
void WriteThumbnail(const std::string& path, QColor colour)
{
    QImage picture(1920, 1080, QImage::Format_RGB32);
    picture.fill(colour);
    // A failed ASSERT leaves only this helper, not the calling test, and needs a function
    // returning void.
    ASSERT_TRUE(picture.save(QString::fromStdString(path), "JPEG"));
}

// JPEG does not give colours back exactly, so the differences of the three channels are added and
// kept under 24. The red and blue used in the tests differ by 320 and cannot be confused.
bool NearColour(QColor shown, QColor written)
{
    return std::abs(shown.red() - written.red()) + std::abs(shown.green() - written.green())
        + std::abs(shown.blue() - written.blue())
        < 24;
}

// What the box shows once the picture its paint asked for has come.
QImage ShownOnceLoaded(CImagePreviewBox& box)
{
    // Made before the paint that starts the load, so the signal cannot be missed.
    QSignalSpy loaded(&box, &CImagePreviewBox::pictureLoaded);
    // The first grab is only for its paint, which asks for the picture; the picture itself is in
    // the second grab below.
    box.grab();
    EXPECT_TRUE(QTest::qWaitFor([&loaded] { return !loaded.isEmpty(); }, HangLimitMs(5000)));
    return box.grab().toImage();
}

} // namespace

// The image box keeps the picture it decoded for its size; the same name rewritten, given
// again, shows the new picture, and a new size shows the picture over all of it.
TEST(ImagePreviewBoxTest, ShowsTheFileAsItWasGivenOverItsWholeArea)
{
    TemporaryFolder folder;
    const std::string path = (folder / "thumb.bmp").string();
    CImagePreviewBox box;
    box.resize(300, 220);
    WriteThumbnail(path, QColor(200, 40, 40));
    box.SetImageFile(path);
    EXPECT_TRUE(NearColour(ShownOnceLoaded(box).pixelColor(150, 110), QColor(200, 40, 40)));

    WriteThumbnail(path, QColor(40, 40, 200));
    // The path is unchanged, so giving it again has to be enough to drop the kept picture.
    box.SetImageFile(path);
    const QImage rewritten = ShownOnceLoaded(box);
    EXPECT_TRUE(NearColour(rewritten.pixelColor(150, 110), QColor(40, 40, 200)));
    // The last pixel of the 300 x 220 box shows that the picture reaches the far corner.
    EXPECT_TRUE(NearColour(rewritten.pixelColor(299, 219), QColor(40, 40, 200)));

    box.resize(640, 360);
    // Waits for another load signal, so the test also needs the resize to start a new decoding
    // rather than stretch the kept picture.
    const QImage larger = ShownOnceLoaded(box);
    EXPECT_TRUE(NearColour(larger.pixelColor(639, 359), QColor(40, 40, 200))) << "stretched over the new size";
}

// A thumbnail on a disk that stalls holds neither the window's thread nor the end of a box
// that shows it: the window's timer ticks on, the box shows its background, and the picture
// shows once the disk answers.
TEST(ImagePreviewBoxTest, AThumbnailOnAStalledDiskHoldsNeitherTheWindowNorTheBoxsEnd)
{
    TemporaryFolder folder;
    FuseDisk disk(folder / "stick", FuseDisk::Kind::Bindfs);
    // Skipped rather than failed where the test disk cannot be mounted.
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    const std::string path = (disk / "thumb.bmp").string();
    const QColor written(200, 40, 40);
    // Written while the disk still answers; a write after the pause would hold the test itself.
    WriteThumbnail(path, written);
    CImagePreviewBox box;
    box.resize(300, 220);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QSignalSpy loaded(&box, &CImagePreviewBox::pictureLoaded);
    int ticks = 0;
    QTimer window;
    window.setInterval(10);
    QObject::connect(&window, &QTimer::timeout, [&ticks] { ++ticks; });

    ASSERT_TRUE(disk.pause());
    {
        // Holds the means to resume the disk for as long as the window's thread might be stuck,
        // and tells afterwards whether that thread came through by itself.
        HeldCallWatch guard([&disk] { disk.resume(); });
        window.start();
        box.SetImageFile(path);
        {
            // Destroyed at the end of this block while its load still waits on the disk, so its
            // destructor must not wait for the load.
            CImagePreviewBox gone;
            gone.resize(300, 220);
            gone.SetImageFile(path);
            // This box is never shown, so the grab has to cause the paint that starts its load.
            // The other box is on screen and paints by itself.
            gone.grab();
            ASSERT_TRUE(QTest::qWaitFor([] { return FuseDisk::ThreadsAwaitingAnAnswer() == 2; }, HangLimitMs(10000)))
                << "both boxes' loads wait on the disk";
        }
        // Twenty ticks of 10 ms can only come if the event loop keeps running during the stall.
        ASSERT_TRUE(QTest::qWaitFor([&ticks] { return ticks >= 20; }, HangLimitMs(10000)));
        EXPECT_TRUE(loaded.isEmpty());
        EXPECT_FALSE(NearColour(box.grab().toImage().pixelColor(150, 110), written)) << "no picture yet";
        EXPECT_TRUE(guard.returned()) << "the window's thread waited on the disk";
        // Resumed only after the checks, so they were made against a disk that was still holding
        // both loads.
        disk.resume();
    }
    ASSERT_TRUE(QTest::qWaitFor([&loaded] { return !loaded.isEmpty(); }, HangLimitMs(10000)));
    EXPECT_TRUE(NearColour(box.grab().toImage().pixelColor(150, 110), written));
}

// Only the newest load's picture is handed: a newer file shows while an older one's disk
// stalls, and the older picture, decoded late, is dropped.
TEST(PictureLoaderTest, TheNewestLoadWinsOverAnOlderOneThatEndsLate)
{
    TemporaryFolder folder;
    FuseDisk disk(folder / "stick", FuseDisk::Kind::Bindfs);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    const std::string stalled = (disk / "older.jpg").string();
    const std::string newer = (folder / "newer.jpg").string();
    WriteThumbnail(stalled, QColor(200, 40, 40));
    WriteThumbnail(newer, QColor(40, 40, 200));
    PictureLoader loader(PictureBound::OfPersonsPicture(), PictureBound::OfPlace(kThumbnailSize));
    std::vector<PictureLoader::Picture> handed;
    QObject::connect(&loader, &PictureLoader::loaded,
                     [&handed](const PictureLoader::Picture& picture) { handed.push_back(picture); });
    const QSize shown(64, 36);

    ASSERT_TRUE(disk.pause());
    {
        HeldCallWatch guard([&disk] { disk.resume(); });
        loader.load(stalled, shown, {});
        // Makes sure that the older load is really held by the disk before the newer one starts;
        // otherwise it might finish first and prove nothing.
        ASSERT_TRUE(QTest::qWaitFor([] { return FuseDisk::ThreadsAwaitingAnAnswer() == 1; }, HangLimitMs(10000)));
        loader.load(newer, shown, {});
        ASSERT_TRUE(QTest::qWaitFor([&handed] { return !handed.empty(); }, HangLimitMs(10000)));
        EXPECT_TRUE(guard.returned());
        disk.resume();
    }
    // Counts the dropped load as well, so after this the older picture has been decoded and had
    // its chance to arrive.
    ASSERT_TRUE(QTest::qWaitFor([&loader] { return loader.loadsUnderWay() == 0; }, HangLimitMs(10000)));
    // Delivers a picture that might still be queued, before the handed ones are counted.
    QCoreApplication::processEvents();
    ASSERT_EQ(handed.size(), 1u) << "the older picture came late and was dropped";
    EXPECT_EQ(handed[0].path, newer);
    EXPECT_EQ(handed[0].size, shown);
    EXPECT_TRUE(NearColour(handed[0].image.pixelColor(32, 18), QColor(40, 40, 200)));
}

// The pictures the view lets go of, replaced or cleared, are freed beside the window's thread.
TEST(VideoViewTest, PicturesLetGoAreFreedBesideTheWindowsThread)
{
    struct Freed {
        std::mutex mutex;
        std::vector<std::thread::id> by;
    };
    struct Pixels {
        // The image's pixels, which live exactly until the cleanup deletes this object. The shared
        // pointer beside them keeps the record alive even if a picture is freed after the test has
        // ended.
        std::vector<uchar> bytes;
        std::shared_ptr<Freed> freed;
    };
    const auto freed = std::make_shared<Freed>();
    const auto picture = [&freed] {
        // Four bytes for each of the 64 x 48 pixels. Owned by the image from the next statement
        // on, through the cleanup function.
        auto* pixels = new Pixels{std::vector<uchar>(64 * 48 * 4), freed};
        return QImage(
            pixels->bytes.data(), 64, 48, QImage::Format_RGB32,
            [](void* info) {
                // Takes the buffer back for deletion. Declared before the lock, so the mutex is
                // released before the object holding a share of the record goes.
                const std::unique_ptr<Pixels> pixels(static_cast<Pixels*>(info));
                const std::lock_guard lock(pixels->freed->mutex);
                pixels->freed->by.push_back(std::this_thread::get_id());
            },
            pixels);
    };
    {
        CVideoView view;
        // The picture is passed as a temporary and no copy is kept here; a copy would make this
        // thread the last to let go.
        view.showPicture(picture());
        // Replaces the first picture, and the clear that follows lets the second one go, which
        // makes the two cleanups waited for below.
        view.showPicture(picture());
        view.clear();
        ASSERT_TRUE(QTest::qWaitFor(
            [&freed] {
                // The cleanups write to this list from another thread, so even the reading of its
                // size is locked.
                const std::lock_guard lock(freed->mutex);
                return freed->by.size() == 2;
            },
            HangLimitMs(5000)));
    }
    const std::lock_guard lock(freed->mutex);
    for (const std::thread::id thread : freed->by)
        EXPECT_NE(thread, std::this_thread::get_id());
}
