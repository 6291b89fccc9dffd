#pragma once

#include "common/EncodingRecord.h"

#include <cstdint>

// An encoding record as the main program keeps it for a DVD of the TV system: 720 wide at
// the system's height and frame rate, variable rate at the DVD defaults, a GOP of 15 with two
// B-frames, 4:3, AC-3 stereo at 192 kbit/s. A test changes only the fields it is about.
EncodingRecord DvdEncodingRecord(std::int32_t tvSystem);
