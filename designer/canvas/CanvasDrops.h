#pragma once

#include "designer/canvas/PageRect.h"

#include <QPoint>

#include <cstdint>

class CanvasModel;
struct MenuButton;
struct MenuPage;
struct ThumbnailItem;
struct TitlePage;

// What a thumbnail dropped on the canvas did.
struct DropOutcome {
    enum Kind {
        Redrawn, // the page background changed, or nothing was added: the page is drawn again
        TitleButtonAdded, // a new title button, selected; the editor moves its list item
        ChapterWanted, // on a chapter page: the editor inserts the chapter at the point
    };
    Kind kind = Redrawn;
    MenuButton* button = nullptr;
};

// The background list item becomes the page's background: its grabbed frame and video for
// a video, its picture for an image, from the video's start.
void PutBackgroundOnPage(MenuPage& page, const ThumbnailItem& item);

// Appends a title button for the title item to the page in the rectangle: opaque, its
// moving picture from the middle of a seekable title, its caption font Arial 15 by 6.
MenuButton* AppendTitleButton(CanvasModel& model, TitlePage& page, const ThumbnailItem& item, const PageRect& rect);

// A background item becomes the shown page's background; a title or chapter item becomes a
// title button of 150 x 100 at the point on a title page with room, or asks for a chapter
// button on a chapter page. The guide page and a full title page take no button.
DropOutcome ApplyThumbnailDrop(CanvasModel& model, const ThumbnailItem& item, const QPoint& point);

// A drop point as the editor's chapter request carries it: y in the high word, x in the low.
std::uint32_t PackDropPoint(const QPoint& point);
