#pragma once

#include <algorithm>
#include <climits>

// A list's vertical scroll information as a list box reports it: rows minimum to nMax,
// nPage of them visible, nPos the first one shown.
struct ListScrollInfo {
    int nMin = 0;
    int nMax = 0;
    int nPage = 0;
    int nPos = 0;

    // The top index that shows the last row at the bottom; 0 when every row fits.
    int lastTopIndex() const
    {
        const long long last = static_cast<long long>(nMax) - nPage + 1;
        return static_cast<int>(std::clamp<long long>(last, 0, INT_MAX));
    }
};

// The list box scroll codes, with their values.
enum class ListScroll {
    LineUp = 0,
    LineDown = 1,
    PageUp = 2,
    PageDown = 3,
};

// What the skinned scroll bar drives: any list that scrolls by rows, as a list box does.
// The source list and the designer's list panel implement it over their views.
class ScrollableList {
public:
    virtual ~ScrollableList() = default;

    virtual ListScrollInfo scrollInfo() const = 0;
    virtual int topIndex() const = 0;
    // Scrolls so that the row is the first one shown, as far as the list lets it.
    virtual void setTopIndex(int index) = 0;
    // One line or one page up or down, as far as the list lets it.
    virtual void scroll(ListScroll step) = 0;
};
