#pragma once

#include <QRect>
#include <QSize>

#include <optional>
#include <vector>

// The parts of the range slider a change names: the left end, the right end, or the
// whole selection moved.
inline constexpr int kRangeLeftPart = 0;
inline constexpr int kRangeRightPart = 1;
inline constexpr int kRangeWholePart = 2;

// Where the range slider's pieces lie in a client area.
struct RangeSliderLayout {
    int arrowWidth = 0; // each handle's width, 3/4 of the height
    int trackWidth = 0; // the width less both handles
    int leftPx = 0;
    int rightPx = 0;
    // The handles as painted, less their last column and row; the pointer hits these.
    QRect leftHandle;
    QRect rightHandle;
    int markerEnd = 0; // 0: no marker
};

// The values of the range slider and their arithmetic: a selection left to right inside
// minimum to maximum, and a playback position. Every operation keeps
// minimum <= left <= right <= maximum. With an empty range or a client narrower than
// both handles, the handles rest at the start and drags and keys move nothing.
class RangeSliderModel {
public:
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    double left() const { return m_left; }
    double right() const { return m_right; }
    double position() const { return m_position; }

    // Each returns the parts to report, in order, for the ends it had to move back into range.
    std::vector<int> SetMinMax(double a, double b);
    std::vector<int> SetRange(double left, double right);
    // The whole range selected, the marker at 0.
    void Reset();

    // Stores a position inside the range; false, changing nothing, for one outside it.
    bool setPosition(double position);
    // Ends the marker exactly at the right handle of a client of that width.
    void snapPositionTo(int x, int clientWidth);
    // The strip a marker move from oldPosition to the current position repaints.
    QRect markerStrip(double oldPosition, const QSize& client) const;

    RangeSliderLayout layout(const QSize& client) const;

    // The part a press hits; none outside the handles and the span between them.
    std::optional<int> partAt(const RangeSliderLayout& layout, int x, int y, int clientHeight) const;
    // The pointer's distance from the centre of the part it pressed.
    int dragOffset(const RangeSliderLayout& layout, int part, int x, int clientHeight) const;
    // Whether the hand cursor shows at x: over the handles and between them.
    static bool IsOverSelection(const RangeSliderLayout& layout, int x);

    // Moves the part to follow a pointer at x (less the drag offset).
    void drag(int part, int x, const RangeSliderLayout& layout);
    // An arrow key: the ends step one pixel's worth, snapped to the pixel grid; with Shift
    // only the right end. The part to report, also when the move was refused at an end;
    // none when no pixel has a width in values.
    std::optional<int> arrowKey(bool toRight, bool shift, const RangeSliderLayout& layout);

private:
    std::vector<int> normalise();
    int markerEndAt(double position, int clientWidth) const;
    // Where a value lies on a track of that width.
    int pixelOf(double value, int trackWidth) const;

    double m_minimum = 0;
    double m_maximum = 1;
    double m_left = 0;
    double m_right = 1;
    double m_position = -1;
};
