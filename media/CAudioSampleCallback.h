#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

// Turns each PCM buffer of the preview's sound into the 46 values of the spectrum meter:
// bands 0-22 from the second channel's spectrum, 23-45 from the first's, each pulled by
// the two channel levels. Runs on the audio thread; the values cross to the window under a
// mutex and the window's timer takes them.
class CAudioSampleCallback {
public:
    static constexpr int kBandCount = 46;
    using BandValues = std::array<int32_t, kBandCount>;

    // levels: the two channels' levels in hundredths of dBFS (0 full scale, negative below).
    // Buffers whose format gives no transform length (rate or block align 0, fewer than 4
    // frames per transform) are ignored.
    void OnSamples(const uint8_t* samples, int byteCount, int bitsPerSample, int channels, int sampleRate,
                   int bytesPerSecond, int level1, int level2);
    // Starts afresh: the next buffer sizes the transform again; the values read 0.
    void Reset();

    // The values of the last buffer; true once per buffer handled since the last take.
    bool takeBandValues(BandValues& values);

    uint32_t frameCount();

private:
    bool sizeFor(int bitsPerSample, int sampleRate, int bytesPerSecond);
    void fillChannels(const uint8_t* samples, int byteCount, int bitsPerSample, int channels);
    void transform(const std::vector<float>& channel);
    // New value of band i from the power at the frequency's bin.
    int32_t follow(int32_t previous, uint32_t bin, double fullScaleInverse, bool rising, int change) const;

    std::vector<float> m_firstChannel;
    std::vector<float> m_secondChannel;
    std::vector<float> m_fftRe;
    std::vector<float> m_fftIm;
    std::vector<float> m_power;
    uint32_t m_frameCount = 0; // N
    BandValues m_bandValues{};
    int m_levels[2] = {0, 0};

    std::mutex m_mutex; // the audio thread analyses, the window takes and resets
    BandValues m_published{};
    bool m_fresh = false;
};
