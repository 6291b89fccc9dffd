/*
 * Starts a window move on a left press, leaving it to the window system if that accepts; otherwise
 * m_window is set and each mouse move repositions the window.
 */
#include "controls/WindowDrag.h"

#include <QMouseEvent>
#include <QWindow>

bool WindowDrag::press(QWidget& widget, const QMouseEvent& event)
{
    m_window = nullptr;
    if (event.type() != QEvent::MouseButtonPress || event.button() != Qt::LeftButton)
        return false;
    QWidget* window = widget.window();
    QWindow* handle = window->windowHandle();
    if (!handle || !window->isVisible())
        return false;
    if (handle->startSystemMove())
        return true;
    // The platform does not move windows for us (no window manager, say): follow the mouse.
    m_window = window;
    // Keeping this offset constant stops the window from jumping to the cursor.
    m_grabOffset = event.globalPosition().toPoint() - window->pos();
    return true;
}

bool WindowDrag::follow(const QMouseEvent& event)
{
    if (!m_window)
        return false;
    // Ends the drag even if release was not called.
    if (!(event.buttons() & Qt::LeftButton)) {
        m_window = nullptr;
        return false;
    }
    m_window->move(event.globalPosition().toPoint() - m_grabOffset);
    return true;
}
