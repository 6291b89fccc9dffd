#pragma once

#include <QPoint>
#include <QRect>

// A rectangle of the menu page as the page records hold one: left and top inside, right
// and bottom just outside.
struct PageRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static PageRect FromSize(int x, int y, int width, int height) { return {x, y, x + width, y + height}; }

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    // A point inside: the right and bottom edges are outside.
    bool contains(const QPoint& point) const
    {
        return point.x() >= left && point.x() < right && point.y() >= top && point.y() < bottom;
    }
    PageRect translated(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    PageRect united(const PageRect& other) const;
    QRect toQRect() const { return QRect(left, top, width(), height()); }

    bool operator==(const PageRect&) const = default;
};

// True when inner lies inside outer, edges included.
bool RectContainsRect(const PageRect& outer, const PageRect& inner);
