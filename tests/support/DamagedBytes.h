#pragma once

#include <cstddef>
#include <string>

// What a settings file holds after a bad block, a torn write or a stray program: the same
// bytes every run, so a failing row can be read again.
std::string WithJunkSector(std::string bytes, std::size_t offset);
std::string RandomBytes(std::size_t count, unsigned seed);
