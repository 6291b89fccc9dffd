/*
 * Checks the transform, the power spectrum and the sample callback built around band values. The
 * transform is compared with a sum worked out directly from the definition, and arrays prefilled
 * with a marker value show whether a refused call wrote anything. The callback tests feed PCM
 * buffers through OnSamples, then look at frameCount and at what takeBandValues hands out. Each
 * test, and each row of a format table, uses its own callback, so no state carries over between
 * formats.
 */
#include "media/CAudioSampleCallback.h"
#include "media/FFT.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

// Reference transform that takes n * n steps, simple enough to trust as the expected result. The
// angle repeats every n steps, so j * k is reduced modulo n first: for n = 8, j = 7 and k = 7, 49
// becomes 1, which keeps the argument small and the rounding error low.
std::vector<std::complex<double>> DirectDft(const std::vector<float>& re, const std::vector<float>& im)
{
    const std::size_t n = re.size();
    std::vector<std::complex<double>> out(n);
    for (std::size_t k = 0; k < n; ++k)
        for (std::size_t j = 0; j < n; ++j)
            out[k] += std::complex<double>(re[j], im[j])
                * std::polar(1.0, -2 * std::numbers::pi * double(j * k % n) / double(n));
    return out;
}

TEST(FFTTest, EqualsTheDirectTransform)
{
    for (const std::size_t n : {1u, 2u, 8u, 512u}) {
        for (const bool withImaginary : {false, true}) {
            SCOPED_TRACE(std::to_string(n) + (withImaginary ? " complex" : " real"));
            std::vector<float> re(n), im(n, 0.0f);
            for (std::size_t j = 0; j < n; ++j) {
                re[j] = static_cast<float>(std::sin(0.37 * double(j)) * 1000 + double(j % 7));
                if (withImaginary)
                    im[j] = static_cast<float>(std::cos(1.3 * double(j)) * 500);
            }
            std::vector<float> outRe(n), outIm(n);
            // A null imaginary input has to give the same result as the all-zero im that DirectDft
            // receives.
            FFT(n, re.data(), withImaginary ? im.data() : nullptr, outRe.data(), outIm.data());
            const auto expected = DirectDft(re, im);
            // The error allowed grows with the length, as the sums do: about 0.1 for n = 1 and
            // 51.2 for n = 512, for inputs of around 1000.
            const double tolerance = 1e-4 * 1000 * double(n) + 1e-3;
            for (std::size_t k = 0; k < n; ++k) {
                EXPECT_NEAR(outRe[k], expected[k].real(), tolerance) << k;
                EXPECT_NEAR(outIm[k], expected[k].imag(), tolerance) << k;
            }
        }
    }
}

TEST(FFTTest, LeavesTheOutputAloneForLengthsThatAreNoPowerOfTwoOrMissingVectors)
{
    // The outputs start at -7, so a single write by any of the refused calls shows up. The last
    // call passes a valid outIm with a null outRe, and even outIm has to stay as it was.
    std::vector<float> in{1, 2, 3, 4, 5, 6}, outRe(6, -7.0f), outIm(6, -7.0f);
    FFT(6, in.data(), nullptr, outRe.data(), outIm.data());
    FFT(0, in.data(), nullptr, outRe.data(), outIm.data());
    FFT(4, nullptr, nullptr, outRe.data(), outIm.data());
    FFT(4, in.data(), nullptr, nullptr, outIm.data());
    EXPECT_TRUE(std::all_of(outRe.begin(), outRe.end(), [](float v) { return v == -7.0f; }));
    EXPECT_TRUE(std::all_of(outIm.begin(), outIm.end(), [](float v) { return v == -7.0f; }));
}

TEST(FFTTest, PowerSpectrumSumsTheSquares)
{
    const std::vector<float> re{3, 0, -1}, im{4, 2, 0};
    std::vector<float> out(3, -1.0f);
    PowerSpectrum(2, re.data(), im.data(), out.data());
    // 3² + 4² = 25 and 0² + 2² = 4; the third entry keeps its -1 because the count is 2.
    EXPECT_EQ(out, (std::vector<float>{25, 4, -1}));
    PowerSpectrum(3, re.data(), nullptr, out.data());
    // With no imaginary part nothing is written: squaring the real part alone would have put 1
    // here.
    EXPECT_EQ(out[2], -1.0f);
}

// Interleaved 16-bit PCM of a sine (0 amplitude: silence).
std::vector<uint8_t> Tone16(int frames, int channels, int rate, double hz, double amplitude)
{
    std::vector<uint8_t> bytes(static_cast<std::size_t>(frames * channels * 2));
    for (int i = 0; i < frames; ++i) {
        // Every channel gets this same sample. An amplitude of 0.5 peaks near 16383, and anything
        // above 1 would leave the int16_t range.
        const auto sample = static_cast<int16_t>(amplitude * 32767 * std::sin(2 * std::numbers::pi * hz * i / rate));
        for (int c = 0; c < channels; ++c)
            std::memcpy(bytes.data() + (i * channels + c) * 2, &sample, 2);
    }
    return bytes;
}

TEST(AudioSampleCallbackTest, TransformLengthFollowsTheFormat)
{
    struct Row {
        int bits, channels, rate, bytesPerSecond;
        uint32_t frameCount;
    };
    // Bytes per second over rate gives the bytes of a frame: 176400 / 44100 = 4 for 16-bit stereo,
    // 1 for 8-bit mono.
    for (const Row& row :
         {Row{16, 2, 44100, 176400, 512}, Row{8, 1, 22050, 22050, 256}, Row{16, 2, 48000, 192000, 512}}) {
        SCOPED_TRACE(row.rate);
        CAudioSampleCallback callback;
        const std::vector<uint8_t> buffer(4096, 128);
        callback.OnSamples(buffer.data(), int(buffer.size()), row.bits, row.channels, row.rate, row.bytesPerSecond, 0,
                           0);
        EXPECT_EQ(callback.frameCount(), row.frameCount);
    }
}

TEST(AudioSampleCallbackTest, SilenceKeepsTheBandsAtTheFloorAndAToneLiftsThem)
{
    CAudioSampleCallback callback;
    CAudioSampleCallback::BandValues values{};
    const auto silence = Tone16(1024, 2, 44100, 1000, 0);
    callback.OnSamples(silence.data(), int(silence.size()), 16, 2, 44100, 176400, -9000, -9000);
    ASSERT_TRUE(callback.takeBandValues(values));
    EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](int32_t v) { return v == 11; }));
    // Taking the values uses them up, so a second take fails until another buffer or a reset.
    EXPECT_FALSE(callback.takeBandValues(values)) << "one take per buffer";

    const auto tone = Tone16(1024, 2, 44100, 1000, 0.5);
    callback.OnSamples(tone.data(), int(tone.size()), 16, 2, 44100, 176400, -600, -600);
    ASSERT_TRUE(callback.takeBandValues(values));
    // The two ranges are checked apart, since one maximum over the whole array would pass with
    // only one of them raised.
    EXPECT_GT(*std::max_element(values.begin(), values.begin() + 23), 11);
    EXPECT_GT(*std::max_element(values.begin() + 23, values.end()), 11);

    callback.Reset();
    // A reset also leaves values to take, and they are 0 rather than the floor of 11 that silence
    // gives.
    ASSERT_TRUE(callback.takeBandValues(values));
    EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](int32_t v) { return v == 0; }));
    EXPECT_EQ(callback.frameCount(), 0u);
}

TEST(AudioSampleCallbackTest, ShortBufferKeepsTheTransformLength)
{
    CAudioSampleCallback callback;
    const auto tone = Tone16(1024, 2, 44100, 1000, 0.5);
    callback.OnSamples(tone.data(), int(tone.size()), 16, 2, 44100, 176400, -600, -600);
    // 40 bytes are just 10 frames of 4 bytes, far fewer than the 512 the length stays at.
    callback.OnSamples(tone.data(), 40, 16, 2, 44100, 176400, -600, -600);
    EXPECT_EQ(callback.frameCount(), 512u);
}

TEST(AudioSampleCallbackTest, HostileFormatsAreIgnored)
{
    struct Row {
        const char* what;
        int bits, channels, rate, bytesPerSecond;
    };
    const std::vector<uint8_t> buffer(4096, 0x7f);
    // In the second row 100 / 44100 is 0 in integer division, so a frame would have no bytes.
    for (const Row& row : {Row{"rate 0", 16, 2, 0, 176400}, Row{"block align 0", 16, 2, 44100, 100},
                           Row{"fewer than 4 frames", 16, 2, 8, 32}, Row{"24 bits", 24, 2, 44100, 264600},
                           Row{"negative rate", 16, 2, -44100, 176400}}) {
        SCOPED_TRACE(row.what);
        CAudioSampleCallback callback;
        callback.OnSamples(buffer.data(), int(buffer.size()), row.bits, row.channels, row.rate, row.bytesPerSecond, 0,
                           0);
        // Three bytes don't fill even one 16-bit stereo frame; neither call may leave values to
        // take.
        callback.OnSamples(buffer.data(), 3, row.bits, row.channels, row.rate, row.bytesPerSecond, 0, 0);
        CAudioSampleCallback::BandValues values{};
        EXPECT_FALSE(callback.takeBandValues(values));
    }
    // Many channels read only the first two of each frame, within the buffer.
    CAudioSampleCallback callback;
    // A frame is 5644800 / 44100 = 128 bytes, 64 channels of 2 bytes, so the buffer holds 32 of
    // them.
    callback.OnSamples(buffer.data(), int(buffer.size()), 16, 64, 44100, 5644800, 0, 0);
    // 130 bytes make one whole frame and 2 bytes over.
    callback.OnSamples(buffer.data(), 130, 16, 64, 44100, 5644800, 0, 0);
    CAudioSampleCallback::BandValues values{};
    EXPECT_TRUE(callback.takeBandValues(values));
}

} // namespace
