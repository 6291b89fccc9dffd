#pragma once

#include "controls/CFaceComboBox.h"

// The combo box of the settings dialogs. It draws nothing of its own: its owner paints its
// face (the property list its cell, the language and skin dialogs a framed field), so it
// sits on its owner's picture. An editable one keeps its edit field clear of the owner's
// arrow.
class CSettingsComboBox : public CFaceComboBox {
    Q_OBJECT
public:
    CSettingsComboBox(QWidget* parent, Style style);

    // Appends an item holding data; with fit the list is widened to its widest text.
    int AddItem(const QString& text, int data, bool fit);
    // The room the owner's arrow takes at the right of an editable face.
    void SetArrowWidth(int width);

    void hidePopup() override;

signals:
    // A choice may have changed: the list closed, an item was chosen with the keys, or
    // the focus came or went.
    void UWM_COMBO_CLOSEUP(CSettingsComboBox* combo);

protected:
    QRect editFieldRect() const override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Focus that moves because a window or list opened is no change of the person's.
    static bool IsPersonsFocusChange(Qt::FocusReason reason);

    int m_arrowWidth = 0;
};
