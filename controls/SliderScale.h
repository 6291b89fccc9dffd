#pragma once

// The arithmetic of the skinned slider: values from minimum to maximum spread over the
// width less its left and right margins. With an empty range or no width between the
// margins every value lies at the left margin and every pixel reads the minimum.
class SliderScale {
public:
    SliderScale(int minimum, int maximum, int width, int leftMargin, int rightMargin);

    int pixel(int value) const;
    int value(int x) const;
    // A pointer's x kept between the margins.
    int clampX(int x) const;

private:
    // The range and the usable span, or 0 when either is empty.
    double range() const;
    double span() const;

    int m_minimum;
    int m_maximum;
    int m_width;
    int m_leftMargin;
    int m_rightMargin;
};
