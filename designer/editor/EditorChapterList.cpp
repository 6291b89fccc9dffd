/*
 * Moves titles and chapters between the menu's buttons and the editor's lists, and keeps the
 * chapter list's flags in step with the page shown. The chapter list is flat: a header row (bChild
 * 0) is followed by its title's chapter rows, up to the next header, and the loops here rely on
 * that order. Rows reach their title button through a handle that the model resolves, not through
 * a pointer. Rows are found by scanning, so a row number holds only until the next insertion or
 * deletion.
 */
#include "designer/editor/EditorChapterList.h"

#include "designer/canvas/CanvasModel.h"
#include "designer/editor/EditorContext.h"
#include "designer/lists/CQvImageListBox.h"
#include "designer/lists/CSourceListFrame.h"
#include "designer/lists/ThumbnailItem.h"
#include "menuproject/ChapterPage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/menufile/MenuXmlValues.h"

#include <algorithm>

namespace {

// The start of a chapter button on the nearest page before (step -1) or after (step 1)
// the page that has buttons: its last button going back, its first going on.
std::optional<std::int32_t> NeighbourStart(const MenuButton& title, int pageIndex, int step)
{
    const auto count = static_cast<int>(title.chapters.size());
    // Pages without buttons are passed over, so the neighbour may be several pages away. No value
    // means that no page on that side has a button.
    for (int index = pageIndex + step; index >= 0 && index < count; index += step) {
        const auto& buttons = title.chapters[static_cast<std::size_t>(index)]->buttons;
        if (!buttons.empty())
            return step < 0 ? buttons.back()->starttime : buttons.front()->starttime;
    }
    return std::nullopt;
}

} // namespace

std::unique_ptr<ThumbnailItem> TitleItemFromButton(const MenuButton& button)
{
    auto item = std::make_unique<ThumbnailItem>();
    item->kind = kTitleItemKind;
    item->bChild = 0;
    item->bStillImage = button.bStillImage;
    item->id = button.id;
    item->starttime = button.starttime;
    item->endtime = button.endtime;
    item->duration = button.duration;
    item->supportsetendtime = button.supportsetendtime;
    item->supportseeking = button.supportseeking;
    CopyField(item->image, button.background);
    CopyField(item->source, button.sourcemedia);
    return item;
}

void SelectAndRecord(CSourceListFrame& list, int row, bool updateThumb)
{
    list.SetCurSel(row, updateThumb);
    list.list()->setPrevSel(row);
}

int FindHeaderRow(const CSourceListFrame& list, std::int32_t titleId)
{
    for (int row = 0; row < list.GetCount(); ++row) {
        const ThumbnailItem* item = list.GetItemData(row);
        // Chapter rows carry the same id as their header, so bChild has to be tested too.
        if (item->bChild == 0 && item->id == titleId)
            return row;
    }
    return -1;
}

int FindFirstRowOfButton(const CSourceListFrame& list, std::int32_t handle)
{
    for (int row = 0; row < list.GetCount(); ++row)
        if (list.GetItemData(row)->titleButton == handle)
            return row;
    return -1;
}

MenuButton* TitleButtonOf(const EditorContext& context, const ThumbnailItem& item)
{
    return context.model.titleButtonHandles().buttonOf(item.titleButton);
}

ChapterPage* ChapterPageOfItem(const EditorContext& context, const ThumbnailItem& item)
{
    MenuButton* button = TitleButtonOf(context, item);
    if (!button || button->chapters.empty())
        return nullptr;
    // The stored index can be out of range for the button's pages: 5 with three pages gives the
    // last one, 2.
    const int index = std::clamp(item.cureditchapterpage, 0, static_cast<int>(button->chapters.size()) - 1);
    return button->chapters[static_cast<std::size_t>(index)].get();
}

bool ReturnChapterItem(const EditorContext& context, const MenuButton& button, std::int32_t enable, std::int32_t page)
{
    CSourceListFrame& list = context.chapterList;
    // The chapter button's id is compared with header ids, so it must be the id of its title.
    const int headerRow = FindHeaderRow(list, button.id);
    if (headerRow < 0)
        return false;
    ThumbnailItem* header = list.GetItemData(headerRow);
    if (page >= 0)
        header->cureditchapterpage = page;
    // The copy brings the header's id, title handle and chapter page, which is why the page is set
    // on the header first. The fields that differ for a chapter are then overwritten from the
    // button.
    auto item = std::make_unique<ThumbnailItem>(*header);
    item->kind = kTitleItemKind;
    item->bChild = 1;
    item->enable = enable;
    item->supportseeking = button.supportseeking;
    item->supportsetendtime = button.supportsetendtime;
    item->starttime = button.starttime;
    item->endtime = button.endtime;
    item->duration = button.duration;
    CopyField(item->image, button.background);
    CopyField(item->source, button.sourcemedia);
    // After the header, before the first chapter that starts later; never past the next header.
    int row = headerRow + 1;
    // Equal starts are passed too. With the header at row 4 and chapters starting at 100, 200 and
    // 300 below it, a new one at 200 goes in at row 7, after the existing 200.
    while (row < list.GetCount() && list.GetItemData(row)->bChild != 0
           && list.GetItemData(row)->starttime <= item->starttime)
        ++row;
    list.InsertItem(row, std::move(item));
    return true;
}

void RestoreTitleItem(const EditorContext& context, MenuButton& button)
{
    context.titleList.AddItem(TitleItemFromButton(button));
    CSourceListFrame& list = context.chapterList;
    const std::int32_t handle = context.model.titleButtonHandles().handleOf(&button);
    // The header comes before its chapters and they share its handle, so the first match is the
    // header. Without one, the title list has still received its item.
    const int row = FindFirstRowOfButton(list, handle);
    if (row < 0)
        return;
    list.DeleteItem(row);
    // Each deletion moves the following rows up, so the row number stays the same until the next
    // header or the end.
    while (row < list.GetCount() && list.GetItemData(row)->bChild != 0)
        list.DeleteItem(row);
}

void UpdateChapterItemStates(const EditorContext& context, const ChapterPage* page)
{
    if (!page)
        page = context.model.currentChapterPage();
    if (!page || !page->ownerbutton)
        return;
    const MenuButton& title = *page->ownerbutton;
    // A chapter fits when its start is at or after the last button before this page and before the
    // first button after it. With neighbours at 300 and 900, starts from 300 to 899 are enabled.
    // Where a side has no neighbour, the title's own start or end is the limit.
    const std::int32_t lower = NeighbourStart(title, page->pageindex, -1).value_or(title.starttime);
    const std::int32_t upper = NeighbourStart(title, page->pageindex, 1).value_or(title.endtime);
    CSourceListFrame& list = context.chapterList;
    const int selection = list.GetCurSel();
    // With nothing selected, the title's own id stands in, so the loop below selects nothing. A
    // selected chapter of this title also has that id and stays selected; a selection under
    // another title moves to this title's header.
    const std::int32_t selectedId = selection >= 0 ? list.GetItemData(selection)->id : title.id;
    bool underHeader = false;
    for (int row = 0; row < list.GetCount(); ++row) {
        ThumbnailItem* item = list.GetItemData(row);
        item->enable = 0;
        if (item->bChild == 0) {
            underHeader = item->id == title.id;
            if (underHeader) {
                item->enable = 1;
                if (selectedId != title.id)
                    SelectAndRecord(list, row, true);
            }
        } else if (underHeader) {
            item->enable = item->starttime >= lower && item->starttime < upper ? 1 : 0;
        }
    }
    list.list()->RedrawVisibleItems();
}

void SetChapterPageOfTitle(const EditorContext& context, int index)
{
    CSourceListFrame& list = context.chapterList;
    int row = list.GetCurSel();
    if (row < 0)
        return;
    const MenuButton* button = TitleButtonOf(context, *list.GetItemData(row));
    if (!button || button->chapters.empty())
        return;
    index = std::clamp(index, 0, static_cast<int>(button->chapters.size()) - 1);
    // The selection may be on a chapter row, so this climbs to the header above it.
    while (row >= 0 && list.GetItemData(row)->bChild != 0)
        --row;
    if (row < 0)
        return;
    SetChapterPageOfHeader(list, row, index);
}

void SetChapterPageOfHeader(CSourceListFrame& list, int headerRow, int index)
{
    // The index is stored as given; SetChapterPageOfTitle limits it to the title's pages before
    // calling.
    list.GetItemData(headerRow)->cureditchapterpage = index;
    for (int row = headerRow + 1; row < list.GetCount() && list.GetItemData(row)->bChild != 0; ++row)
        list.GetItemData(row)->cureditchapterpage = index;
}
