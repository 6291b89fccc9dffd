#pragma once

#include "common/EncodingRecord.h"
#include "mainprogram/run/RunStart.h"

#include <cstdint>
#include <stop_token>

// The sizes of the files a run will write, as Start weighs them against the largest file the
// disk that takes them holds. The size meter reads the record's peak; these count what the
// workers really write.

// Bytes a conversion of seconds writes at the rates the worker codes the record at: a variable
// rate at its mean, with a margin for a title whose content pushes the mean up, but never past
// the peak the worker keeps to.
uint64_t ConvertedBytes(const EncodingRecord& encoding, int64_t seconds);

// Bytes of an image of the run: the titles that go onto the disc as they are at their files'
// size, the others and the menu pages at what the worker makes of them. Each title's source may
// be probed; a stop ends the count early, short.
uint64_t ImageBytes(const RunStartRequest& request, const EncodingRecord& encoding, const std::stop_token& stop);

// Which titles a folder takes: all of them (the folder of a run that writes one file per title),
// or those that convert (the temp folder, where a disc's titles are converted).
enum class TitlesCounted { All, Converted };

// Bytes of the largest title file a folder takes: a title that goes there as it is at its own
// size, the others at what the worker makes of them.
uint64_t LargestTitleFileBytes(const RunStartRequest& request, const EncodingRecord& encoding,
                               const std::stop_token& stop, TitlesCounted counted = TitlesCounted::All);
