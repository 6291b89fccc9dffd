#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What a settings file holds after a bad block, a torn write or a stray program: the same
// bytes every run, so a failing row can be read again.
std::string WithJunkSector(std::string bytes, std::size_t offset);
std::string RandomBytes(std::size_t count, unsigned seed);

// A sound 1-bit .bmp of width x height black pixels: what a skin maker may leave of a
// picture far larger than its place.
std::string OneBitBitmap(std::uint32_t width, std::uint32_t height);
