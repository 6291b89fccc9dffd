#pragma once

#include "menuproject/MenuPath.h"

#include <cstddef>
#include <cstdint>

// Values of ThumbnailItem::kind.
inline constexpr std::int32_t kBackgroundItemKind = 0;
inline constexpr std::int32_t kTitleItemKind = 1; // title and chapter items

// One item of the designer's thumbnail lists, and the payload of a thumbnail drag, byte
// for byte. A list owns its items; an item moved to another list is copied.
struct ThumbnailItem {
    std::int32_t enable = 0; // chapter list: header of the shown page, or addable chapter
    std::int32_t bStillImage = 0; // a slideshow title of still images
    std::int32_t usevideoforbackground = 0; // background list: 1 a video, 0 an image
    std::int32_t id = 0; // title id
    std::int32_t titleButton = 0; // chapter list: handle of the title button (TitleButtonHandles); 0 none
    std::int32_t kind = 0; // kBackgroundItemKind or kTitleItemKind
    std::int32_t cureditchapterpage = 0; // chapter page of the title last shown
    std::int32_t starttime = 0; // seconds: the title's range, or the chapter's start
    std::int32_t endtime = 0;
    std::int32_t duration = 0; // seconds of the title
    std::int32_t supportsetendtime = 0;
    std::int32_t supportseeking = 0;
    std::int32_t bChild = 0; // chapter list: 0 header item, 1 chapter item
    char16_t image[kMenuPathUnits] = {}; // the thumbnail the list shows
    char16_t source[kMenuPathUnits] = {}; // the title's source media, or a background's image file
    char16_t video[kMenuPathUnits] = {}; // a background video
};

static_assert(offsetof(ThumbnailItem, enable) == 0);
static_assert(offsetof(ThumbnailItem, bStillImage) == 4);
static_assert(offsetof(ThumbnailItem, usevideoforbackground) == 8);
static_assert(offsetof(ThumbnailItem, id) == 12);
static_assert(offsetof(ThumbnailItem, titleButton) == 16);
static_assert(offsetof(ThumbnailItem, kind) == 20);
static_assert(offsetof(ThumbnailItem, cureditchapterpage) == 24);
static_assert(offsetof(ThumbnailItem, starttime) == 28);
static_assert(offsetof(ThumbnailItem, endtime) == 32);
static_assert(offsetof(ThumbnailItem, duration) == 36);
static_assert(offsetof(ThumbnailItem, supportsetendtime) == 40);
static_assert(offsetof(ThumbnailItem, supportseeking) == 44);
static_assert(offsetof(ThumbnailItem, bChild) == 48);
static_assert(offsetof(ThumbnailItem, image) == 52);
static_assert(offsetof(ThumbnailItem, source) == 572);
static_assert(offsetof(ThumbnailItem, video) == 1092);
static_assert(sizeof(ThumbnailItem) == 1612, "ABI compatibility");
