#pragma once

#include <QPoint>
#include <QRect>

// Where a property list draws and places each part of a row. Rows are 20 pixels high and
// follow each other from the top; labelRight is the right edge of the row's label cell and
// listWidth the list's width.
namespace PropertyListLayout {

inline constexpr int kRowHeight = 20;

// The list's height for its rows, with the bottom frame line.
inline int ListHeight(int rowCount)
{
    return rowCount * kRowHeight + 1;
}

inline int RowTop(int row)
{
    return row * kRowHeight;
}

// The row whose band holds y; -1 below the last row.
inline int RowAt(int y, int rowCount)
{
    const int row = y >= 0 ? y / kRowHeight : -1;
    return row < rowCount ? row : -1;
}

// The fill of a highlighted label cell: inside the grid lines, and from the top edge on row 0.
inline QRect HighlightRect(int row, int labelRight)
{
    const int top = RowTop(row);
    return row == 0 ? QRect(1, top, labelRight - 1, kRowHeight) : QRect(1, top + 1, labelRight - 1, kRowHeight - 1);
}

inline QPoint LabelTextPoint(int row)
{
    return {4, RowTop(row) + 3};
}

inline QRect EditRect(int row, int labelRight, int listWidth)
{
    return {labelRight + 4, RowTop(row) + 3, listWidth - labelRight - 6, 14};
}

inline QRect ComboRect(int row, int labelRight, int listWidth)
{
    return {labelRight + 1, RowTop(row) + 1, listWidth - labelRight - 1, kRowHeight};
}

// Where a drop-down list's chosen text is drawn: on the line of the labels.
inline QPoint ComboTextPoint(int row, int labelRight)
{
    return {labelRight + 5, RowTop(row) + 3};
}

// Where a combo row's arrow is drawn: 16 x 18 pixels from (2, 1) of the arrow picture.
inline QRect ComboArrowRect(int row, int listWidth)
{
    return {listWidth - 18, RowTop(row) + 1, 16, 18};
}
inline constexpr QRect kComboArrowSource{2, 1, 16, 18};

inline QRect CheckRect(int row, int labelRight)
{
    return {labelRight + 4, RowTop(row) + 4, 14, 14};
}

// Where the Yes or No word beside a check cell is drawn.
inline QPoint CheckWordPoint(int row, int labelRight)
{
    return {labelRight + 24, RowTop(row) + 3};
}

} // namespace PropertyListLayout
