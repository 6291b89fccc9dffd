#pragma once

#include "controls/WindowDrag.h"

#include <QDialog>

class QColor;
class QKeyEvent;
class QMouseEvent;
class QPainter;
class QPoint;
class QWidget;

// Skinned dialogs have no system caption: they paint their own 22-pixel caption bar
// and are moved by dragging it.
inline constexpr int kSkinCaptionHeight = 22;

// Paints the whole client area of a skinned dialog: a caption bar with a soft dip
// (gradients over rows 0-12 and 13-22), the body in g_skinBkColor, a one-pixel frame
// and the caption line at y 22 in g_skinEdgeColor.
void PaintSkinDialogBackground(QPainter& painter, const QWidget& dialog);

// Paints the dialog's window title in the caption bar, in the title font (or the default
// one before the fonts are loaded) and the given colour.
void PaintSkinDialogCaption(QPainter& painter, const QWidget& dialog, const QColor& color);

// Whether a point in the dialog's client coordinates lies in its caption strip.
bool IsInSkinDialogCaption(const QWidget& dialog, const QPoint& point);

// For a dialog's mouse press: a left-button press in the caption strip starts moving the
// dialog's window with drag, whose follow and release the dialog's mouse moves and release
// call. Returns whether the move started; the caller goes on with its default handling
// either way.
bool DragSkinDialogByCaption(QWidget* dialog, QMouseEvent* event, WindowDrag& drag);

// A skinned modal dialog: accept() ends it with IDOK and reject() with IDCANCEL, Enter
// calls accept() and Escape reject(), and a press on the caption strip drags it.
class SkinModalDialog : public QDialog {
public:
    using QDialog::QDialog;

    void accept() override;
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    WindowDrag m_drag;
};
