#pragma once

#include "controls/ScrollableList.h"

#include <optional>

// Where the skinned scroll bar's thumb lies, worked out from the list's scroll
// information, and which row a dragged thumb shows. The bar is clientHeight pixels high
// with an arrow button of arrowHeight at each end; the track lies between them.
class ScrollThumbGeometry {
public:
    static constexpr int kArrowHeight = 16;
    static constexpr int kMinThumbHeight = 5;

    struct Place {
        int top = 0;
        int height = 0;
        int bottom() const { return top + height; }
    };

    explicit ScrollThumbGeometry(int clientHeight, int arrowHeight = kArrowHeight,
                                 int minThumbHeight = kMinThumbHeight);

    int trackHeight() const { return m_clientHeight - 2 * m_arrowHeight; }

    // The thumb for the list showing topIndex first: as long as its share of the rows,
    // never shorter than the minimum, and at the track's end for the first and last rows.
    // When every row fits, or the track is shorter than the minimum, it fills the track.
    Place place(const ListScrollInfo& info, int topIndex) const;

    // The thumb's top after the cursor moved by deltaY, kept inside the track.
    int draggedTop(int currentTop, int deltaY, int thumbHeight) const;

    // The top index a thumb at thumbTop stands for; none when the track leaves the thumb
    // no room to move.
    std::optional<int> topIndexAt(int thumbTop, int thumbHeight, const ListScrollInfo& info) const;

private:
    int m_clientHeight;
    int m_arrowHeight;
    int m_minThumbHeight;
};
