#pragma once

#include "controls/ComboGeometry.h"
#include "controls/SkinResourceLibrary.h"

#include <QComboBox>
#include <QImage>

// The combo box of the skinned windows: a white field with a grey frame and a skin picture
// as its drop button, a list that fits its longest item, a hand cursor, the selection it
// had at its last click, and one signal when the person confirms a choice by mouse or key.
// A height given to it is the height its list drops to; the face keeps the item height.
class CSkinComboBox : public QComboBox {
    Q_OBJECT
public:
    enum class Style {
        DropDownList, // choose from the list only
        DropDown, // with an edit field
    };

    explicit CSkinComboBox(QWidget* parent = nullptr, Style style = Style::DropDownList);

    // The enabled and disabled drop-button pictures; false, keeping neither, when one is missing.
    bool SetButtonBitmaps(const SkinResourceLibrary* library, int enabledId, int disabledId);
    // Adds or inserts an item (index -1 appends); with fit the list is widened to fit it.
    int AddString(const QString& text, bool fit);
    int InsertString(int index, const QString& text, bool fit);
    // Removes an item; the number of items left.
    int DeleteItem(int index, bool fit);
    // Removes every item; the list's width goes back to 0.
    void ResetContent();
    void FitDropDownWidth();
    // Stored when greater than 0; the face takes it at the next resize.
    void SetItemHeight(int height);
    int GetPreviousSelection() const { return m_previousSelection; }

    int droppedWidth() const { return m_droppedWidth; }
    void showPopup() override;

signals:
    // The person chose an item from the list or with the keys.
    void UWM_COMBO_SELENDOK(CSkinComboBox* combo);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void placeEditField();
    QSize buttonSize() const { return m_buttonImage.size(); }

    QImage m_buttonImage;
    QImage m_disabledButtonImage;
    int m_itemHeight = kDefaultComboItemHeight;
    int m_droppedWidth = 0;
    int m_previousSelection = 1;
};
