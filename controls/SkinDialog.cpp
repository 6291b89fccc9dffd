/*
 * Paints a skinned dialog's background and title, and gives modal dialogs their keys, result codes
 * and dragging. The paint functions read the skin globals on each call, so a changed skin shows at
 * the next repaint. The mouse handlers share m_drag: a press in the caption may start it, moves
 * feed it and the release ends it.
 */
#include "controls/SkinDialog.h"

#include "controls/DefaultFonts.h"
#include "controls/DialogResults.h"
#include "controls/SkinGlobals.h"
#include "controls/UiFonts.h"
#include "controls/helpers/ColorRef.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace {

// How much darker the middle of the caption bar is than its edges.
constexpr int kCaptionDip = 22;
// The first gradient's rows; the second takes the remaining 23 - 13 = 10, down to the caption
// line.
constexpr int kUpperGradientRows = 13;

} // namespace

void PaintSkinDialogBackground(QPainter& painter, const QWidget& dialog)
{
    const int width = dialog.width();
    const int height = dialog.height();
    const QColor background = QColorFromColorRef(g_skinBkColor);
    const QColor dip = QColorFromColorRef(DarkenColor(g_skinBkColor, kCaptionDip));
    const int lowerRows = kSkinCaptionHeight + 1 - kUpperGradientRows;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Source mode replaces the pixels already there instead of blending with them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);

    QLinearGradient upper(0, 0, 0, kUpperGradientRows);
    upper.setColorAt(0, background);
    upper.setColorAt(1, dip);
    painter.fillRect(QRect(0, 0, width, kUpperGradientRows), upper);

    QLinearGradient lower(0, kUpperGradientRows, 0, kSkinCaptionHeight + 1);
    lower.setColorAt(0, dip);
    lower.setColorAt(1, background);
    painter.fillRect(QRect(0, kUpperGradientRows, width, lowerRows), lower);

    painter.fillRect(QRect(0, kSkinCaptionHeight + 1, width, height - kSkinCaptionHeight - 1), background);

    painter.setPen(QPen(QColorFromColorRef(g_skinEdgeColor), 0));
    painter.setBrush(Qt::NoBrush);
    // An outline reaches one pixel beyond the rectangle's width and height, so one is taken off
    // each to keep it inside the dialog.
    painter.drawRect(QRect(0, 0, width - 1, height - 1));
    painter.drawLine(0, kSkinCaptionHeight, width - 1, kSkinCaptionHeight);
    painter.restore();
}

void PaintSkinDialogCaption(QPainter& painter, const QWidget& dialog, const QColor& color)
{
    QFont captionFont;
    if (g_titleFont)
        captionFont = *g_titleFont;
    else
        CreateDefaultTitleFont(&captionFont);
    painter.setFont(captionFont);
    painter.setPen(color);
    // Both corners belong to the rectangle, so the text is centred over rows 1 to 21, clear of the
    // frame and the caption line.
    painter.drawText(QRect(QPoint(4, 1), QPoint(dialog.width() - 1, kSkinCaptionHeight - 1)),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, dialog.windowTitle());
}

bool IsInSkinDialogCaption(const QWidget& dialog, const QPoint& point)
{
    // Covers rows 0 to 21; the line at y 22 does not drag.
    return QRect(0, 0, dialog.width(), kSkinCaptionHeight).contains(point);
}

bool DragSkinDialogByCaption(QWidget* dialog, QMouseEvent* event, WindowDrag& drag)
{
    if (!dialog || !event || !IsInSkinDialogCaption(*dialog, event->position().toPoint()))
        return false;
    return drag.press(*dialog, *event);
}

void SkinModalDialog::accept()
{
    // exec() thus returns IDOK instead of QDialog's own Accepted code.
    done(IDOK);
}

void SkinModalDialog::reject()
{
    // QDialog also calls reject() when a visible dialog is closed by its window, so that ends with
    // IDCANCEL too.
    done(IDCANCEL);
}

void SkinModalDialog::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    // Key_Enter is the keypad's key.
    case Qt::Key_Enter:
        accept();
        break;
    case Qt::Key_Escape:
        reject();
        break;
    default:
        QDialog::keyPressEvent(event);
        break;
    }
}

void SkinModalDialog::mousePressEvent(QMouseEvent* event)
{
    DragSkinDialogByCaption(this, event, m_drag);
    QDialog::mousePressEvent(event);
}

void SkinModalDialog::mouseMoveEvent(QMouseEvent* event)
{
    // Moves that the drag does not use go on to QDialog.
    if (!m_drag.follow(*event))
        QDialog::mouseMoveEvent(event);
}

void SkinModalDialog::mouseReleaseEvent(QMouseEvent* event)
{
    m_drag.release();
    QDialog::mouseReleaseEvent(event);
}
