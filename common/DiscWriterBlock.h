#pragma once

#include <cstddef>
#include <cstdint>

// One per run, reused for every copy and retry: the main program resets the job
// fields before each start of QvDiscWriter, discCount keeps counting across them.
inline constexpr char kDiscWriterBlockName[] = "QvPriBurnFileMappingObject";

struct DiscWriterBlock {
    uint8_t cancelRequest; // 1 asks the writer to cancel
    uint8_t succeeded; // 1 when the image or disc was written
    uint8_t failed; // 1 when the job failed
    uint8_t reserved3;
    int32_t percent; // progress of the current step, 0 to 100
    int32_t discCount; // discs written in this run, failed ones included until the parent subtracts them
    int32_t reserved12;
    int32_t erasing; // 1 while the medium is erased or prepared
    int32_t failureStage; // a DiscWriterFailureStage value
};

static_assert(offsetof(DiscWriterBlock, cancelRequest) == 0);
static_assert(offsetof(DiscWriterBlock, succeeded) == 1);
static_assert(offsetof(DiscWriterBlock, failed) == 2);
static_assert(offsetof(DiscWriterBlock, reserved3) == 3);
static_assert(offsetof(DiscWriterBlock, percent) == 4);
static_assert(offsetof(DiscWriterBlock, discCount) == 8);
static_assert(offsetof(DiscWriterBlock, reserved12) == 12);
static_assert(offsetof(DiscWriterBlock, erasing) == 16);
static_assert(offsetof(DiscWriterBlock, failureStage) == 20);
static_assert(sizeof(DiscWriterBlock) == 24, "ABI compatibility");

// Where a failed job failed. Zero also covers a failed medium check between erasing
// and writing, so only the failed flag tells success from failure.
enum DiscWriterFailureStage : int32_t {
    DiscWriterFailedNowhere = 0,
    DiscWriterFailedMakingImage = 3,
    DiscWriterFailedErasing = 4,
    DiscWriterFailedWriting = 5,
};
