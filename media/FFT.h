#pragma once

#include <cstddef>

// Forward discrete Fourier transform of n complex values, unscaled:
// X[k] = sum over j of x[j] e^(-2 pi i j k / n). Nothing happens unless realIn, realOut and
// imagOut are given and n is a power of two; a missing imagIn counts as zeros.
void FFT(std::size_t n, const float* realIn, const float* imagIn, float* realOut, float* imagOut);

// out[i] = re[i]^2 + im[i]^2 for i < count; nothing when a vector is missing.
void PowerSpectrum(std::size_t count, const float* re, const float* im, float* out);
