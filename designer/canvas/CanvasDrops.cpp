/*
 * Turns a dropped thumbnail into a change of the menu project. The item's kind is looked at first
 * and the page mode second: a background rewrites the shown page's background fields, while a
 * title becomes a button that the page owns and that replaces the selection. On a chapter page
 * nothing is changed here, and the outcome alone tells the caller to go on.
 */
#include "designer/canvas/CanvasDrops.h"

#include "designer/canvas/CanvasModel.h"
#include "designer/canvas/PageItems.h"
#include "designer/canvas/PageStructure.h"
#include "designer/lists/ThumbnailItem.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuPage.h"
#include "menuproject/MenuText.h"
#include "menuproject/TitlePage.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "platform/WholeFile.h"

#include <algorithm>

namespace {

constexpr int kDroppedWidth = 150;
constexpr int kDroppedHeight = 100;
constexpr int kPageMargin = 5;

// Kept 5 pixels inside the page, the far edge first.
int PlaceInside(int position, int size, int extent)
{
    // With an extent of 480 and a size of 100, position 450 would end past 475 and moves back to
    // 375.
    if (position + size > extent - kPageMargin)
        position = extent - size - kPageMargin;
    // Applied last, so the near margin wins when the item is too large to keep both.
    return std::max(position, kPageMargin);
}

} // namespace

void PutBackgroundOnPage(MenuPage& page, const ThumbnailItem& item)
{
    page.usevideoforbk = item.usevideoforbackground;
    CopyField(page.background, item.usevideoforbackground != 0 ? item.image : item.source);
    // Cleared first, so an image, or a video whose file is gone, does not keep the previous
    // background's video.
    ClearField(page.backgroundvideo);
    if (item.usevideoforbackground != 0 && IsExistingFile(FieldUtf8(item.video)))
        CopyField(page.backgroundvideo, item.video);
    page.videostarttime = 0;
}

MenuButton* AppendTitleButton(CanvasModel& model, TitlePage& page, const ThumbnailItem& item, const PageRect& rect)
{
    auto button = std::make_unique<MenuButton>();
    button->id = item.id;
    button->bStillImage = item.bStillImage;
    button->starttime = item.starttime;
    button->endtime = item.endtime;
    button->duration = item.duration;
    button->supportsetendtime = item.supportsetendtime;
    button->supportseeking = item.supportseeking;
    CopyField(button->background, item.image);
    CopyField(button->sourcemedia, item.source);
    button->opacity = 1.0f;
    button->ownertype = kTitleButtonOwnerType;
    button->ownerpage = &page;
    // Taken before the push, so it equals the position the button is about to get.
    button->index = PositionOf(page.buttons.size());
    button->x = rect.left;
    button->y = rect.top;
    button->width = rect.width();
    button->height = rect.height();
    // The clip name is built from the size, so width and height must be set by now.
    StorePathField(TitleButtonClipName(model.hostFolder(), button->width, button->height, item.id),
                   button->outputmedia);
    const std::int32_t preview = button->supportseeking != 0 ? button->duration / 2 : button->starttime;
    // Half the duration is not offset by the start: with start 400, end 1000 and duration 600, 300
    // is raised to 400. The end is applied last and wins if it lies before the start.
    button->previewstarttime = std::min(std::max(preview, button->starttime), button->endtime);
    std::copy_n(u"Arial", 5, button->font.lfFaceName);
    button->font.lfHeight = 15;
    button->font.lfWidth = 6;
    page.buttons.push_back(std::move(button));
    // The local pointer is empty after the move. The page owns the button, and its address
    // survives growth of the vector.
    return page.buttons.back().get();
}

DropOutcome ApplyThumbnailDrop(CanvasModel& model, const ThumbnailItem& item, const QPoint& point)
{
    if (item.kind == kBackgroundItemKind) {
        if (MenuPage* page = model.shownPage())
            PutBackgroundOnPage(*page, item);
        return {};
    }
    if (item.kind != kTitleItemKind)
        return {};
    if (model.pageMode() == kChapterPageKind)
        return {DropOutcome::ChapterWanted, nullptr};
    TitlePage* page = model.pageMode() == kTitlePageKind ? model.currentTitlePage() : nullptr;
    if (!page || page->buttons.size() >= static_cast<std::size_t>(kMaxButtonsPerPage))
        return {};
    MenuButton* button = AppendTitleButton(model, *page, item,
                                           PageRect::FromSize(PlaceInside(point.x(), kDroppedWidth, kCanvasWidth),
                                                              PlaceInside(point.y(), kDroppedHeight, kCanvasHeight),
                                                              kDroppedWidth, kDroppedHeight));
    // A single selection requires an empty list, and selectButton does not empty it.
    model.selectionList().clear();
    model.selectButton(button);
    model.hideTracker();
    model.showTracker(ItemRect(*button));
    return {DropOutcome::TitleButtonAdded, button};
}

std::uint32_t PackDropPoint(const QPoint& point)
{
    // The masks keep a negative x from spilling into the high word. Point (10, 20) gives
    // 0x0014000A.
    return (static_cast<std::uint32_t>(point.y() & 0xFFFF) << 16) | static_cast<std::uint32_t>(point.x() & 0xFFFF);
}
