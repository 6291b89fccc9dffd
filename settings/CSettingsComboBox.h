#pragma once

#include <QComboBox>

// The combo box of the settings dialogs. It draws nothing of its own: its owner paints its
// face (the property list its cell, the language and skin dialogs a framed field), so it
// sits on its owner's picture. An editable one keeps its edit field clear of the owner's
// arrow. Its height is the face's, from the item height; a height given to it is the
// height its list drops to.
class CSettingsComboBox : public QComboBox {
    Q_OBJECT
public:
    enum class Style {
        DropDownList, // choose from the list only
        DropDown, // with an edit field
    };

    CSettingsComboBox(QWidget* parent, Style style);

    // Stored when greater than 0; the face takes it at the next resize.
    void SetItemHeight(int height);
    // Removes every item; the list's width goes back to 0.
    void ResetContent();
    // Appends an item holding data; with fit the list is widened to its widest text.
    int AddItem(const QString& text, int data, bool fit);
    void FitDropWidth();
    // The room the owner's arrow takes at the right of an editable face.
    void SetArrowWidth(int width);

    int dropWidth() const { return m_dropWidth; }
    void showPopup() override;
    void hidePopup() override;

signals:
    // A choice may have changed: the list closed, an item was chosen with the keys, or
    // the focus came or went.
    void UWM_COMBO_CLOSEUP(CSettingsComboBox* combo);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void placeEditField();
    // Focus that moves because a window or list opened is no change of the person's.
    static bool IsPersonsFocusChange(Qt::FocusReason reason);

    int m_itemHeight = 14;
    int m_dropWidth = 0;
    int m_arrowWidth = 0;
};
