#pragma once

#include "common/LogFont.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One title of the job file as the workers read it. Attributes missing from the file
// read as 0, except needConvert, which reads as 1 so that a title is converted unless
// the file says otherwise.

struct TitleJobImage {
    std::string thumbnailPath; // "bk"
    std::string sourcePath; // "source"
};

struct TitleJobSubtitle {
    int32_t bBoldFont = 0;
    int32_t bViewBK = 0;
    uint32_t clrFont = 0; // COLORREF
    uint32_t clrFontBK = 0; // COLORREF
    int32_t lFontSize = 0;
    int32_t lSourceHeight = 0;
    int32_t lSourceWidth = 0;
    LogFont font{}; // every member but the face name
    std::string fontName;
    std::string srtFileName;
};

struct TitleJob {
    int32_t id = 0;
    int32_t isStillImage = 0;
    int32_t startTime = 0; // whole seconds
    int32_t endTime = 0; // whole seconds
    int32_t supportSeekingTime = 0;
    int32_t supportSetEndTime = 0;
    int32_t needConvert = 1;
    int32_t duration = 0; // whole seconds: the source for a video, the slideshow for still images
    int32_t durationMs = 0; // a video's source to the millisecond; 0 when the job file does not give it
    std::string outputPath;
    std::string sourcePath; // video titles
    std::vector<TitleJobImage> images; // still-image titles, in order
    std::string musicPath; // still-image titles; empty without music
    bool musicListed = false; // the title has a music element, with text or without
    std::optional<TitleJobSubtitle> subtitle;
};

// Every title of the job file at path, in file order; nullopt when the file cannot be
// loaded or has no root element. Every child element of the root is a title.
std::optional<std::vector<TitleJob>> ReadJobFile(const std::string& path);

// The first title whose id is titleId; nullopt when the file cannot be loaded, has no
// root, or holds no such title.
std::optional<TitleJob> ReadTitleJob(const std::string& path, int32_t titleId);
