#pragma once

#include "common/LogFont.h"
#include "common/MediaRecord.h"
#include "mainprogram/titles/TitleId.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// How a title's last conversion ended short of converted; its row says so until the next run.
enum class ConversionEnd : uint8_t { None, Failed, Stopped };

// One image of a still-image title.
struct StillImagePair {
    std::string sourcePath;
    std::string thumbnailPath; // a JPEG in the temp folder
};

// The record behind one row of the source list: one title with its private media facts,
// its output file, its still images and music, crop and subtitle settings and its
// conversion state. Made by the source loading; the list owns it.
struct SourceItem {
    uint8_t converting = 0; // a conversion worker runs for it
    uint8_t converted = 0; // its conversion has ended
    double percent = 0.0; // conversion progress, 0 to 100
    ConversionEnd conversionEnd = ConversionEnd::None;
    uint8_t isTitleRow = 1;
    std::unique_ptr<MediaRecord> media;
    std::string outputPath; // the temp folder, the title id and ".mpg"
    std::vector<StillImagePair> images; // still-image title only
    std::optional<std::string> musicPath; // still-image title only
    int32_t stillDurationSeconds = 0; // still-image title only

    uint8_t cropOn = 0;
    uint8_t cropAutoStop = 0; // "Automatically stop the graph when needed"
    int32_t cropMode = 0; // 0 Normal, 1 Outline, 2 Auto
    int32_t cropLeft = 0; // crop rectangle in source pixels
    int32_t cropRight = 0;
    int32_t cropTop = 0;
    int32_t cropBottom = 0;

    uint8_t subtitleOn = 0;
    uint8_t bViewBK = 0; // subtitle background box
    LogFont subtitleFont{};
    uint32_t clrFont = 0; // COLORREF
    uint32_t clrFontBK = 0; // COLORREF
    int32_t lFontSize = 0;
    uint8_t bBoldFont = 0;
    int32_t lSourceWidth = 0; // source frame size for the subtitle layout
    int32_t lSourceHeight = 0;
    std::string srtFileName;

    TitleId titleId;

    // A video title: crop rectangle 0, width, 0, height; white 14-point Arial subtitles.
    // tempFolder ends in '/'.
    static std::unique_ptr<SourceItem> MakeVideo(std::unique_ptr<MediaRecord> media, TitleId titleId,
                                                 const std::string& tempFolder);
    // A still-image title holding its first image for one second; crop and subtitle
    // settings stay zero.
    static std::unique_ptr<SourceItem> MakeStillImage(std::unique_ptr<MediaRecord> media, TitleId titleId,
                                                      const std::string& tempFolder, StillImagePair firstImage);

    // A copy that shares nothing with this row, for work beside the window's thread; its
    // title id is the row's, and the copy never gives it back.
    SourceItem copy() const;

    // How long the title plays: a still-image title its stillDurationSeconds, a video its
    // trimmed length; 0 without a media record.
    int64_t playSeconds() const;
};
