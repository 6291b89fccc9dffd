#pragma once

#include "controls/ComboGeometry.h"

#include <QComboBox>

// What every combo box of our windows shares, whoever paints its face: the face is one
// item high, a height given to it is how far its list drops, the dropped list is at least
// as wide as its longest item when asked to fit, adding items never selects one, and an
// editable one keeps its edit field where its face wants it and completes nothing typed.
class CFaceComboBox : public QComboBox {
    Q_OBJECT
public:
    enum class Style {
        DropDownList, // choose from the list only
        DropDown, // with an edit field
    };

    CFaceComboBox(QWidget* parent, Style style);

    // Stored when greater than 0; the face takes it at the next resize.
    void SetItemHeight(int height);
    // Removes every item; the list's width goes back to 0.
    void ResetContent();
    void FitDropDownWidth();

    int droppedWidth() const { return m_droppedWidth; }
    void showPopup() override;

protected:
    // Inserts (index -1 appends) without selecting; with fit the list is widened to fit.
    int insertWithoutSelecting(int index, const QString& text, const QVariant& data, bool fit);
    // The edit field's place on a face of the current size.
    virtual QRect editFieldRect() const = 0;
    void placeEditField();
    int itemHeight() const { return m_itemHeight; }

    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_itemHeight = kDefaultComboItemHeight;
    int m_droppedWidth = 0;
};
