/*
 * Leaves the combo box's face blank for its owner to paint and tells the owner when to look again.
 * The closing list, a choice by the person and most focus changes all end in the one signal
 * UWM_COMBO_CLOSEUP.
 */
#include "settings/CSettingsComboBox.h"

#include <QFocusEvent>

namespace {

// The settings dialogs' lists are a pixel tighter than the main window's.
constexpr int kSettingsItemHeight = 14;

} // namespace

CSettingsComboBox::CSettingsComboBox(QWidget* parent, Style style)
    : CFaceComboBox(parent, style)
{
    SetItemHeight(kSettingsItemHeight);
    // One choice from the open list can send the signal twice, here and from hidePopup, so
    // receivers must bear repeats.
    connect(this, &QComboBox::activated, this, [this] { emit UWM_COMBO_CLOSEUP(this); });
}

int CSettingsComboBox::AddItem(const QString& text, int data, bool fit)
{
    insertWithoutSelecting(-1, text, data, fit);
    return count() - 1;
}

void CSettingsComboBox::SetArrowWidth(int width)
{
    m_arrowWidth = width;
    placeEditField();
}

void CSettingsComboBox::hidePopup()
{
    QComboBox::hidePopup();
    emit UWM_COMBO_CLOSEUP(this);
}

void CSettingsComboBox::paintEvent(QPaintEvent*)
{
}

// With a width of 120 and an arrow of 20 the field is 98 wide, from 2 to 99, which leaves 100 to
// 119 to the arrow.
QRect CSettingsComboBox::editFieldRect() const
{
    // Its text then starts where a drop-down list's chosen text is drawn.
    return QRect(2, 1, width() - 2 - m_arrowWidth, ComboFaceHeight(itemHeight()) - 4);
}

bool CSettingsComboBox::IsPersonsFocusChange(Qt::FocusReason reason)
{
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

void CSettingsComboBox::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    if (IsPersonsFocusChange(event->reason()))
        emit UWM_COMBO_CLOSEUP(this);
}

void CSettingsComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    if (IsPersonsFocusChange(event->reason()))
        emit UWM_COMBO_CLOSEUP(this);
}
