/*
 * Flips between 0 and 1 on each click; any positive state counts as on.
 */
#include "controls/CSkinCheckButton.h"

CSkinCheckButton::CSkinCheckButton(QWidget* parent)
    : CSkinRadioButton(parent)
{
}

void CSkinCheckButton::handleClick()
{
    SetCheck(1 - (m_state > 0 ? 1 : 0));
    emit UWM_CHECK_TOGGLED(this, m_state);
}
