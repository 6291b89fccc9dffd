/*
 * Paints the dialog background into an offscreen image and compares it with colours worked out
 * here, then checks the caption hit test and dragging a dialog by its caption. PaintDialog hands
 * the colours over in the globals g_skinBkColor and g_skinEdgeColor. The dragging tests first
 * cover the refusals with hand-made events, then send a press, a move and a release through QTest.
 * Both parts rely on a caption of rows 0 to 21.
 */
#include "controls/SkinDialog.h"

#include "controls/SkinGlobals.h"
#include "controls/helpers/ColorRef.h"
#include "tests/support/QtTestEnvironment.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

// One Qt application for every test of this executable.
static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QApplication>);

namespace {

constexpr int kWidth = 100;
constexpr int kHeight = 60;

QImage PaintDialog(COLORREF background, COLORREF edge)
{
    g_skinBkColor = background;
    g_skinEdgeColor = edge;
    QWidget dialog;
    dialog.resize(kWidth, kHeight);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    // Magenta matches none of the expected colours, so a pixel the painting leaves out fails its
    // comparison.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    PaintSkinDialogBackground(painter, dialog);
    return image;
}

// Linear blend at the centre of row y of a gradient that runs from its first row over rows.
QColor Blend(const QColor& from, const QColor& to, int y, int firstRow, int rows)
{
    // The half samples the middle of the row: row 0 of 13 gives t = 0.5 / 13, about 0.04, and row
    // 12 gives 12.5 / 13, about 0.96.
    const double t = (y - firstRow + 0.5) / rows;
    return QColor(int(std::lround(from.red() + (to.red() - from.red()) * t)),
                  int(std::lround(from.green() + (to.green() - from.green()) * t)),
                  int(std::lround(from.blue() + (to.blue() - from.blue()) * t)));
}

void ExpectNear(const QColor& actual, const QColor& expected, int tolerance, int x, int y)
{
    EXPECT_NEAR(actual.red(), expected.red(), tolerance) << "red at " << x << "," << y;
    EXPECT_NEAR(actual.green(), expected.green(), tolerance) << "green at " << x << "," << y;
    EXPECT_NEAR(actual.blue(), expected.blue(), tolerance) << "blue at " << x << "," << y;
}

QMouseEvent Press(Qt::MouseButton button, int x, int y)
{
    return QMouseEvent(QEvent::MouseButtonPress, QPointF(x, y), QPointF(x, y), button, button, Qt::NoModifier);
}

} // namespace

TEST(PaintSkinDialogBackground, PaintsCaptionGradientsBodyFrameAndCaptionLine)
{
    // A grey reads the same in either byte order; 0x306090 has three different channels, so a
    // painting that swaps red and blue shows.
    for (const COLORREF background : {COLORREF(0xD7D7D7), COLORREF(0x306090)}) {
        const COLORREF edgeColor = 0x112233;
        SCOPED_TRACE(background);
        const QImage image = PaintDialog(background, edgeColor);
        const QColor body = QColorFromColorRef(background);
        const QColor dip = QColorFromColorRef(DarkenColor(background, 22));
        const QRgb edge = QColorFromColorRef(edgeColor).rgb();

        for (int x = 0; x < kWidth; ++x) {
            EXPECT_EQ(image.pixel(x, 0), edge) << x;
            EXPECT_EQ(image.pixel(x, 22), edge) << x;
            EXPECT_EQ(image.pixel(x, kHeight - 1), edge) << x;
        }
        for (int y = 0; y < kHeight; ++y) {
            EXPECT_EQ(image.pixel(0, y), edge) << y;
            EXPECT_EQ(image.pixel(kWidth - 1, y), edge) << y;
        }
        // The first gradient covers rows 0 to 12 and the second rows 13 to 22. Rows 0 and 22 carry
        // the edge colour, so the checks skip them, but the blends still count them, hence 13 and
        // 10 rows.
        for (int y = 1; y <= 12; ++y)
            ExpectNear(image.pixelColor(50, y), Blend(body, dip, y, 0, 13), 2, 50, y);
        for (int y = 13; y <= 21; ++y)
            ExpectNear(image.pixelColor(50, y), Blend(dip, body, y, 13, 10), 2, 50, y);
        for (int y = 23; y < kHeight - 1; ++y)
            for (int x = 1; x < kWidth - 1; ++x)
                ASSERT_EQ(image.pixel(x, y), body.rgb()) << x << "," << y;
        // Every caption row is one colour across.
        for (int y = 1; y <= 21; ++y)
            EXPECT_EQ(image.pixel(1, y), image.pixel(kWidth - 2, y)) << y;
    }
    // PaintDialog leaves its colours in globals that outlive the test, so greys are set again at
    // the end.
    g_skinBkColor = 0xD7D7D7;
    g_skinEdgeColor = 0x7A7A7A;
}

TEST(DragSkinDialogByCaption, OnlyTheTop22RowsAreTheCaption)
{
    QWidget dialog;
    dialog.resize(200, 100);
    EXPECT_TRUE(IsInSkinDialogCaption(dialog, QPoint(10, 21)));
    EXPECT_FALSE(IsInSkinDialogCaption(dialog, QPoint(10, 22)));
    EXPECT_TRUE(IsInSkinDialogCaption(dialog, QPoint(0, 0)));
    EXPECT_TRUE(IsInSkinDialogCaption(dialog, QPoint(199, 0)));
    EXPECT_FALSE(IsInSkinDialogCaption(dialog, QPoint(200, 0)));
    EXPECT_FALSE(IsInSkinDialogCaption(dialog, QPoint(5, -1)));
}

TEST(DragSkinDialogByCaption, StartsNoMoveOutsideTheCaptionOrForOtherButtons)
{
    QWidget dialog;
    dialog.resize(200, 100);
    dialog.show();
    WindowDrag drag;
    QMouseEvent below = Press(Qt::LeftButton, 10, 22);
    // Row 5 lies in the caption, so this press can only be refused for its button.
    QMouseEvent right = Press(Qt::RightButton, 10, 5);
    EXPECT_FALSE(DragSkinDialogByCaption(&dialog, &below, drag));
    EXPECT_FALSE(DragSkinDialogByCaption(&dialog, &right, drag));
    EXPECT_FALSE(DragSkinDialogByCaption(nullptr, &below, drag));
    EXPECT_FALSE(DragSkinDialogByCaption(&dialog, nullptr, drag));

    // A dialog never shown has no window to move.
    QWidget hidden;
    hidden.resize(200, 100);
    QMouseEvent inCaption = Press(Qt::LeftButton, 10, 21);
    EXPECT_FALSE(DragSkinDialogByCaption(&hidden, &inCaption, drag));
}

TEST(DragSkinDialogByCaption, DialogFollowsTheMouseFromItsCaptionUntilTheRelease)
{
    // The offscreen platform moves no window itself: the dialog follows the mouse.
    SkinModalDialog dialog;
    dialog.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    dialog.resize(200, 100);
    dialog.move(100, 80);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The press lands at global (150, 90) and the move at (180, 130), so the dialog shifts by (30,
    // 40), from (100, 80) to (130, 120).
    QTest::mousePress(&dialog, Qt::LeftButton, {}, QPoint(50, 10));
    QTest::mouseMove(&dialog, QPoint(80, 50));
    EXPECT_EQ(dialog.pos(), QPoint(130, 120));
    // The dialog has moved under the mouse, so the global point is mapped again; it becomes local
    // (50, 10), and the release adds no further shift.
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, dialog.mapFromGlobal(QPoint(180, 130)));
    QTest::mouseMove(&dialog, QPoint(20, 20));
    EXPECT_EQ(dialog.pos(), QPoint(130, 120)) << "the release ends the move";

    // Below the caption the dialog stays.
    QTest::mousePress(&dialog, Qt::LeftButton, {}, QPoint(50, 40));
    QTest::mouseMove(&dialog, QPoint(90, 60));
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, QPoint(90, 60));
    EXPECT_EQ(dialog.pos(), QPoint(130, 120));
}
