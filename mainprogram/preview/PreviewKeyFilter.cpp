/*
 * Filters key events so that plain Space and Escape are handled here and go no further, in full
 * screen or out of it; the actions run only in full screen. Other keys and events pass on.
 */
#include "mainprogram/preview/PreviewKeyFilter.h"

#include <QKeyEvent>

namespace {

bool IsPlayWindowKey(const QKeyEvent& key)
{
    // Qt marks keys of the numeric pad with a modifier of their own, which must not count as Ctrl
    // or Shift would.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Space || key.key() == Qt::Key_Escape) && modifiers == Qt::NoModifier;
}

} // namespace

bool PreviewKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return QObject::eventFilter(watched, event);
    auto& key = static_cast<QKeyEvent&>(*event);
    if (!IsPlayWindowKey(key))
        return false;
    if (type == QEvent::ShortcutOverride) {
        // The key comes here as a key press, not to the window's shortcut.
        event->accept();
        return true;
    }
    // A held key repeats presses and releases; acting on them would toggle playback over and over.
    if (key.isAutoRepeat())
        return true;
    if (type == QEvent::KeyPress) {
        if (key.key() == Qt::Key_Space && m_actions.fullScreen())
            m_actions.togglePlayPause();
    } else if (key.key() == Qt::Key_Escape && m_actions.fullScreen()) {
        m_actions.leaveFullScreen();
    }
    return true;
}
