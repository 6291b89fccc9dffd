#pragma once

#include <cstdint>

struct EncodingRecord;

// The item data of a target format entry: tvSystem in the high 16 bits, videoType below.
int32_t TargetItemData(int32_t videoType, int32_t tvSystem);

// What choosing a target sets: videoType and tvSystem, with that type's frame size,
// frame rate and bitrates (PAL for every tvSystem but NTSC); other fields keep theirs.
void ApplyTargetDefaults(EncodingRecord& record, int32_t itemData);

// The targets that write discs or images: DVD and the two AVI kinds.
bool IsDiscTarget(int32_t videoType);
// DVD, or the AVI pair: a change within a family keeps the target list.
bool IsSameTargetFamily(int32_t videoType, int32_t otherVideoType);
