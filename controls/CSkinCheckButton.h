#pragma once

#include "controls/CSkinRadioButton.h"

// A check button drawn like the radio button; each click toggles it and signals the new
// state. It takes no part in groups.
class CSkinCheckButton : public CSkinRadioButton {
    Q_OBJECT
public:
    explicit CSkinCheckButton(QWidget* parent = nullptr);

signals:
    void UWM_CHECK_TOGGLED(CSkinCheckButton* button, int state);

protected:
    void handleClick() override;
    bool isRound() const override { return false; }
};
