#pragma once

// The volume slider runs 0 to 10000; the player's volume is the slider's position less 10000.
inline constexpr int kVolumeSliderMaximum = 10000;
inline constexpr int kVolumeStep = 500;

// The slider's position after a volume up or down command.
constexpr int VolumeStep(int sliderPosition, bool up)
{
    const int position = sliderPosition + (up ? kVolumeStep : -kVolumeStep);
    return position > kVolumeSliderMaximum ? kVolumeSliderMaximum : position < 0 ? 0 : position;
}

constexpr int PlayerVolumeOfSlider(int sliderPosition)
{
    return sliderPosition - kVolumeSliderMaximum;
}
