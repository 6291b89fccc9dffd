/*
 * Converts between rows and pixels for the thumb: place() goes from top index to thumb,
 * draggedTop() limits a drag, and topIndexAt() leads back from the thumb to a row. The list's
 * figures are passed in on each call.
 */
#include "controls/ScrollThumbGeometry.h"

#include "controls/TruncateToInt.h"

#include <algorithm>

ScrollThumbGeometry::ScrollThumbGeometry(int clientHeight, int arrowHeight, int minThumbHeight)
    : m_clientHeight(clientHeight)
    , m_arrowHeight(arrowHeight)
    , m_minThumbHeight(minThumbHeight)
{
}

ScrollThumbGeometry::Place ScrollThumbGeometry::place(const ListScrollInfo& info, int topIndex) const
{
    const int track = trackHeight();
    const int last = info.lastTopIndex();
    const double rows = static_cast<double>(info.nMax) + 1;
    if (track < m_minThumbHeight || last == 0 || rows <= 0)
        return {m_arrowHeight, std::max(0, track)};

    // With a track of 200, nMax 99 and nPage 20, the scale is 2 and the height 40; top index 30
    // lies 60 pixels into the track.
    double scale = track / rows;
    int height = TruncateToInt(scale * info.nPage);
    if (height < m_minThumbHeight) {
        height = m_minThumbHeight;
        // The enlarged thumb has less room, so the last top index must span only what is left.
        scale = static_cast<double>(track - m_minThumbHeight) / last;
    }
    Place thumb{m_arrowHeight + TruncateToInt(scale * topIndex), height};
    const int trackEnd = m_clientHeight - m_arrowHeight;
    // Truncation could leave a gap at the end, so the last row is placed exactly.
    if (thumb.bottom() > trackEnd || topIndex == last)
        thumb.top = trackEnd - height;
    else if (topIndex == 0)
        thumb.top = m_arrowHeight;
    return thumb;
}

int ScrollThumbGeometry::draggedTop(int currentTop, int deltaY, int thumbHeight) const
{
    // Summed as long long, since int could overflow.
    const long long top = static_cast<long long>(currentTop) + deltaY;
    const long long lowest = static_cast<long long>(m_clientHeight) - m_arrowHeight - thumbHeight;
    return static_cast<int>(std::max<long long>(m_arrowHeight, std::min(top, lowest)));
}

std::optional<int> ScrollThumbGeometry::topIndexAt(int thumbTop, int thumbHeight, const ListScrollInfo& info) const
{
    const int room = trackHeight() - thumbHeight;
    if (room <= 0)
        return std::nullopt;
    // With 80 as last top index, 160 pixels of room and the thumb 60 into the track, this gives
    // 30.
    return TruncateToInt(static_cast<double>(info.lastTopIndex()) * (thumbTop - m_arrowHeight) / room);
}
