#pragma once

#include "controls/CFaceComboBox.h"
#include "controls/SkinResourceLibrary.h"

#include <QImage>

// The combo box of the skinned windows: a white field with a grey frame and a skin picture
// as its drop button, the selection it had at its last click, and one signal when the
// person confirms a choice by mouse or key.
class CSkinComboBox : public CFaceComboBox {
    Q_OBJECT
public:
    explicit CSkinComboBox(QWidget* parent = nullptr, Style style = Style::DropDownList);

    // The enabled and disabled drop-button pictures; false, keeping neither, when one is missing.
    bool SetButtonBitmaps(const SkinResourceLibrary* library, int enabledId, int disabledId);
    // Adds or inserts an item (index -1 appends); with fit the list is widened to fit it.
    int AddString(const QString& text, bool fit);
    int InsertString(int index, const QString& text, bool fit);
    // Removes an item; the number of items left.
    int DeleteItem(int index, bool fit);
    int GetPreviousSelection() const { return m_previousSelection; }

signals:
    // The person chose an item from the list or with the keys.
    void UWM_COMBO_SELENDOK(CSkinComboBox* combo);

protected:
    QRect editFieldRect() const override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QSize buttonSize() const { return m_buttonImage.size(); }

    QImage m_buttonImage;
    QImage m_disabledButtonImage;
    int m_previousSelection = 1;
};
