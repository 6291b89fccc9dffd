/*
 * Lets QLineEdit apply each key, then replaces the result with a text rebuilt from m_strText, the
 * last valid one. The key is recorded before the base class handles it, because textEdited arrives
 * during that call and the rebuild depends on which key it was.
 */
#include "controls/CTimeMaskEdit.h"

#include <QKeyEvent>
#include <QMouseEvent>

CTimeMaskEdit::CTimeMaskEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(this, &QLineEdit::textEdited, this, &CTimeMaskEdit::onTextEdited);
}

void CTimeMaskEdit::SetMask(const QString& mask)
{
    m_mask = EditMask(mask);
    m_strText = m_mask.textOf(QString());
    setText(m_strText);
}

void CTimeMaskEdit::SetText(const QString& characters)
{
    m_strText = m_mask.textOf(characters);
    setText(m_strText);
}

QString CTimeMaskEdit::GetDigits() const
{
    return m_mask.digitsOf(m_strText);
}

void CTimeMaskEdit::keyPressEvent(QKeyEvent* event)
{
    m_lastKey = event->key() == Qt::Key_Delete ? MaskKey::Delete
        : event->key() == Qt::Key_Backspace    ? MaskKey::Backspace
                                               : MaskKey::Other;
    QLineEdit::keyPressEvent(event);
}

void CTimeMaskEdit::mousePressEvent(QMouseEvent* event)
{
    // A right press does nothing: the edit never sees it.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void CTimeMaskEdit::onTextEdited(const QString& newText)
{
    // With a selection the cursor may stand at either end, so its start is used instead.
    const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
    showEdit(m_mask.rebuild(m_strText, newText, caret, m_lastKey));
}

void CTimeMaskEdit::showEdit(const MaskedEdit& edit)
{
    m_strText = edit.text;
    if (text() != m_strText)
        setText(m_strText);
    // Must follow setText, which moves the cursor to the end.
    setCursorPosition(edit.caret);
}
