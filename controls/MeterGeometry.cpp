/*
 * Turns meter levels into pixel positions by integer arithmetic, counting heights up from the
 * bottom edge while y grows downwards.
 */
#include "controls/MeterGeometry.h"

#include <algorithm>

MeterGeometry::MeterGeometry(int width, int height, int bandCount, int maxValue)
    : m_height(height)
    , m_maxValue(std::max(maxValue, 1))
    , m_segmentHeight(height / kSegmentCount)
    , m_barWidth(width / std::max(bandCount, 1) + 1)
{
}

int MeterGeometry::litSegments(int level) const
{
    // Multiplying before dividing keeps the fraction until the end: level 50 of 100 gives 1350 /
    // 100 = 13 lit segments.
    return std::clamp(level * kSegmentCount / m_maxValue, 0, kSegmentCount);
}

QRect MeterGeometry::segmentRect(int band, int segment) const
{
    const int left = barLeft(band) + 1;
    const int right = barLeft(band) + m_barWidth - 1;
    const int top = m_height - (segment + 1) * m_segmentHeight;
    return QRect(left, top, right - left, m_segmentHeight);
}

QLine MeterGeometry::peakLine(int band, int peak) const
{
    const int y = m_height - (peak * kSegmentCount * m_segmentHeight) / m_maxValue;
    return QLine(barLeft(band) + 1, y, barLeft(band) + m_barWidth - 2, y);
}
