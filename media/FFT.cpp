/*
 * Computes a forward transform in place on the output arrays. The input is first copied there in
 * bit-reversed order, then passes over blocks of 2, 4, 8 and so on up to n merge neighbouring
 * half-size transforms. Because of that scattered copy, the outputs must not overlap the inputs.
 */
#include "media/FFT.h"

#include <cmath>
#include <numbers>

namespace {

bool IsPowerOfTwo(std::size_t n)
{
    // A power of two has one bit set, which n - 1 clears: 8 & 7 is 0, but 6 & 5 is 4.
    return n != 0 && (n & (n - 1)) == 0;
}

std::size_t ReverseBits(std::size_t index, unsigned bitCount)
{
    // The lowest bit of index moves out first and ends up highest: 3 in three bits, 011, becomes
    // 110, which is 6.
    std::size_t reversed = 0;
    for (unsigned bit = 0; bit < bitCount; ++bit) {
        reversed = (reversed << 1) | (index & 1);
        index >>= 1;
    }
    return reversed;
}

} // namespace

void FFT(std::size_t n, const float* realIn, const float* imagIn, float* realOut, float* imagOut)
{
    if (!realIn || !realOut || !imagOut || !IsPowerOfTwo(n))
        return;
    // Ends as log2 n. For n = 1 it is 0, no pass runs and the output is a copy of the input.
    unsigned bitCount = 0;
    while ((std::size_t{1} << bitCount) < n)
        ++bitCount;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t to = ReverseBits(i, bitCount);
        realOut[to] = realIn[i];
        imagOut[to] = imagIn ? imagIn[i] : 0.0f;
    }
    // Radix 2, decimation in time; the twiddles come from the three-term recurrence.
    for (std::size_t block = 2; block <= n; block <<= 1) {
        const double delta = 2 * std::numbers::pi / static_cast<double>(block);
        // Seeded two steps before j = 0, so that step j gives e^(-i j delta).
        const double cos2 = std::cos(2 * delta);
        const double cos1Start = std::cos(delta);
        const double sin2 = std::sin(2 * delta);
        const double sin1Start = std::sin(delta);
        const double factor = 2 * cos1Start;
        const std::size_t half = block / 2;
        for (std::size_t start = 0; start < n; start += block) {
            // Each block restarts from the seeds, so rounding errors build up over half a block at
            // most. At j = 0 the recurrence gives 2 cos² d - cos 2d = 1 and 2 cos d sin d - sin 2d
            // = 0, with d for delta.
            double cosPrevious = cos2;
            double cosCurrent = cos1Start;
            double sinPrevious = sin2;
            double sinCurrent = sin1Start;
            for (std::size_t j = 0; j < half; ++j) {
                const double cosNext = factor * cosCurrent - cosPrevious;
                const double sinNext = factor * sinCurrent - sinPrevious;
                cosPrevious = cosCurrent;
                cosCurrent = cosNext;
                sinPrevious = sinCurrent;
                sinCurrent = sinNext;
                const std::size_t a = start + j;
                const std::size_t b = a + half;
                const double tRe = cosNext * realOut[b] - sinNext * imagOut[b];
                const double tIm = cosNext * imagOut[b] + sinNext * realOut[b];
                // The b half is written first because both halves need the old value at a.
                realOut[b] = static_cast<float>(realOut[a] - tRe);
                imagOut[b] = static_cast<float>(imagOut[a] - tIm);
                realOut[a] = static_cast<float>(realOut[a] + tRe);
                imagOut[a] = static_cast<float>(imagOut[a] + tIm);
            }
        }
    }
}

void PowerSpectrum(std::size_t count, const float* re, const float* im, float* out)
{
    if (!re || !im || !out)
        return;
    for (std::size_t i = 0; i < count; ++i)
        out[i] = re[i] * re[i] + im[i] * im[i];
}
