#pragma once

#include <cstddef>
#include <cstdint>

// One per run: created zero-filled by the main program, written by QvAuthoring.
inline constexpr char kAuthoringBlockName[] = "QvAuthoringFileMappingObject";

struct AuthoringBlock {
    uint8_t stopOrFailed; // main program: 1 to cancel; worker: 1 on failure, 0 on success
    uint8_t succeeded; // 1 when the DVD-Video folder was built
    uint8_t reserved2[2];
    int32_t progress; // build progress in percent
    uint8_t reserved8[8];
};

static_assert(offsetof(AuthoringBlock, stopOrFailed) == 0);
static_assert(offsetof(AuthoringBlock, succeeded) == 1);
static_assert(offsetof(AuthoringBlock, reserved2) == 2);
static_assert(offsetof(AuthoringBlock, progress) == 4);
static_assert(offsetof(AuthoringBlock, reserved8) == 8);
static_assert(sizeof(AuthoringBlock) == 16, "ABI compatibility");
