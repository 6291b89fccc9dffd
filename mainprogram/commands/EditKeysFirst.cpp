/*
 * Filters the events of watched edits so that keys shared with the window's shortcuts reach the
 * edit.
 */
#include "mainprogram/commands/EditKeysFirst.h"

#include <QKeyEvent>

namespace {

bool IsEditingKey(const QKeyEvent& key)
{
    // Keypad arrows and Delete carry the keypad modifier, which would fail the exact comparisons
    // below.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier)
        return key.key() == Qt::Key_Delete;
    if (modifiers != Qt::ControlModifier)
        return false;
    switch (key.key()) {
    case Qt::Key_A:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

} // namespace

void EditKeysFirst::watch(QObject* edit)
{
    edit->installEventFilter(this);
}

bool EditKeysFirst::eventFilter(QObject* watched, QEvent* event)
{
    // Accepting the override hands the key to the edit instead of the shortcut.
    if (event->type() == QEvent::ShortcutOverride && IsEditingKey(*static_cast<QKeyEvent*>(event)))
        event->accept();
    // The event is not swallowed, so it still reaches the edit.
    return QObject::eventFilter(watched, event);
}
