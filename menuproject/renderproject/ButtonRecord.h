#pragma once

#include "common/LogFont.h"
#include "controls/helpers/ColorRef.h"
#include "menuproject/renderproject/ImageEntry.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ChapterPageRecord;
struct RenderPage;

// A title button (ownertype 1) or a chapter button, with the render state of its
// motion thumbnail and the media of a still-image title.
struct ButtonRecord {
    ButtonRecord();
    ~ButtonRecord();
    ButtonRecord(const ButtonRecord&) = delete;
    ButtonRecord& operator=(const ButtonRecord&) = delete;

    // 1 once every frame of the button's clip is extracted; read by other threads.
    std::atomic<std::int32_t> finished{0};
    std::int32_t index = 0; // position in its page's buttons
    std::int32_t bStillImage = 0; // the title is a still-image slideshow
    std::int32_t titleDuration = 0; // seconds of a still-image title, from the job file
    std::int32_t id = 0; // title id
    float opacity = 0; // 0 to 1
    std::int32_t ownertype = 0; // kTitleButtonOwnerType or kChapterButtonOwnerType
    const RenderPage* ownerPage = nullptr;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t starttime = 0; // seconds; a title button's is moved to its preview start
    std::int32_t endtime = 0;
    std::int32_t duration = 0;
    std::int32_t supportsetendtime = 0;
    std::int32_t supportseeking = 0;
    std::string background;
    std::string sourcemedia; // the clip its motion thumbnail comes from
    std::string outputmedia; // names the folder of its motion frames
    std::string musicPath; // music of a still-image title, when that file exists
    std::int32_t bDisableBK = 0; // title buttons: 1 shows the caption only
    std::int32_t bUseOtherImageForBK = 0; // title buttons: 1 shows previewbkimage
    std::int32_t previewstarttime = 0;
    LogFont font;
    COLORREF clrfont = 0;
    std::string previewbkimage;
    QString caption;
    std::vector<std::unique_ptr<ChapterPageRecord>> chapterPages;
    std::vector<ImageEntry> images; // pictures of a still-image title whose files exist
};
