#pragma once

#include <QLine>
#include <QRect>

// Where the spectrum meter draws: bars of 27 segments side by side, neighbouring bars
// sharing one pixel column, a lit segment inset a pixel from the bar's sides.
class MeterGeometry {
public:
    static constexpr int kSegmentCount = 27;

    MeterGeometry(int width, int height, int bandCount, int maxValue);

    int segmentHeight() const { return m_segmentHeight; }
    int barLeft(int band) const { return band * (m_barWidth - 1); }
    int barWidth() const { return m_barWidth; }
    // Segments lit by a level.
    int litSegments(int level) const;
    // Segment 0 is the bottom one.
    QRect segmentRect(int band, int segment) const;
    QLine peakLine(int band, int peak) const;

private:
    int m_height;
    int m_maxValue;
    int m_segmentHeight;
    int m_barWidth;
};
