/*
 * Keeps a level and a slower peak for each meter band. setValues() sets levels and lifts peaks,
 * and decay() lets both sink a step per call. A valid new layout starts all bands afresh.
 */
#include "controls/MeterBands.h"

#include <algorithm>

void MeterBands::setLayout(int bandCount, int steps)
{
    if (bandCount <= 0 || steps <= 0)
        return;
    m_bandCount = bandCount;
    m_steps = steps;
    reset();
}

void MeterBands::reset()
{
    m_bands.assign(static_cast<std::size_t>(m_bandCount), MeterBand{0, 0, m_holdTicks});
}

bool MeterBands::setValues(const int* values, int start, int count)
{
    if (start < 0 || !values)
        return false;
    // values is indexed by band, not from start: start 2 and count 3 read values[2] to values[4]
    // if there are that many bands.
    for (int j = start; j < start + count && j < m_bandCount; ++j) {
        const int value = std::max(std::min(values[j], m_maxValue), 0);
        MeterBand& band = m_bands[static_cast<std::size_t>(j)];
        band.level = value;
        if (band.peak < value) {
            band.peak = value;
            band.hold = m_holdTicks;
        }
    }
    return true;
}

bool MeterBands::decay()
{
    const int step = m_steps > 1 ? m_maxValue / m_steps : m_maxValue * 10 / 100;
    bool moved = false;
    for (MeterBand& band : m_bands) {
        // Tested before the hold is counted down, so a peak starts to fall in the call after its
        // hold reaches 0.
        if (band.hold == 0 && band.peak > kRestValue) {
            band.peak = std::max(band.peak - kPeakFall, kRestValue);
            moved = true;
        }
        if (band.level > kRestValue) {
            if (band.hold > 0)
                --band.hold;
            band.level = std::max(band.level - step, 0);
            moved = true;
        }
    }
    return moved;
}
