/*
 * Gives the line edit its fixed palette and margins once, in the constructor, and afterwards
 * changes just the cursor as the focus comes and goes.
 */
#include "settings/CPropertyEdit.h"

#include "controls/BitmapButtonState.h"

CPropertyEdit::CPropertyEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setFrame(false);
    setTextMargins(0, 0, 0, 0);
    setContentsMargins(0, 0, 0, 0);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    // Setting a colour without a group sets it for all groups, so the disabled colours must
    // follow.
    colours.setColor(QPalette::Disabled, QPalette::Base, Qt::white);
    colours.setColor(QPalette::Disabled, QPalette::Text, QColorFromColorRef(kGrayTextColor));
    setPalette(colours);
    setCursor(Qt::ArrowCursor);
}

void CPropertyEdit::focusInEvent(QFocusEvent* event)
{
    setCursor(Qt::IBeamCursor);
    QLineEdit::focusInEvent(event);
}

void CPropertyEdit::focusOutEvent(QFocusEvent* event)
{
    setCursor(Qt::ArrowCursor);
    QLineEdit::focusOutEvent(event);
}
