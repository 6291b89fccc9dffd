#pragma once

#include <vector>

// One bar of the spectrum meter: its level, its held peak and the ticks the peak still holds.
struct MeterBand {
    int level = 0;
    int peak = 0;
    int hold = 0;
};

// The bars of the spectrum meter and how they fall: a level falls a step per tick down to
// 10; a new peak holds for holdTicks ticks counted while its level is above 10, then falls
// 3 per tick down to 10.
class MeterBands {
public:
    static constexpr int kRestValue = 10;
    static constexpr int kPeakFall = 3;

    MeterBands() { reset(); }

    // Both above 0: the count of bars and the decay steps from full scale to 0; resets.
    void setLayout(int bandCount, int steps);
    void reset();
    // Values from bar `start` on, clamped to 0..maxValue(); false for a negative start or no values.
    bool setValues(const int* values, int start, int count);
    // One tick of the fall; false when no bar moved.
    bool decay();

    int bandCount() const { return m_bandCount; }
    int maxValue() const { return m_maxValue; }
    const std::vector<MeterBand>& bands() const { return m_bands; }

private:
    int m_maxValue = 100;
    int m_bandCount = 8;
    int m_steps = 8;
    int m_holdTicks = 15;
    std::vector<MeterBand> m_bands;
};
