#pragma once

#include "common/EncodingRecord.h"
#include "common/OptionsRecord.h"

#include <string>

// The two settings files of the program folder. Each holds its record whole, byte for
// byte. Writers go through a temporary file in the same folder and rename it over the
// old one, so a failed write never truncates the file; a short write is a failure. A
// write that fails leaves errno saying why.

// Full paths of the files; programFolder ends in '/'.
std::string OptionsRecordPath(const std::string& programFolder);
std::string EncodingRecordPath(const std::string& programFolder);

// Zero-fills the record, then reads up to its size from "qvoptions.mps". True only when
// the whole record was read: a short file leaves its bytes and zeros after them. A file
// that cannot be opened (first start) gives DefaultOptionsRecord and false. Path fields
// that do not end within their 260 units are forced to end.
bool ReadOptionsBlock(OptionsRecord& record, const std::string& programFolder);

bool WriteOptionsBlock(const OptionsRecord& record, const std::string& programFolder);

// False, record untouched, when the file cannot be opened. Otherwise reads up to the
// record's size over it (a short file fills only its length) and gives true; callers
// zero-fill the record first.
bool ReadEncodingBlock(const std::string& path, EncodingRecord& record);

bool WriteEncodingBlock(const std::string& path, const EncodingRecord& record);
