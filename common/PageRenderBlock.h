#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// One per menu page job: the parent fills mode and indexes and may set cancel;
// QvPageRender writes percent and done, and nothing else.
struct PageRenderBlock {
    int32_t reserved0;
    int32_t mode; // a PageRenderMode value
    int32_t titleIndex; // title page (modes 2 and 3)
    int32_t chapterOwnerIndex; // title button owning the chapter page (mode 3)
    int32_t chapterPageIndex; // chapter page among that button's pages (mode 3)
    int32_t renderNothing; // non-zero: render no page
    double percent; // 0.0 to 100.0
    int32_t itemCount; // the designer's preview jobs only
    int32_t cancel; // non-zero: stop at the next report
    int32_t done; // 1 when the job is finished
    int32_t reserved44;
};

static_assert(offsetof(PageRenderBlock, reserved0) == 0);
static_assert(offsetof(PageRenderBlock, mode) == 4);
static_assert(offsetof(PageRenderBlock, titleIndex) == 8);
static_assert(offsetof(PageRenderBlock, chapterOwnerIndex) == 12);
static_assert(offsetof(PageRenderBlock, chapterPageIndex) == 16);
static_assert(offsetof(PageRenderBlock, renderNothing) == 20);
static_assert(offsetof(PageRenderBlock, percent) == 24);
static_assert(offsetof(PageRenderBlock, itemCount) == 32);
static_assert(offsetof(PageRenderBlock, cancel) == 36);
static_assert(offsetof(PageRenderBlock, done) == 40);
static_assert(offsetof(PageRenderBlock, reserved44) == 44);
static_assert(sizeof(PageRenderBlock) == 48, "ABI compatibility");

// Values of PageRenderBlock::mode; a zero-filled block asks for every page.
enum PageRenderMode : int32_t {
    PageRenderAllPages = 0,
    PageRenderGuidePage = 1,
    PageRenderTitlePage = 2,
    PageRenderChapterPage = 3,
};

// The block of a page job: a double quote, the job id in decimal, a time stamp and a
// closing double quote. The quotes belong to the name, which is also the renderer's
// whole command line.
inline std::string PageRenderBlockName(int32_t jobId, std::string_view timeStamp)
{
    std::string name = "\"";
    name += std::to_string(jobId);
    name += timeStamp;
    name += '"';
    return name;
}

// The block of the menu editor's preview of the page it shows: a double quote,
// "Preview Current Page - ", a time stamp and a closing double quote.
inline std::string PreviewPageRenderBlockName(std::string_view timeStamp)
{
    std::string name = "\"Preview Current Page - ";
    name += timeStamp;
    name += '"';
    return name;
}
