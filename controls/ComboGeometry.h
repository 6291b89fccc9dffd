#pragma once

#include <QRect>
#include <QSize>

// The arithmetic of the skinned combo box.

// The face is the selection field and its edges: item height plus 3 pixels above and below.
inline constexpr int kComboFieldChrome = 6;
inline constexpr int kDefaultComboItemHeight = 15;
// The system's edge (SM_CXEDGE) and vertical scroll bar (SM_CXVSCROLL) widths.
inline constexpr int kSystemEdgeWidth = 2;
inline constexpr int kSystemScrollBarWidth = 17;

inline int ComboFaceHeight(int itemHeight)
{
    return itemHeight + kComboFieldChrome;
}

// The drop-down list is as wide as its widest text plus both edges and a scroll bar.
inline int DropDownWidth(int widestTextWidth)
{
    return widestTextWidth + 2 * kSystemEdgeWidth + kSystemScrollBarWidth;
}

// The drop button at the right edge of the face, as tall as its picture.
inline QRect ComboButtonRect(const QSize& face, const QSize& button)
{
    return QRect(QPoint(face.width() - button.width(), 0), button);
}

// The field that an editable combo's edit takes: inside the frame, left of the button.
inline QRect ComboEditRect(const QSize& face, int buttonWidth)
{
    return QRect(3, 2, face.width() - buttonWidth - 4, face.height() - 4);
}

// How many rows a drop-down list shows when the combo was given a height to drop to.
inline int ComboVisibleRows(int droppedHeight, int itemHeight)
{
    const int rows = (droppedHeight - ComboFaceHeight(itemHeight)) / (itemHeight > 0 ? itemHeight : 1);
    return rows > 0 ? rows : 1;
}
