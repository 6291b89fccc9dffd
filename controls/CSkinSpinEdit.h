#pragma once

#include "controls/SpinEditValue.h"

#include <QWidget>

#include <string>

class CQvBitmapButton;
class QLineEdit;

// A numeric edit with up and down buttons at its right, in a grey frame. Only digits can
// be typed. Every step and every edit is reported with the value as read; a value typed
// outside the range is reported, then shown clamped, after the validation message.
class CSkinSpinEdit : public QWidget {
    Q_OBJECT
public:
    explicit CSkinSpinEdit(QWidget* parent = nullptr);

    void SetRange(int minimum, int maximum);
    // The buttons' four-state strips from .bmp files.
    void SetButtonImages(const std::string& upStripPath, const std::string& downStripPath);
    void SetFont(const QFont& font, bool redraw);
    // Enables or disables the edit, both buttons and the control itself.
    void Enable(bool enable);

    int value() const { return m_value.value(); }
    // Stores and shows the value, without a report.
    void setValue(int value);

signals:
    void UWM_SPIN_CHANGED(CSkinSpinEdit* spin, int value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Reads the edit into the value; a text that fails validation shows its message.
    void readEdit();
    void showValue();
    void onStep(bool up);
    void onEdited();

    QLineEdit* m_edit;
    CQvBitmapButton* m_upButton;
    CQvBitmapButton* m_downButton;
    SpinEditValue m_value;
    // Set while an edit is handled: the value shown and the message box change nothing then.
    bool m_handlingEdit = false;
};
