#pragma once

#include "common/EncodingRecord.h"

#include <array>
#include <cstdint>

// An entry of the main window's format list: its text and its item data (TargetItemData).
struct TargetFormat {
    const char* text;
    std::int32_t itemData;
};

const std::array<TargetFormat, 14>& TargetFormats();

// The entry whose item data the record's TV system and video type (low 16 bits of each)
// make; -1 when none does.
int FindTargetFormat(const EncodingRecord& record);
