/*
 * Forwards each Qt click as a signal that carries the button itself.
 */
#include "controls/CHandCursorButton.h"

CHandCursorButton::CHandCursorButton(QWidget* parent)
    : QCheckBox(parent)
{
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this] { emit UWM_HANDBUTTON_CLICKED(this); });
}
