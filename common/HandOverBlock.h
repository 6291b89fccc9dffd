#pragma once

#include <cstddef>
#include <cstdint>

// Created by a second start of QvDiscoria that has files to open, and polled every second
// by the running one: one record per path, then one empty record whose taken byte the
// running instance sets once it took the paths.
inline constexpr char kHandOverBlockName[] = "2009_QvDiscoria_V4.0_At_Startup";

// The most paths one start hands over; the block holds one record more.
inline constexpr std::size_t kMaxHandOverPaths = 1000;

struct HandOverRecord {
    char16_t path[260]; // full path, UTF-16LE, ended by a zero unit; empty ends the list
    uint8_t taken; // 1 in the empty record when the running instance took the paths
    uint8_t reserved521;
};

static_assert(offsetof(HandOverRecord, path) == 0);
static_assert(offsetof(HandOverRecord, taken) == 520);
static_assert(offsetof(HandOverRecord, reserved521) == 521);
static_assert(sizeof(HandOverRecord) == 522, "ABI compatibility");
