#pragma once

#include <QColor>

#include <cstdlib>

// The two TV systems a page renders for, as the tests of whole menus run them.
struct TvSystemCase {
    bool pal;
    const char* name;
    int height;
    double frameRate;
};
constexpr TvSystemCase kPal{true, "pal", 576, 25};
constexpr TvSystemCase kNtsc{false, "ntsc", 480, 29.97};

// Within the error of a round trip through the encoders and JPEG.
inline bool NearColour(QColor actual, QColor expected, int tolerance = 45)
{
    return std::abs(actual.red() - expected.red()) <= tolerance
        && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance;
}
