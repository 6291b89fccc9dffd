/*
 * Converts between pixels, slider positions and seconds, giving 0 where a length or value cannot
 * be used.
 */
#include "designer/media/TimeSliderScale.h"

#include <cmath>

namespace {

bool IsLength(double duration)
{
    return std::isfinite(duration) && duration > 0;
}

} // namespace

int TimeSliderThumbLeft(int trackWidth, double position)
{
    if (trackWidth <= 0 || !std::isfinite(position) || position <= 0)
        return 0;
    const double left = trackWidth * position / kTimeSliderRange;
    // On a 200 pixel track position 2500 gives 50 and 10000 gives 200, while 10001 falls back to
    // 0.
    return left > trackWidth ? 0 : static_cast<int>(left);
}

double TimeSliderPositionOfThumb(int left, int trackWidth)
{
    if (trackWidth <= 0 || left <= 0)
        return 0;
    return static_cast<double>(left) / trackWidth * kTimeSliderMaximum;
}

double TimeSliderPositionOfTime(double seconds, double duration)
{
    return IsLength(duration) && std::isfinite(seconds) ? kTimeSliderRange * seconds / duration : 0;
}

double TimeOfTimeSliderPosition(double position, double duration)
{
    return IsLength(duration) && std::isfinite(position) ? position * duration / kTimeSliderRange : 0;
}

bool StartTimeMoved(double stored, double chosen)
{
    // A move of 0.9 seconds truncates to 0 and does not count; 1.0 does.
    return std::trunc(std::fabs(stored - chosen)) != 0;
}
