/*
 * Splits interleaved PCM into two float channels, takes the power spectrum of each and turns
 * chosen bins and the channel levels into integer band values. OnSamples drives it all: sizeFor
 * once, then fillChannels, and for each channel a transform followed by a run of follow. Both
 * channels share m_power, so the bands of one must be finished before the other is transformed.
 * Finished bands feed the next buffer's follow and are copied out for takeBandValues. The public
 * methods hold the mutex while they touch this state.
 */
#include "media/CAudioSampleCallback.h"

#include "media/FFT.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr int kHalfBandCount = 23;
constexpr uint32_t kBandHz[kHalfBandCount] = {30,   60,   100,  160,  240,  300,  350,  400,  440,   500,   600,  800,
                                              1000, 1500, 2000, 2600, 3000, 4000, 6000, 8000, 10000, 14000, 16000};
constexpr int32_t kFloorValue = 11;

// A conversion whose value does not fit 64 bits (the logarithm of no power among them)
// gives 0; of the rest only the low 32 bits count.
int32_t Truncate(double value)
{
    // Casting a double outside the 64-bit range is undefined in C++, so the test has to come
    // before the cast.
    if (!std::isfinite(value) || value >= 9.2e18 || value <= -9.2e18)
        return 0;
    return static_cast<int32_t>(static_cast<int64_t>(value));
}

uint32_t PowerOfTwoAtLeast(uint32_t value)
{
    uint32_t power = 1;
    // The second test stops at 2^31: one more shift would give 0 and the loop would never end.
    while (power < value && power < (1u << 31))
        power <<= 1;
    return power;
}

// The level's weight: full scale gives 40, -60 dBFS gives -20.
int32_t Weight(int level)
{
    return (1000 - Truncate(-0.1 * level)) / 10 - 60;
}

} // namespace

bool CAudioSampleCallback::sizeFor(int bitsPerSample, int sampleRate, int bytesPerSecond)
{
    if (sampleRate <= 0 || bytesPerSecond <= 0 || (bitsPerSample != 8 && bitsPerSample != 16))
        return false;
    const uint32_t blockAlign = static_cast<uint32_t>(bytesPerSecond / sampleRate);
    if (blockAlign == 0)
        return false;
    const uint32_t chunk = PowerOfTwoAtLeast(static_cast<uint32_t>(Truncate(0.02 * bytesPerSecond)));
    // At 44100 Hz, 16-bit stereo, 176400 bytes per second give 3528 bytes for 20 ms, rounded up to
    // 4096; at 4 bytes per frame that is 1024 frames, halved to 512.
    const uint32_t frameCount = chunk / blockAlign / 2;
    // OnSamples takes a remainder by a quarter of this count, which must not be 0.
    if (frameCount < 4)
        return false;
    // Members change only after every check has passed, so a refused format leaves the vectors
    // empty and the next buffer tries again.
    m_frameCount = frameCount;
    for (auto* vector : {&m_firstChannel, &m_secondChannel, &m_fftRe, &m_fftIm, &m_power})
        vector->assign(frameCount, 0.0f);
    return true;
}

void CAudioSampleCallback::fillChannels(const uint8_t* samples, int byteCount, int bitsPerSample, int channels)
{
    // A short buffer leaves zeros after its frames: the transform length never shrinks.
    std::fill(m_firstChannel.begin(), m_firstChannel.end(), 0.0f);
    std::fill(m_secondChannel.begin(), m_secondChannel.end(), 0.0f);
    if (bitsPerSample != 8 && bitsPerSample != 16)
        return;
    const uint32_t bytes = byteCount > 0 ? static_cast<uint32_t>(byteCount) : 0;
    const bool stereo = channels >= 2;
    const uint32_t stride = static_cast<uint32_t>(std::max(channels, 1));
    if (bitsPerSample == 8) {
        // Frames past the transform length are dropped.
        const uint32_t frames = std::min(bytes / stride, m_frameCount);
        for (uint32_t i = 0; i < frames; ++i) {
            m_firstChannel[i] = (samples[i * stride] - 128) * 64.0f;
            m_secondChannel[i] = stereo ? (samples[i * stride + 1] - 128) * 64.0f : m_firstChannel[i];
        }
        return;
    }
    const uint32_t frames = std::min(bytes / (2 * stride), m_frameCount);
    for (uint32_t i = 0; i < frames; ++i) {
        int16_t first = 0;
        // Copied bytewise because the buffer need not be aligned for 16-bit reads.
        std::memcpy(&first, samples + 2 * i * stride, 2);
        int16_t second = first;
        if (stereo)
            std::memcpy(&second, samples + 2 * i * stride + 2, 2);
        m_firstChannel[i] = first;
        m_secondChannel[i] = second;
    }
}

void CAudioSampleCallback::transform(const std::vector<float>& channel)
{
    FFT(m_frameCount, channel.data(), nullptr, m_fftRe.data(), m_fftIm.data());
    PowerSpectrum(m_frameCount / 2, m_fftRe.data(), m_fftIm.data(), m_power.data());
}

// Limits the new reading by the previous band value, scaled by the level change. With previous 50
// and change 500, a rising level gives the lower of the decibels and 47, a falling one the higher
// of the decibels and 52.
int32_t CAudioSampleCallback::follow(int32_t previous, uint32_t bin, double fullScaleInverse, bool rising,
                                     int change) const
{
    // Bins at or above N / 2 were not computed: they read no power.
    const double power = bin < m_frameCount / 2 ? m_power[bin] : 0.0;
    const int32_t decibels = Truncate(20 * std::log10(power * fullScaleInverse));
    if (rising)
        return decibels < previous ? decibels : Truncate((1 - 0.0001 * change) * previous);
    return decibels > previous ? decibels : Truncate((1 + 0.0001 * change) * previous);
}

void CAudioSampleCallback::OnSamples(const uint8_t* samples, int byteCount, int bitsPerSample, int channels,
                                     int sampleRate, int bytesPerSecond, int level1, int level2)
{
    if (!samples || byteCount <= 0)
        return;
    const std::lock_guard lock(m_mutex);
    // An empty vector marks the transform as unsized. Once sized, later buffers keep that length
    // whatever their format, until Reset.
    if (m_firstChannel.empty() && !sizeFor(bitsPerSample, sampleRate, bytesPerSecond))
        return;
    fillChannels(samples, byteCount, bitsPerSample, channels);

    const uint32_t n = m_frameCount;
    const uint32_t rate = static_cast<uint32_t>(std::max(sampleRate, 1));
    const double fullScaleInverse = 1.0 / (bitsPerSample == 8 ? 16129.0 : 1073676289.0);
    // Change and direction are measured against the last buffer's levels, so they come before the
    // two assignments below.
    const int change1 = std::abs(m_levels[0] - level1);
    const int change2 = std::abs(m_levels[1] - level2);
    const bool rising1 = m_levels[0] < level1;
    const bool rising2 = m_levels[1] < level2;
    m_levels[0] = level1;
    m_levels[1] = level2;
    const int32_t weight1 = Weight(level1);
    const int32_t weight2 = Weight(level2);
    const int32_t pull1 = Truncate(-2.5 * weight1);
    const int32_t pull2 = Truncate(-2.5 * weight2);

    transform(m_secondChannel);
    for (int i = 0; i < kHalfBandCount; ++i) {
        // The remainder folds high bands into the lowest quarter: with 512 frames at 44100 Hz,
        // 16000 Hz is bin 185, which becomes 57.
        const uint32_t bin = static_cast<uint32_t>(uint64_t{kBandHz[i]} * n / rate) % (n / 4);
        const int32_t value = follow(m_bandValues[i], bin, fullScaleInverse, rising1, change1);
        const int32_t offset = i <= 10 ? 20 - i : i - 10;
        // The remainder keeps its sign: for band 0 at full scale, -47 gives -7, and -7 + 100 - 20
        // = 73.
        m_bandValues[i] = std::max(value % 20 - pull1 - offset, kFloorValue);
    }
    transform(m_firstChannel);
    for (int i = kHalfBandCount; i < kBandCount; ++i) {
        const uint32_t bin = static_cast<uint32_t>(uint64_t{kBandHz[i - kHalfBandCount]} * n / rate);
        const int32_t value = follow(m_bandValues[i], bin, fullScaleInverse, rising2, change2);
        // The last band follows the level alone, 120 at full scale. For band 33 at full scale, a
        // value of -47 gives -2 + 100 + 3 - 20 = 81.
        const int32_t band = i == kBandCount - 1 ? 3 * weight2 : value % 15 - pull2 + (i <= 32 ? 5 : i % 15) - 20;
        m_bandValues[i] = std::max(band, kFloorValue);
    }

    m_published = m_bandValues;
    m_fresh = true;
}

void CAudioSampleCallback::Reset()
{
    const std::lock_guard lock(m_mutex);
    for (auto* vector : {&m_firstChannel, &m_secondChannel, &m_fftRe, &m_fftIm, &m_power})
        vector->clear();
    m_frameCount = 0;
    m_bandValues.fill(0);
    m_levels[0] = m_levels[1] = 0;
    m_published.fill(0);
    // Marks the zeros as new, so the next take reports them.
    m_fresh = true;
}

bool CAudioSampleCallback::takeBandValues(BandValues& values)
{
    // Copies the values even when they are not new; several buffers between two takes yield only
    // the last.
    const std::lock_guard lock(m_mutex);
    values = m_published;
    const bool fresh = m_fresh;
    m_fresh = false;
    return fresh;
}

uint32_t CAudioSampleCallback::frameCount()
{
    const std::lock_guard lock(m_mutex);
    return m_frameCount;
}
