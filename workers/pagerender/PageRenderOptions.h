#pragma once

#include "common/EncodingRecord.h"
#include "menuproject/renderproject/PageSize.h"

#include <cstdint>
#include <string>

// What the renderer takes from the encoding record: the record itself, the frame rate
// of the pages, and the page height of the TV system.
struct PageRenderOptions {
    EncodingRecord encoding{};
    double frameRate = 29.97;
    int pageHeight = kNtscPageHeight; // kPalPageHeight for PAL
    bool palScaling = false; // PAL: vertical positions and heights are stretched by 1.2
};

// The frame rate of a frame-rate code; a code without a rate of its own (50 frames per
// second among them) leaves `current`.
double PageFrameRate(std::int32_t frameRateCode, double current);

// Zero-fills the record and reads "qveoptions.dat" of the program folder into it, then
// sets the frame rate. False when the file is missing or cannot be read; the frame rate
// is then left as it was.
bool LoadPageRenderOptions(const std::string& programFolder, PageRenderOptions& options);

// Page height and PAL stretch by the record's TV system.
void ApplyTvSystem(PageRenderOptions& options);
