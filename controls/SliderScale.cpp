/*
 * Converts between slider values and pixels by linear interpolation in double, then cuts to int. A
 * round trip can therefore lose a step: with values 0 to 100 over a span of 50, value 33 lies 16
 * pixels in, which reads back as 32.
 */
#include "controls/SliderScale.h"

#include "controls/TruncateToInt.h"

#include <algorithm>
#include <cmath>

SliderScale::SliderScale(int minimum, int maximum, int width, int leftMargin, int rightMargin)
    : m_minimum(minimum)
    , m_maximum(maximum)
    , m_width(width)
    , m_leftMargin(leftMargin)
    , m_rightMargin(rightMargin)
{
}

double SliderScale::range() const
{
    // Subtracted in double because the difference can exceed int; a reversed range counts as 0.
    return std::max(0.0, static_cast<double>(m_maximum) - m_minimum);
}

double SliderScale::span() const
{
    return std::max(0.0, static_cast<double>(m_width) - m_rightMargin - m_leftMargin);
}

int SliderScale::pixel(int value) const
{
    if (range() == 0 || span() == 0)
        return m_leftMargin;
    return TruncateToInt(m_leftMargin + std::trunc((value - static_cast<double>(m_minimum)) / range() * span()));
}

int SliderScale::value(int x) const
{
    if (range() == 0 || span() == 0)
        return m_minimum;
    return TruncateToInt((x - static_cast<double>(m_leftMargin)) / span() * range() + m_minimum);
}

int SliderScale::clampX(int x) const
{
    return std::max(m_leftMargin, std::min(x, m_width - m_rightMargin));
}
