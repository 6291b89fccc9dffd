#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

class QMouseEvent;

// Moves a frameless window with the mouse from a press on a part of it without a control:
// the window system moves it where the platform offers that, otherwise the window follows
// the mouse by its delta until the button is released.
class WindowDrag {
public:
    // A left-button press on widget: starts moving its window. True when a move started.
    bool press(QWidget& widget, const QMouseEvent& event);
    // A mouse move while the button is down: the window follows a move the platform
    // refused. True when the window moved.
    bool follow(const QMouseEvent& event);
    void release() { m_window = nullptr; }

private:
    QPointer<QWidget> m_window; // the window that follows the mouse, none when the platform moves it
    QPoint m_grabOffset; // from the window's corner to the press, in screen pixels
};
