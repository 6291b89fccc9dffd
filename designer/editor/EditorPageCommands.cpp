/*
 * Adds, steps between and removes the menu's pages and the items on them. The commands read the
 * page mode from the shared canvas model, change the project through the page-structure helpers,
 * report to the window through the context's events and let EditorPages make the new page current.
 * A button that is removed, alone or with its page, first has its thumbnail handed back to the
 * title or chapter list. The exception is a title's last chapter page, whose chapter rows are
 * deleted instead.
 */
#include "designer/editor/EditorPageCommands.h"

#include "designer/canvas/CanvasModel.h"
#include "designer/canvas/PageItems.h"
#include "designer/canvas/PageStructure.h"
#include "designer/editor/EditorChapterList.h"
#include "designer/editor/EditorDialogs.h"
#include "designer/editor/EditorPages.h"
#include "designer/lists/CSourceListFrame.h"
#include "designer/lists/ThumbnailItem.h"
#include "menuproject/ChapterPage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuText.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "platform/WholeFile.h"
#include "platform/WideText.h"

#include <algorithm>
#include <vector>

namespace {

// Title pages are numbered by their place among the project's pages; -1 for none.
int PositionOfTitlePage(const TitlePage* page)
{
    // A null page gives -1, which MoveToPage and OnNextPage take as a sign to do nothing.
    return page ? page->pageindex : -1;
}

} // namespace

void EditorPageCommands::OnAddNewPage()
{
    CanvasModel& model = m_context.model;
    emit m_context.events.canvasFocused();
    // The guide page has no sequence to add to, so the command does no more there than focus the
    // canvas.
    if (model.pageMode() == kGuidePageKind)
        return;
    emit m_context.events.textEditEnded();
    model.hideTracker();
    if (model.pageMode() == kTitlePageKind) {
        m_pages.DeselectTitleButton();
        AddTitlePage(model);
        emit m_context.events.pageRedrawn();
        // Counted after the add and used both as page number and as total: adding to two pages
        // shows 3 of 3.
        const auto count = static_cast<int>(model.project().titles.size());
        emit m_context.events.pageNumberShown(count, count);
    } else {
        ChapterPage* current = model.currentChapterPage();
        // The new page is added to the title that owns the current chapter page, so without an
        // owner there is nothing to add to.
        if (!current || !current->ownerbutton)
            return;
        m_pages.DeselectTitleButton();
        MenuButton& title = *current->ownerbutton;
        ChapterPage* page = AddChapterPage(model, title);
        m_pages.MakeCurrent(page);
        const auto count = static_cast<int>(title.chapters.size());
        emit m_context.events.pageNumberShown(count, count);
        // The title's header row remembers which chapter page to return to. It is pointed at the
        // new page here; a title without a header row gives a negative row and is passed over.
        const int header = FindHeaderRow(m_context.chapterList, title.id);
        if (header >= 0)
            SetChapterPageOfHeader(m_context.chapterList, header, page->pageindex);
        emit m_context.events.pageRedrawn();
        UpdateChapterItemStates(m_context, page);
    }
    model.showTracker(kCanvasRect);
}

// Targets are zero-based. One outside the range, or equal to the current page, is ignored rather
// than clamped: with three pages, Previous on page 0 asks for -1 and Next on page 2 asks for 3,
// and neither does anything. In guide mode no branch applies.
void EditorPageCommands::MoveToPage(int target, bool step)
{
    CanvasModel& model = m_context.model;
    if (model.pageMode() == kTitlePageKind) {
        const auto& titles = model.project().titles;
        const int current = PositionOfTitlePage(model.currentTitlePage());
        // The current position comes from the model and not from the caller, so a valid target is
        // still refused when there is no current title page.
        if (current < 0 || target < 0 || target >= static_cast<int>(titles.size()) || target == current)
            return;
        if (step)
            emit m_context.events.textEditEnded();
        model.hideTracker();
        m_pages.DeselectTitleButton();
        m_pages.MakeCurrent(titles[static_cast<std::size_t>(target)].get());
        // The index is zero-based but the number shown starts at 1: target 2 of five pages shows 3
        // of 5.
        emit m_context.events.pageNumberShown(target + 1, static_cast<int>(titles.size()));
        emit m_context.events.pageRedrawn();
    } else if (model.pageMode() == kChapterPageKind) {
        ChapterPage* current = model.currentChapterPage();
        if (!current || !current->ownerbutton)
            return;
        const auto& chapters = current->ownerbutton->chapters;
        if (target < 0 || target >= static_cast<int>(chapters.size()) || target == current->pageindex)
            return;
        if (step)
            emit m_context.events.textEditEnded();
        model.hideTracker();
        ChapterPage* page = chapters[static_cast<std::size_t>(target)].get();
        m_pages.MakeCurrent(page);
        if (step)
            SetChapterPageOfTitle(m_context, target);
        emit m_context.events.pageNumberShown(target + 1, static_cast<int>(chapters.size()));
        m_pages.DeselectTitleButton();
        emit m_context.events.pageRedrawn();
        UpdateChapterItemStates(m_context, page);
    }
}

void EditorPageCommands::OnPreviousPage()
{
    emit m_context.events.canvasFocused();
    const CanvasModel& model = m_context.model;
    // With no current title page this asks for -1 - 1 = -2, which MoveToPage refuses.
    if (model.pageMode() == kTitlePageKind)
        MoveToPage(PositionOfTitlePage(model.currentTitlePage()) - 1, true);
    else if (model.currentChapterPage())
        MoveToPage(model.currentChapterPage()->pageindex - 1, true);
}

void EditorPageCommands::OnNextPage()
{
    emit m_context.events.canvasFocused();
    const CanvasModel& model = m_context.model;
    if (model.pageMode() == kTitlePageKind) {
        const int current = PositionOfTitlePage(model.currentTitlePage());
        // Without a current page, -1 + 1 would give 0, which looks like a valid request for the
        // first page.
        if (current >= 0)
            MoveToPage(current + 1, true);
    } else if (model.currentChapterPage()) {
        MoveToPage(model.currentChapterPage()->pageindex + 1, true);
    }
}

void EditorPageCommands::OnFirstPage()
{
    MoveToPage(0, false);
}

void EditorPageCommands::OnLastPage()
{
    // An empty set of title pages gives a target of -1, which MoveToPage refuses.
    const CanvasModel& model = m_context.model;
    if (model.pageMode() == kTitlePageKind)
        MoveToPage(static_cast<int>(model.project().titles.size()) - 1, false);
    else if (model.currentChapterPage() && model.currentChapterPage()->ownerbutton)
        MoveToPage(static_cast<int>(model.currentChapterPage()->ownerbutton->chapters.size()) - 1, false);
}

// Precondition: the button stands on a title page, as the cast of its owner page relies on it. The
// list item is restored first, because the restore reads the button that the second call removes.
void EditorPageCommands::RemoveTitleButtonToList(MenuButton& button)
{
    RestoreTitleItem(m_context, button);
    RemoveTitleButton(m_context.model, static_cast<TitlePage*>(button.ownerpage), &button);
}

// Returns false, with the button left on its page, when the chapter list does not take the item
// back. Callers must then keep treating the button as present.
bool EditorPageCommands::RemoveChapterButtonToList(MenuButton& button)
{
    if (!ReturnChapterItem(m_context, button, 1, -1))
        return false;
    RemoveChapterButton(m_context.model, static_cast<ChapterPage*>(button.ownerpage), &button);
    return true;
}

bool EditorPageCommands::RemoveSelectedItems()
{
    CanvasModel& model = m_context.model;
    if (model.selectionList().empty())
        return false;
    // Removing an item takes its entry off the list: walk a copy.
    std::vector<SelectionEntry> entries;
    for (const auto& entry : model.selectionList().entries())
        entries.push_back(*entry);
    // Title and chapter buttons share one type, so the page mode decides which list a button's
    // thumbnail goes back to.
    const std::int32_t mode = model.pageMode();
    for (const SelectionEntry& entry : entries) {
        if (entry.operatedButton) {
            // Operated buttons are not taken off the page; a flag marks them as disabled.
            entry.operatedButton->disable = 1;
        } else if (entry.text) {
            RemovePageText(model, entry.text->ownerpage, entry.text);
        } else if (entry.button && mode == kTitlePageKind) {
            RemoveTitleButtonToList(*entry.button);
        } else if (entry.button && mode == kChapterPageKind) {
            // A refused chapter button ends the walk. If the second of three is refused, the first
            // is gone and the other two stay on the page.
            if (!RemoveChapterButtonToList(*entry.button))
                break;
        }
    }
    m_pages.ClearSelection();
    emit m_context.events.pageRedrawn();
    // True even when the walk stopped early, so that RemoveSelectionOrPage does not go on to
    // remove something else.
    return true;
}

void EditorPageCommands::OnRemove()
{
    RemoveSelectionOrPage();
    // A text open in the edit box is committed; the box of one that went is closed.
    emit m_context.events.textEditEnded();
}

// Tries the most specific target first: the selection list, the selected text, the selected
// operated button, and then what the page mode offers. Text and operated buttons come before the
// guide check, so one selected on the guide page is removed alone instead of with the rest.
void EditorPageCommands::RemoveSelectionOrPage()
{
    if (RemoveSelectedItems())
        return;
    CanvasModel& model = m_context.model;
    const std::int32_t mode = model.pageMode();
    MenuButton* button = model.selectedButton();
    if (MenuText* text = model.selectedText()) {
        RemovePageText(model, text->ownerpage, text);
        emit m_context.events.selectionToolsUpdated();
    } else if (OperatedButton* operated = model.selectedOperatedButton()) {
        operated->disable = 1;
        model.clearSingleSelection();
    } else if (mode == kGuidePageKind) {
        GuidePage& guide = *model.project().guide;
        RemovePageText(model, &guide, nullptr);
        // The guide page itself stays; its two buttons are disabled.
        guide.btnplay.disable = 1;
        guide.btnintotitle.disable = 1;
    } else if (button && mode == kTitlePageKind) {
        RemoveTitleButtonToList(*button);
        m_pages.DeselectTitleButton();
    } else if (button && mode == kChapterPageKind) {
        // A button that could not be returned to its list is still on the page, so it stays
        // selected.
        if (RemoveChapterButtonToList(*button))
            m_pages.DeselectTitleButton();
    } else if (mode == kTitlePageKind) {
        RemoveCurrentTitlePage();
    } else {
        RemoveCurrentChapterPage();
    }
    model.hideTracker();
    emit m_context.events.pageRedrawn();
}

// Hands the buttons' thumbnails back, detaches the page from the model, then removes it and shows
// the page before it. Removing index 2 of four shows index 1 as 2 of 3; removing index 0 gives
// max(-1, 0) = 0, the new first page.
void EditorPageCommands::RemoveCurrentTitlePage()
{
    CanvasModel& model = m_context.model;
    MenuProject& project = model.project();
    TitlePage* page = model.currentTitlePage();
    if (!page)
        return;
    for (const auto& button : page->buttons)
        RestoreTitleItem(m_context, *button);
    // Read now because the page is gone by the time the neighbour is chosen.
    const int position = PositionOfTitlePage(page);
    // The model lets go of the page and its selection before the removal, so it is not left
    // pointing at freed objects.
    model.setCurrentTitlePage(nullptr);
    model.endSelection();
    m_pages.DeselectTitleButton();
    RemoveTitlePage(model, page);
    if (!project.titles.empty()) {
        const int shown = std::max(position - 1, 0);
        m_pages.MakeCurrent(project.titles[static_cast<std::size_t>(shown)].get());
        emit m_context.events.pageNumberShown(shown + 1, static_cast<int>(project.titles.size()));
        return;
    }
    // No title page is left, so the editor falls back to the guide page, which has neither a title
    // list nor a page number.
    emit m_context.events.tabSelected(kGuidePageKind);
    model.setPageMode(kGuidePageKind);
    m_context.titleList.setVisible(false);
    emit m_context.events.pageNumberCleared();
    emit m_context.events.pageModeLaidOut();
}

// With two or more chapter pages, the removed page's chapters return to the list and a neighbour
// is shown. With one, the title loses its chapters altogether and the editor returns to title
// mode.
void EditorPageCommands::RemoveCurrentChapterPage()
{
    CanvasModel& model = m_context.model;
    ChapterPage* page = model.currentChapterPage();
    if (!page || !page->ownerbutton)
        return;
    MenuButton& title = *page->ownerbutton;
    model.setCurrentChapterPage(nullptr);
    model.endSelection();
    if (title.chapters.size() >= 2) {
        // Worked out while the page still exists. The returned chapter items are given this index
        // too, so they refer to the page that will be shown.
        const int shown = std::max(page->pageindex - 1, 0);
        for (const auto& button : page->buttons)
            ReturnChapterItem(m_context, *button, 0, shown);
        RemoveChapterPage(model, &title, page);
        ChapterPage* next = title.chapters[static_cast<std::size_t>(shown)].get();
        m_pages.MakeCurrent(next);
        emit m_context.events.pageNumberShown(shown + 1, static_cast<int>(title.chapters.size()));
        UpdateChapterItemStates(m_context, next);
        return;
    }
    RemoveChapterPage(model, &title, nullptr);
    emit m_context.events.tabSelected(kTitlePageKind);
    model.setPageMode(kTitlePageKind);
    m_context.chapterList.setVisible(false);
    m_context.titleList.setVisible(true);
    m_pages.DeselectTitleButton();
    // The title keeps its header; its chapters are gone with the pages.
    CSourceListFrame& list = m_context.chapterList;
    // A header has bChild 0 and its chapters are the rows that follow, up to the next header. With
    // the header at row 4 and chapters at 5 to 7, row 5 is deleted three times, as the later rows
    // move up.
    for (int row = 0; row < list.GetCount(); ++row) {
        if (list.GetItemData(row)->bChild != 0 || list.GetItemData(row)->id != title.id)
            continue;
        // Selected before the deletions, so the selection rests on a row that stays.
        SelectAndRecord(list, row, false);
        while (row + 1 < list.GetCount() && list.GetItemData(row + 1)->bChild != 0)
            list.DeleteItem(row + 1);
    }
    // Prefers the title page the model still holds and otherwise takes the first one.
    TitlePage* shown = model.currentTitlePage();
    if (!shown && !model.project().titles.empty())
        shown = model.project().titles.front().get();
    if (shown) {
        m_pages.MakeCurrent(shown);
        emit m_context.events.pageNumberShown(PositionOfTitlePage(shown) + 1,
                                              static_cast<int>(model.project().titles.size()));
    }
    emit m_context.events.pageModeLaidOut();
}

void EditorPageCommands::OnMusicStartTimeButton()
{
    // The dialog opens when the shown page names background music and that file exists on disk.
    MenuPage* page = m_context.model.shownPage();
    if (page && IsExistingFile(FieldUtf8(page->backgroundmusic)))
        m_context.dialogs.SelectMusicStartTime(*page, m_context.model.pageMode());
}

void EditorPageCommands::OnVideoStartTimeButton()
{
    // Unlike the music button, nothing is checked here; the request is passed on whatever the page
    // holds.
    emit m_context.events.videoStartTimeRequested();
}
