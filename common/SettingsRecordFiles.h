#pragma once

#include "common/EncodingRecord.h"
#include "common/OptionsRecord.h"

#include <optional>
#include <string>

// The two settings files of the program folder. Each holds its record whole, byte for
// byte. Writers go through a temporary file in the same folder and rename it over the
// old one, so a failed write never truncates the file; a short write is a failure. A
// write that fails leaves errno saying why.

// Full paths of the files; programFolder ends in '/'.
std::string OptionsRecordPath(const std::string& programFolder);
std::string EncodingRecordPath(const std::string& programFolder);

// What reading "qvoptions.mps" found.
enum class OptionsFileRead {
    Missing, // no file to read (a first start): DefaultOptionsRecord
    Short, // shorter than the record: its bytes, zeros after them
    Whole,
    // A field out of its range (a torn write, a bad block, a hand edit): DefaultOptionsRecord,
    // the file left as it is. A power-off or a path read from such bytes is never acted on.
    Damaged,
};

// Reads up to the record's size from "qvoptions.mps" over a zero-filled record and checks
// every field that has a range.
OptionsFileRead ReadOptionsFile(OptionsRecord& record, const std::string& programFolder);
// True only when the whole record was read and is sound.
bool ReadOptionsBlock(OptionsRecord& record, const std::string& programFolder);

// The first field of the record that is out of its range ("workerCount"); none for a
// sound record. Flags hold 0 or 1, workerCount 1 to 5, the list's codes their tables, and
// each path ends within its 260 units.
std::optional<std::string> OptionsRecordFault(const OptionsRecord& record);

bool WriteOptionsBlock(const OptionsRecord& record, const std::string& programFolder);

// False, record untouched, when the file cannot be opened. Otherwise reads up to the
// record's size over it (a short file fills only its length) and gives true; callers
// zero-fill the record first.
bool ReadEncodingBlock(const std::string& path, EncodingRecord& record);

bool WriteEncodingBlock(const std::string& path, const EncodingRecord& record);
