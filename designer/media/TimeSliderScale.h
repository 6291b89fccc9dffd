#pragma once

// The time slider's arithmetic. Its range is fixed at 0 to 10000, so a position is the
// ten-thousandths of the media's length; a zero or unknown length never divides.

inline constexpr double kTimeSliderMinimum = 0.0;
inline constexpr double kTimeSliderMaximum = 10000.0;
inline constexpr double kTimeSliderRange = kTimeSliderMaximum - kTimeSliderMinimum;

// The thumb's left edge for a position on a track trackWidth pixels wide; a position
// beyond the track puts the thumb at 0.
int TimeSliderThumbLeft(int trackWidth, double position);

// The position of a thumb whose left edge the user put at left; 0 on a track of no width.
double TimeSliderPositionOfThumb(int left, int trackWidth);

// The position that shows seconds of media lasting duration seconds; 0 without a length.
double TimeSliderPositionOfTime(double seconds, double duration);

// The seconds a position stands for; 0 without a length.
double TimeOfTimeSliderPosition(double position, double duration);

// Whether a new start time differs from the stored one by a second or more (a smaller
// move keeps the stored time and its picture).
bool StartTimeMoved(double stored, double chosen);
