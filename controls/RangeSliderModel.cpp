/*
 * Holds the slider's selection and position in values and converts them to and from pixels.
 * Setters pass through normalise(), which restores the order of the ends and lists those it moved.
 * layout() derives the handles from the values; partAt() and dragOffset() read a press from that
 * layout, and drag() and arrowKey() turn pixels back into values with the same track width. A
 * layout therefore has to match the current client size, and be made anew after a change for the
 * handles to follow.
 */
#include "controls/RangeSliderModel.h"

#include "controls/TruncateToInt.h"

#include <algorithm>

namespace {

// A selection narrower than this moves as a point.
constexpr double kNarrowestWidth = 0.0001;

} // namespace

std::vector<int> RangeSliderModel::SetMinMax(double a, double b)
{
    // The two bounds may come in either order.
    m_minimum = std::min(a, b);
    m_maximum = std::max(a, b);
    return normalise();
}

std::vector<int> RangeSliderModel::SetRange(double left, double right)
{
    m_left = left;
    m_right = right;
    return normalise();
}

void RangeSliderModel::Reset()
{
    m_left = m_minimum;
    m_right = m_maximum;
    m_position = 0;
}

std::vector<int> RangeSliderModel::normalise()
{
    std::vector<int> parts;
    // The negated test also catches not-a-number. With a range of 0 to 10, SetRange(-5, -2) moves
    // left to 0, then right from -2 to 0, and reports left before right.
    if (!(m_left >= m_minimum)) {
        m_left = m_minimum;
        parts.push_back(kRangeLeftPart);
        if (m_right < m_left) {
            m_right = m_left;
            parts.push_back(kRangeRightPart);
        }
    }
    // Mirror of the case above: 12 to 15 in a range of 0 to 10 ends as 10 to 10, reporting right
    // before left.
    if (!(m_right <= m_maximum)) {
        m_right = m_maximum;
        parts.push_back(kRangeRightPart);
        if (m_left > m_right) {
            m_left = m_right;
            parts.push_back(kRangeLeftPart);
        }
    }
    // A left end beyond the right one inside the range moves onto it without a report,
    // as painting would move it, so a slider that is never painted holds a valid range too.
    if (m_left > m_right)
        m_left = m_right;
    return parts;
}

bool RangeSliderModel::setPosition(double position)
{
    // A not-a-number position fails this test too and is refused.
    if (!(position >= m_minimum && position <= m_maximum))
        return false;
    m_position = position;
    return true;
}

void RangeSliderModel::snapPositionTo(int x, int clientWidth)
{
    // The inverse of the marker's scaling, over the full client width rather than the track: x =
    // 50 of 200 in a range of 0 to 10 gives 2.5.
    if (clientWidth > 0)
        m_position = m_minimum + (m_maximum - m_minimum) * x / clientWidth;
}

int RangeSliderModel::markerEndAt(double position, int clientWidth) const
{
    if (!(position >= m_minimum && position <= m_maximum))
        return 0;
    const double range = m_maximum - m_minimum;
    int end = range > 0 ? TruncateToInt(clientWidth * (position - m_minimum) / range) : 0;
    // 0 means no marker, so a position at the very start still gets column 1.
    if (end == 0)
        end = 1;
    // Keeps the marker inside the last column; for a client without width this gives -1, which the
    // return raises to 0.
    if (end >= clientWidth)
        end = clientWidth - 1;
    return std::max(0, end);
}

QRect RangeSliderModel::markerStrip(double oldPosition, const QSize& client) const
{
    const int oldEnd = markerEndAt(oldPosition, client.width());
    const int newEnd = markerEndAt(m_position, client.width());
    // One column wider on each side than the span between the old and new marker ends.
    return QRect(QPoint(std::min(oldEnd, newEnd) - 1, 0), QPoint(std::max(oldEnd, newEnd) + 1, client.height() - 1));
}

int RangeSliderModel::pixelOf(double value, int trackWidth) const
{
    const double range = m_maximum - m_minimum;
    if (trackWidth <= 0 || !(range > 0))
        return 0;
    // Adding 0.5 rounds to the nearest pixel: 2.52 of 0 to 10 on a track of 200 is 50.4, which
    // becomes 50.
    return TruncateToInt(trackWidth * (value - m_minimum) / range + 0.5);
}

RangeSliderLayout RangeSliderModel::layout(const QSize& client) const
{
    RangeSliderLayout layout;
    const int height = client.height();
    layout.arrowWidth = 3 * height / 4;
    // Negative when the client is narrower than both handles; pixelOf() then puts both ends at 0.
    layout.trackWidth = client.width() - 2 * layout.arrowWidth;
    layout.leftPx = pixelOf(m_left, layout.trackWidth);
    layout.rightPx = pixelOf(m_right, layout.trackWidth);
    layout.leftHandle = QRect(layout.leftPx, 0, layout.arrowWidth - 1, height - 1);
    // Shifted by a handle's width, so the handles lie side by side, not on top of each other, when
    // both ends share a pixel.
    layout.rightHandle = QRect(layout.rightPx + layout.arrowWidth, 0, layout.arrowWidth - 1, height - 1);
    layout.markerEnd = markerEndAt(m_position, client.width());
    return layout;
}

namespace {

// The span between the handles, over the full height.
QRect MiddleRect(const RangeSliderLayout& layout, int clientHeight)
{
    // When both ends share a pixel the right edge falls 2 short of the left one, which makes the
    // rectangle invalid.
    return QRect(QPoint(layout.leftHandle.right() + 2, 0), QPoint(layout.rightHandle.left() - 2, clientHeight - 1));
}

bool Hits(const QRect& rect, int x, int y)
{
    // QRect::contains() can read an inverted rectangle with its edges swapped, so validity is
    // tested first.
    return rect.isValid() && rect.contains(x, y);
}

} // namespace

std::optional<int> RangeSliderModel::partAt(const RangeSliderLayout& layout, int x, int y, int clientHeight) const
{
    if (Hits(layout.leftHandle, x, y))
        return kRangeLeftPart;
    if (Hits(layout.rightHandle, x, y))
        return kRangeRightPart;
    if (Hits(MiddleRect(layout, clientHeight), x, y))
        return kRangeWholePart;
    return std::nullopt;
}

int RangeSliderModel::dragOffset(const RangeSliderLayout& layout, int part, int x, int clientHeight) const
{
    const QRect rect = part == kRangeLeftPart ? layout.leftHandle
        : part == kRangeRightPart             ? layout.rightHandle
                                              : MiddleRect(layout, clientHeight);
    // The centre as the designed rectangles, whose right edge lies outside, give it.
    return x - (rect.left() + rect.right() + 1) / 2;
}

bool RangeSliderModel::IsOverSelection(const RangeSliderLayout& layout, int x)
{
    // The 1 added takes in the handle's last painted column, which its rectangle leaves out.
    return x >= layout.leftHandle.left() && x <= layout.rightHandle.right() + 1;
}

void RangeSliderModel::drag(int part, int x, const RangeSliderLayout& layout)
{
    const double range = m_maximum - m_minimum;
    if (layout.trackWidth <= 0 || !(range > 0))
        return;
    const int aw = layout.arrowWidth;
    const double scale = range / layout.trackWidth;
    if (part == kRangeLeftPart) {
        // x is the handle's centre, half a handle right of the left end's pixel. With a handle of
        // 15, a track of 200 and a range of 0 to 100, x = 57 gives (57 - 7) * 0.5 = 25.
        m_left = m_minimum + (x - aw / 2) * scale;
        if (m_left >= m_right)
            m_left = m_right;
        if (m_left <= m_minimum)
            m_left = m_minimum;
    } else if (part == kRangeRightPart) {
        // The right handle's centre lies one and a half handles past its pixel: in the same layout
        // x = 122 gives (122 - 22) * 0.5 = 50.
        m_right = m_minimum + (x - 3 * aw / 2) * scale;
        if (m_right <= m_left)
            m_right = m_left;
        if (m_right >= m_maximum)
            m_right = m_maximum;
    } else {
        double width = m_right - m_left;
        if (width < kNarrowestWidth)
            width = 0;
        // Both handles together shift the middle's centre by one handle's width.
        const double centre = m_minimum + (x - aw) * scale;
        m_left = centre - width / 2;
        m_right = centre + width / 2;
        // At a bound the selection stops but keeps its width: 30 wide around 10 would start at -5,
        // and becomes 0 to 30.
        if (m_left <= m_minimum) {
            m_left = m_minimum;
            m_right = m_minimum + width;
        }
        if (m_right >= m_maximum) {
            m_right = m_maximum;
            m_left = m_maximum - width;
        }
    }
}

std::optional<int> RangeSliderModel::arrowKey(bool toRight, bool shift, const RangeSliderLayout& layout)
{
    const double range = m_maximum - m_minimum;
    if (layout.trackWidth <= 0 || !(range > 0))
        return std::nullopt;
    const double step = range / layout.trackWidth;
    // Rounding to whole pixels first snaps an end dragged off the grid: with a step of 0.5, 10.2
    // is pixel 20, and a key to the right makes it 10.5.
    int leftPixel = TruncateToInt((m_left - m_minimum) / step + 0.5);
    int rightPixel = TruncateToInt((m_right - m_minimum) / step + 0.5);
    const int delta = toRight ? 1 : -1;
    rightPixel += delta;
    if (!shift)
        leftPixel += delta;
    // The right end never steps past the left one.
    if (leftPixel >= 0 && rightPixel <= layout.trackWidth && leftPixel <= rightPixel) {
        m_left = m_minimum + leftPixel * step;
        // The product can land a rounding error above the maximum, so right is capped, and then
        // left against right.
        m_right = std::min(m_maximum, m_minimum + rightPixel * step);
        m_left = std::min(m_left, m_right);
    }
    return shift ? kRangeRightPart : kRangeWholePart;
}
