/*
 * Switches the editor between its guide, title and chapter tabs, and keeps the canvas model, the
 * thumbnail lists and the tab bar in step. The MakeCurrent overloads set the model's page,
 * announce it and clear the selection list. A seekable title without chapter pages goes through
 * the split dialog, whose result decides whether a chapter page is shown or the earlier state
 * comes back. A title placed on a page moves from the title list to the chapter list as a header
 * row, which holds a handle by which the button's row is found again.
 */
#include "designer/editor/EditorPages.h"

#include "common/FrameGrabRequests.h"
#include "controls/helpers/ScopedWaitCursor.h"
#include "designer/canvas/CanvasDrops.h"
#include "designer/canvas/CanvasModel.h"
#include "designer/canvas/PageItems.h"
#include "designer/canvas/PageStructure.h"
#include "designer/editor/EditorChapterList.h"
#include "designer/editor/EditorDialogs.h"
#include "designer/lists/CSourceListFrame.h"
#include "designer/lists/ThumbnailItem.h"
#include "menuproject/ChapterPage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuText.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "platform/WholeFile.h"
#include "platform/WideText.h"

#include <algorithm>

namespace {

// Only a seekable title of some length can be split into chapters or show them.
bool HasNoChapters(const MenuButton& button)
{
    // Equal times mean no length, so a start and end of 0 count just as 500 and 500 do.
    // Seekability is not tested here; callers check supportseeking themselves before they offer a
    // split.
    return button.bStillImage != 0 || button.starttime == button.endtime;
}

// The page the title tab shows: the current one, or the one marked currentedit, or the first.
TitlePage* TitlePageToShow(const CanvasModel& model)
{
    // Null when the project has no title pages, which OnTitleTabSelected answers by adding one.
    if (model.currentTitlePage())
        return model.currentTitlePage();
    const auto& titles = model.project().titles;
    const auto marked
        = std::find_if(titles.begin(), titles.end(), [](const auto& page) { return page->currentedit != 0; });
    if (marked != titles.end())
        return marked->get();
    return titles.empty() ? nullptr : titles.front().get();
}

// No current title or chapter page; the title page keeps its currentedit mark for the
// title tab's return.
void LeavePages(CanvasModel& model)
{
    // Kept in a local because the mark is written after the model has dropped its own pointer.
    TitlePage* title = model.currentTitlePage();
    model.setCurrentTitlePage(nullptr);
    if (title)
        title->currentedit = 1;
    model.setCurrentChapterPage(nullptr);
}

} // namespace

// The model is set before the notification, so whoever reads it in response finds the new page. A
// single selected button is not touched here; callers that need it dropped also call
// DeselectTitleButton.
void EditorPages::MakeCurrent(TitlePage* page)
{
    m_context.model.setCurrentTitlePage(page);
    m_context.model.notifyPageChanged(page, kTitlePageKind);
    ClearSelection();
}

void EditorPages::MakeCurrent(ChapterPage* page)
{
    m_context.model.setCurrentChapterPage(page);
    m_context.model.notifyPageChanged(page, kChapterPageKind);
    ClearSelection();
}

// Drops whichever button is selected, chapter buttons included. The tools are told even when
// nothing was selected, so callers can use this as a plain refresh.
void EditorPages::DeselectTitleButton()
{
    if (m_context.model.selectedButton())
        m_context.model.selectButton(nullptr);
    emit m_context.events.selectionToolsUpdated();
}

// Empties the list of multiple selections; the single selected button is separate state and stays.
void EditorPages::ClearSelection()
{
    m_context.model.selectionList().clear();
    emit m_context.events.selectionToolsUpdated();
}

void EditorPages::ShowTitleButtonSelected(MenuButton& button)
{
    m_context.model.selectButton(&button);
    emit m_context.events.selectionToolsUpdated();
}

void EditorPages::ShowChapterList()
{
    m_context.titleList.setVisible(false);
    m_context.chapterList.setVisible(true);
}

// Unlike OnTitleTabSelected, this creates no page: when the project has no titles, it turns back
// to the guide tab. A title page that is already current is left as it is.
void EditorPages::SelectTitleTab()
{
    CanvasModel& model = m_context.model;
    emit m_context.events.tabSelected(kTitlePageKind);
    model.setPageMode(kTitlePageKind);
    if (model.currentTitlePage())
        return;
    if (!model.project().titles.empty()) {
        MakeCurrent(model.project().titles.front().get());
        m_context.titleList.setVisible(true);
    } else {
        emit m_context.events.tabSelected(kGuidePageKind);
        model.setPageMode(kGuidePageKind);
    }
}

// The chapter page in chapter mode, its number, and the chapter list with its states.
void EditorPages::ShowChapterPage(ChapterPage* page)
{
    // The page must exist and have an owner button, since the page total is read from it. The mode
    // is set first, so that it already matches when MakeCurrent announces the page.
    CanvasModel& model = m_context.model;
    model.setPageMode(kChapterPageKind);
    MakeCurrent(page);
    emit m_context.events.pageNumberShown(page->pageindex + 1, static_cast<int>(page->ownerbutton->chapters.size()));
    DeselectTitleButton();
    ShowChapterList();
    UpdateChapterItemStates(m_context, page);
}

// There are three outcomes: refused, accepted with a first page, and accepted with none. Callers
// undo their tab or row change on refusal but leave things alone in the third case.
EditorPages::SplitResult EditorPages::SplitIntoChapterPages(MenuButton& button)
{
    SplitResult result;
    result.accepted = m_context.dialogs.SplitChapters(button);
    const std::string request = m_context.hostFolder + kChapterRequestFile;
    // The pages are built from the request file in the host folder, so an accepted dialog without
    // that file builds nothing.
    if (result.accepted && IsExistingFile(request)) {
        emit m_context.events.textEditEnded();
        m_context.model.hideTracker();
        // No button is passed because the title has no pages yet: the tab and list change, but no
        // row is selected. The model's page mode is left for the caller to set.
        OnCanvasSetMode(kChapterPageKind, nullptr);
        result.first = BuildChapterPages(m_context.model, request, &button);
    }
    return result;
}

// The clicked tab is signalled first, and a handler that cannot show it signals another one.
// Redraw and layout come last, when the mode is settled.
void EditorPages::OnPageTabSelected(int tab)
{
    emit m_context.events.tabSelected(tab);
    if (tab == kGuidePageKind)
        OnGuideTabSelected();
    else if (tab == kTitlePageKind)
        OnTitleTabSelected();
    else
        OnChapterTabSelected();
    emit m_context.events.pageRedrawn();
    emit m_context.events.pageModeLaidOut();
}

void EditorPages::OnGuideTabSelected()
{
    CanvasModel& model = m_context.model;
    MenuProject& project = model.project();
    m_context.titleList.setVisible(false);
    m_context.chapterList.setVisible(false);
    if (!project.guide)
        return;
    emit m_context.events.textEditEnded();
    model.hideTracker();
    // Marks the title page being left, so that the title tab can return to it.
    LeavePages(model);
    ClearSelection();
    DeselectTitleButton();
    model.setPageMode(kGuidePageKind);
    emit m_context.events.pageNumberCleared();
    // The guide is not shown through MakeCurrent, so its music and duration are sent from here.
    emit m_context.events.musicShown(ReadWideField(project.guide->backgroundmusic));
    emit m_context.events.durationShown(QString::number(project.guide->duration));
    ClearSelection();
}

void EditorPages::OnTitleTabSelected()
{
    CanvasModel& model = m_context.model;
    emit m_context.events.textEditEnded();
    model.hideTracker();
    m_context.titleList.setVisible(true);
    m_context.chapterList.setVisible(false);
    // Chosen before LeavePages, which clears the current page this looks at first.
    TitlePage* shown = TitlePageToShow(model);
    LeavePages(model);
    DeselectTitleButton();
    model.setPageMode(kTitlePageKind);
    // A project without title pages gets its first one on opening this tab.
    if (!shown)
        shown = AddTitlePage(model);
    MakeCurrent(shown);
    emit m_context.events.pageNumberShown(shown->pageindex + 1, static_cast<int>(model.project().titles.size()));
}

void EditorPages::OnChapterTabSelected()
{
    CanvasModel& model = m_context.model;
    // Also ensures that ShowChaptersOfListSelection has at least one row to work with.
    if (m_context.chapterList.GetCount() == 0) {
        emit m_context.events.textEditEnded();
        model.hideTracker();
        // A selected title button takes precedence over the row selected in the chapter list.
        SelectTitleTab();
    } else if (MenuButton* button = model.selectedButton(); button && button->ownertype == kTitleButtonOwnerType) {
        ShowChaptersOfSelectedButton(*button);
    } else {
        ShowChaptersOfListSelection();
    }
}

// Shows existing chapter pages at once, offers the split dialog for a seekable title without them,
// and otherwise puts the tab bar back. After a refused split the title button is selected again,
// as it was before the click.
void EditorPages::ShowChaptersOfSelectedButton(MenuButton& button)
{
    CanvasModel& model = m_context.model;
    if (HasNoChapters(button)) {
        RestoreTabForMode();
    } else if (!button.chapters.empty()) {
        emit m_context.events.textEditEnded();
        model.hideTracker();
        const int row = FindFirstRowOfButton(m_context.chapterList, model.titleButtonHandles().handleOf(&button));
        if (row >= 0)
            SelectAndRecord(m_context.chapterList, row, true);
        // The title's row leads to the chapter page to reopen; a title without a row opens at its
        // first page.
        ShowChapterPage(row >= 0 ? ChapterPageOfItem(m_context, *m_context.chapterList.GetItemData(row))
                                 : button.chapters.front().get());
    } else if (button.supportseeking != 0) {
        const SplitResult split = SplitIntoChapterPages(button);
        if (split.first) {
            ShowChapterPage(split.first);
            emit m_context.events.pageRedrawn();
        } else if (!split.accepted) {
            emit m_context.events.tabSelected(kTitlePageKind);
            ShowTitleButtonSelected(button);
        }
    } else {
        emit m_context.events.tabSelected(kTitlePageKind);
        ShowTitleButtonSelected(button);
    }
}

void EditorPages::ShowChaptersOfListSelection()
{
    CanvasModel& model = m_context.model;
    CSourceListFrame& list = m_context.chapterList;
    // The caller has ruled out an empty list, so row 0 exists.
    if (list.GetCurSel() < 0)
        SelectAndRecord(list, 0, false);
    const ThumbnailItem& item = *list.GetItemData(list.GetCurSel());
    MenuButton* title = TitleButtonOf(m_context, item);
    if (title && !title->chapters.empty()) {
        emit m_context.events.textEditEnded();
        model.hideTracker();
        ShowChapterPage(ChapterPageOfItem(m_context, item));
    } else if (!title || HasNoChapters(*title) || title->supportseeking == 0) {
        RestoreTabForMode();
    } else {
        // Selects the title on the canvas while its split dialog is open; a refusal drops this
        // selection again below.
        model.selectButton(title);
        emit m_context.events.selectionToolsUpdated();
        const SplitResult split = SplitIntoChapterPages(*title);
        if (split.first) {
            ShowChapterPage(split.first);
        } else if (!split.accepted) {
            emit m_context.events.textEditEnded();
            model.hideTracker();
            DeselectTitleButton();
            SelectTitleTab();
        }
    }
}

// The tab bar already shows the clicked tab while the model's mode is unchanged, so signalling
// that mode puts the bar back. A page is then made current again for it.
void EditorPages::RestoreTabForMode()
{
    CanvasModel& model = m_context.model;
    emit m_context.events.tabSelected(model.pageMode());
    if (model.pageMode() == kTitlePageKind) {
        if (!model.currentTitlePage() && !model.project().titles.empty())
            MakeCurrent(model.project().titles.front().get());
    } else if (model.pageMode() == kChapterPageKind) {
        CSourceListFrame& list = m_context.chapterList;
        if (list.GetCount() == 0)
            return;
        // No selection is -1, which becomes row 0; the list is known to have rows here.
        const int row = std::max(list.GetCurSel(), 0);
        if (ChapterPage* page = ChapterPageOfItem(m_context, *list.GetItemData(row)))
            MakeCurrent(page);
    }
}

// The dropped title is taken to be the selected row of the title list. Its item is copied with the
// button's handle before the row is deleted, and the copy becomes the title's header in the
// chapter list.
void EditorPages::OnCanvasTitleDropped(MenuButton* button)
{
    const int row = m_context.titleList.GetCurSel();
    if (!button || row < 0)
        return;
    auto header = std::make_unique<ThumbnailItem>(*m_context.titleList.GetItemData(row));
    header->titleButton = m_context.model.titleButtonHandles().handleOf(button);
    m_context.chapterList.AddItem(std::move(header));
    m_context.titleList.DeleteItem(row);
}

// Updates the tab bar, the automatic-add control and the lists, but not the model's page mode,
// which callers set themselves.
void EditorPages::OnCanvasSetMode(std::int32_t mode, MenuButton* button)
{
    emit m_context.events.tabSelected(mode);
    if (mode != kChapterPageKind) {
        emit m_context.events.autoAddEnabled(true);
        return;
    }
    emit m_context.events.autoAddEnabled(false);
    ShowChapterList();
    CSourceListFrame& list = m_context.chapterList;
    // A null button and a button without a row both give -1, and then just the item states are
    // refreshed.
    const int row = button ? FindFirstRowOfButton(list, m_context.model.titleButtonHandles().handleOf(button)) : -1;
    if (row < 0) {
        UpdateChapterItemStates(m_context);
        return;
    }
    SelectAndRecord(list, row, true);
    if (ChapterPage* page = ChapterPageOfItem(m_context, *list.GetItemData(row))) {
        MakeCurrent(page);
        emit m_context.events.pageNumberShown(page->pageindex + 1, static_cast<int>(button->chapters.size()));
    }
    UpdateChapterItemStates(m_context);
}

void EditorPages::OnListSelChanged(CSourceListFrame* list, int previousSelection)
{
    if (list != &m_context.chapterList)
        return;
    const int row = list->GetCurSel();
    if (row < 0 || row == previousSelection)
        return;
    const ThumbnailItem& item = *list->GetItemData(row);
    // Rows with the same id belong to one title, so moving from a header to one of its chapters
    // does not change the page. The bounds test covers a previous row that has since been deleted.
    if (previousSelection >= 0 && previousSelection < list->GetCount()
        && list->GetItemData(previousSelection)->id == item.id)
        return;
    CanvasModel& model = m_context.model;
    MenuButton* title = TitleButtonOf(m_context, item);
    if (title && !HasNoChapters(*title) && !title->chapters.empty()) {
        ChapterPage* page = ChapterPageOfItem(m_context, item);
        emit m_context.events.pageNumberShown(page->pageindex + 1, static_cast<int>(title->chapters.size()));
        model.hideTracker();
        MakeCurrent(page);
        DeselectTitleButton();
        emit m_context.events.pageRedrawn();
        UpdateChapterItemStates(m_context, page);
        return;
    }
    // Selecting a title without chapter pages offers to split it on the spot.
    if (title && title->chapters.empty() && title->supportseeking != 0) {
        const SplitResult split = SplitIntoChapterPages(*title);
        if (split.first) {
            model.setPageMode(kChapterPageKind);
            emit m_context.events.pageNumberShown(1, static_cast<int>(title->chapters.size()));
            model.hideTracker();
            DeselectTitleButton();
            emit m_context.events.pageRedrawn();
            UpdateChapterItemStates(m_context);
        }
        // An accepted dialog keeps the new row selected even if no pages came of it.
        if (split.accepted)
            return;
    }
    // Reached when the title cannot show chapters or the split was refused; the selection returns
    // to the row whose page is still on the canvas.
    list->SetCurSel(previousSelection, false);
}

void EditorPages::OnListItemActivate(CSourceListFrame* list, int row)
{
    emit m_context.events.canvasFocused();
    if (row < 0 || row >= list->GetCount())
        return;
    const ThumbnailItem& item = *list->GetItemData(row);
    CanvasModel& model = m_context.model;
    if (list == &m_context.backgroundList) {
        if (MenuPage* page = model.shownPage()) {
            PutBackgroundOnPage(*page, item);
            emit m_context.events.pageRedrawn();
        }
    } else if (list == &m_context.titleList) {
        if (model.pageMode() == kTitlePageKind && model.currentTitlePage())
            AddTitleButton(item, row);
    } else if (list == &m_context.chapterList && model.pageMode() == kChapterPageKind) {
        // A header adds its run of chapters, so its own enable value is not looked at; a chapter
        // row must be enabled.
        if (item.bChild == 0 || item.enable == 1)
            OnCanvasAddChapters(std::nullopt);
    }
}

void EditorPages::AddTitleButton(const ThumbnailItem& item, int row)
{
    CanvasModel& model = m_context.model;
    TitlePage& page = *model.currentTitlePage();
    if (page.buttons.size() >= kMaxButtonsPerPage)
        return;
    // The count before the add is the zero-based slot: with three buttons on the page, the new one
    // takes slot 3, the fourth. The tracker is later placed on the same cell.
    const PageRect cell = ChapterGridSlot(static_cast<int>(page.buttons.size()));
    MenuButton* added = AppendTitleButton(model, page, item, cell);

    auto header = std::make_unique<ThumbnailItem>(item);
    header->titleButton = model.titleButtonHandles().handleOf(added);
    m_context.chapterList.AddItem(std::move(header));
    // This frees the row that item refers to, so it must follow both the new button and the header
    // copy.
    m_context.titleList.DeleteItem(row);
    emit m_context.events.pageRedrawn();
    ShowTitleButtonSelected(*added);
    model.showTracker(cell);
}

// A selected chapter row adds that one chapter, at the drop point if there is one. A selected
// header adds the enabled chapters below it until the page is full, without using the drop point.
void EditorPages::OnCanvasAddChapters(std::optional<QPoint> dropPoint)
{
    CanvasModel& model = m_context.model;
    ChapterPage* page = model.currentChapterPage();
    CSourceListFrame& list = m_context.chapterList;
    const int row = list.GetCurSel();
    if (!page || page->buttons.size() >= kMaxButtonsPerPage || row < 0)
        return;
    const ThumbnailItem* item = list.GetItemData(row);
    if (item->bChild != 0) {
        if (InsertChapterButton(model, page, item, !dropPoint, dropPoint)) {
            // A chapter row has its header somewhere above it, so row - 1 exists. Selecting it
            // first keeps the selection off the row being deleted.
            SelectAndRecord(list, row - 1, false);
            list.DeleteItem(row);
        }
    } else if (row + 1 < list.GetCount()) {
        ScopedWaitCursor wait;
        // Painting is held back so the list is not redrawn for each deleted row.
        list.setUpdatesEnabled(false);
        // The index moves on only past disabled rows, because a deletion brings the next row to
        // the same index. With row 3 disabled and rows 4 and 5 enabled, next goes to 4 and stays
        // there for both.
        for (int next = row + 1; next < list.GetCount() && list.GetItemData(next)->bChild != 0;) {
            const ThumbnailItem* chapter = list.GetItemData(next);
            if (chapter->enable == 0) {
                ++next;
                continue;
            }
            InsertChapterButton(model, page, chapter, true, std::nullopt);
            list.DeleteItem(next);
            // Chapters that did not fit stay in the list and can go on another page.
            if (page->buttons.size() == kMaxButtonsPerPage)
                break;
        }
        list.setUpdatesEnabled(true);
    }
    emit m_context.events.pageRedrawn();
}
