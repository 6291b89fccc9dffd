#pragma once

#include <QCheckBox>

// A plain check box with a hand cursor; a click toggles it and is signalled. The tips
// dialog and the check cells of the settings list use it.
class CHandCursorButton : public QCheckBox {
    Q_OBJECT
public:
    explicit CHandCursorButton(QWidget* parent = nullptr);

signals:
    void UWM_HANDBUTTON_CLICKED(CHandCursorButton* button);
};
