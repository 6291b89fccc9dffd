// The window's painting: the skin's background, the captions and labels over it, the frames
// around the edits; the caption colour that follows activation; and moving the window by
// its surface.
#include "mainprogram/CMainDlg.h"

#include "controls/CTimeLabel.h"
#include "controls/CTimeMaskEdit.h"
#include "controls/SkinGlobals.h"
#include "controls/UiFonts.h"
#include "controls/helpers/DrawTextAt.h"

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {

constexpr COLORREF kInactiveCaptionColor = 0x7D7D7D;
constexpr int kLabelBrightening = 50;
const QRect kMakerCaptionArea(10, 2, 110, 18);
const QRect kProductCaptionArea(330, 2, 170, 18);

// A frame one pixel outside the widget, grown further by the extra insets; the right edge
// one further still.
void FrameAround(QPainter& painter, const QWidget* widget, const QMargins& grow)
{
    const QRect rect = widget->geometry().marginsAdded(grow).adjusted(0, 0, 1, 0);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

} // namespace

void CMainDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintBackground(painter);
}

void CMainDlg::PaintBackground(QPainter& painter)
{
    // Without a skin's picture the labels stand on the plain window in its own colours.
    const bool skinned = bkImage.Draw(painter, 0, 0);
    if (!skinned)
        painter.fillRect(rect(), palette().window());
    painter.setFont(titleFont);
    painter.setPen(skinned ? QColorFromColorRef(captionColor) : palette().windowText().color());
    DrawTextAt(painter, {9, 4}, QStringLiteral("Orvanta Soft"));
    DrawTextAt(painter, {337, 4}, QStringLiteral("Qv Discoria"));

    painter.setPen(skinned ? QColorFromColorRef(BrightenColor(g_skinTextColor, kLabelBrightening))
                           : palette().windowText().color());
    if (g_staticFont)
        painter.setFont(*g_staticFont);
    DrawTextAt(painter, {20, 32}, texts.value("step1"));
    DrawTextAt(painter, {20, 468}, texts.value("step2"));
    if (g_buttonFont)
        painter.setFont(*g_buttonFont);
    const bool trimming = m_pEditStart->isVisible();
    if (trimming) {
        DrawTextAt(painter, {493, 331}, texts.value("start"));
        DrawTextAt(painter, {585, 331}, texts.value("end"));
        DrawTextAt(painter, {665, 331}, texts.value("duration"));
    }
    DrawTextAt(painter, {21, 511}, texts.value("targetformat"));
    DrawTextAt(painter, {21, 536}, texts.value("targetfolder"));
    DrawTextAt(painter, {584, 537}, texts.value("burncounts"));

    painter.setPen(framePen);
    painter.setBrush(Qt::NoBrush);
    if (trimming) {
        for (const QWidget* edit : {m_pEditStart, m_pEditEnd, m_pEditDuration})
            FrameAround(painter, edit, QMargins(1, 1, 1, 1));
        for (const QWidget* edit : {m_pEditDiscLabel, m_pEditCopies})
            FrameAround(painter, edit, QMargins(1, 2, 1, 3));
    }
    const QRect played = m_pEditPlayedTime->geometry();
    const int lineX = played.right() + 1 + 3;
    painter.drawLine(lineX, played.top() + 1, lineX, played.bottom() - 1);
}

void CMainDlg::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    captionColor = isActiveWindow() ? g_skinTextColor : kInactiveCaptionColor;
    update(kMakerCaptionArea);
    update(kProductCaptionArea);
}

void CMainDlg::mousePressEvent(QMouseEvent* event)
{
    // The window has no system caption: a press on its caption band or on any place
    // without a control moves it.
    if (!m_bFullScreen && !childAt(event->position().toPoint()))
        m_windowDrag.press(*this, *event);
    QWidget::mousePressEvent(event);
}

void CMainDlg::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_windowDrag.follow(*event))
        QWidget::mouseMoveEvent(event);
}
