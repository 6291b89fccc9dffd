/*
 * Applies the tool panel's input to the page the canvas shows: its duration, music and background,
 * and the titles or chapters taken from the lists. A single item is placed through
 * EditorPages::OnListItemActivate, and auto add repeats that page by page, with EditorPageCommands
 * stepping to the next page or adding one. Settings are written straight into the page, and events
 * tell the view what to show again.
 */
#include "designer/editor/EditorToolPanel.h"

#include "designer/canvas/CanvasDrops.h"
#include "designer/canvas/CanvasModel.h"
#include "designer/canvas/PageStructure.h"
#include "designer/editor/EditorDialogs.h"
#include "designer/editor/EditorPageCommands.h"
#include "designer/editor/EditorPages.h"
#include "designer/lists/CSourceListFrame.h"
#include "designer/lists/ThumbnailItem.h"
#include "menuproject/ChapterPage.h"
#include "menuproject/MenuText.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "platform/WholeFile.h"
#include "platform/WideText.h"

#include <filesystem>

namespace {

// A missing page counts as full, so the callers stop instead of placing an item on nothing.
bool IsFullPage(const MenuPage* page)
{
    return !page || page->buttons.size() >= kMaxButtonsPerPage;
}

} // namespace

void EditorToolPanel::OnDurationChange(const QString& text)
{
    bool number = false;
    const int seconds = text.toInt(&number, 10);
    MenuPage* page = m_context.model.shownPage();
    // Half-typed input changes nothing: on the way to "30" the text is "3", below kMinDuration,
    // and "" or "12s" leaves number false.
    if (page && number && seconds >= kMinDuration && seconds <= kMaxDuration)
        page->duration = seconds;
}

void EditorToolPanel::SetPageMusic(const std::string& path)
{
    MenuPage* page = m_context.model.shownPage();
    if (!page)
        return;
    // The old path must be read before StorePathField overwrites it, because the start time is
    // kept only when the path is unchanged and its file exists.
    const std::string current = FieldUtf8(page->backgroundmusic);
    if (!IsExistingFile(current) || current != path)
        page->musicstarttime = 0;
    StorePathField(path, page->backgroundmusic);
}

void EditorToolPanel::OnMusicSelEndOk(int index, const QString& itemText)
{
    if (index < 0)
        return;
    const MenuPage* page = m_context.model.shownPage();
    // This copy of the page's music lets the display go back to it when the file dialog is
    // cancelled or the chosen item's file is gone.
    const std::u16string current = page ? ReadWideField(page->backgroundmusic) : std::u16string();
    std::string chosen;
    if (index == 0) {
        const std::optional<std::string> file = m_context.dialogs.ChooseMusicFile();
        if (!file) {
            emit m_context.events.musicShown(current);
            return;
        }
        chosen = *file;
        emit m_context.events.musicShown(QString::fromStdString(chosen).toStdU16String());
    } else {
        chosen = itemText.toStdString();
        if (!IsExistingFile(chosen)) {
            // The item is dropped by its index first, then the page's own music is shown again;
            // the page itself is not changed.
            emit m_context.events.musicItemDropped(index);
            emit m_context.events.musicShown(current);
            return;
        }
    }
    SetPageMusic(chosen);
}

void EditorToolPanel::OnMusicEditChange(const QString& text)
{
    // A text of 260 characters is still handled; a longer one is ignored and the page keeps its
    // music.
    if (text.size() > kMaxMusicPathLength)
        return;
    const std::string path = text.toStdString();
    // Text that names no existing file, as while a path is being typed, clears the music and its
    // start time, so the page does not keep a file the text no longer names.
    if (!IsExistingFile(path)) {
        if (MenuPage* page = m_context.model.shownPage()) {
            ClearField(page->backgroundmusic);
            page->musicstarttime = 0;
        }
        return;
    }
    emit m_context.events.musicShown(text.toStdU16String());
    SetPageMusic(path);
}

void EditorToolPanel::OnAddButton()
{
    CanvasModel& model = m_context.model;
    MenuPage* page = model.shownPage();
    if (page
        && m_context.dialogs.EditOperatedButtons(*page, model.pageMode(), model.project(),
                                                 model.selectedOperatedButton()))
        emit m_context.events.pageRedrawn();
}

void EditorToolPanel::OnUseBackground()
{
    const int row = m_context.backgroundList.GetCurSel();
    if (row < 0)
        return;
    const ThumbnailItem& item = *m_context.backgroundList.GetItemData(row);
    if (MenuPage* page = m_context.model.shownPage()) {
        // The flag is stored before the comparison below, so it is taken over even when the
        // picture is the same and the method returns early.
        page->usevideoforbk = item.usevideoforbackground;
        const auto& image = item.usevideoforbackground != 0 ? item.image : item.source;
        const std::u16string current = ReadWideField(page->background);
        // An empty background never counts as the same, so the item is put on a page that has none
        // yet.
        if (!current.empty() && current == ReadWideField(image))
            return;
        PutBackgroundOnPage(*page, item);
    }
    emit m_context.events.pageRedrawn();
}

void EditorToolPanel::OnAddItemToPage()
{
    CanvasModel& model = m_context.model;
    if (model.pageMode() == kTitlePageKind && !IsFullPage(model.currentTitlePage())) {
        CSourceListFrame& list = m_context.titleList;
        const int row = list.GetCurSel();
        if (row < 0)
            return;
        m_pages.OnListItemActivate(&list, row);
        // Keeps a title selected for the next click once the placed one has left the list. With
        // three titles, placing row 0 leaves two and selects row 0, the following title; placing
        // row 2 selects row 1, the new last one.
        if (list.GetCount() > 0)
            list.SetCurSel(row < list.GetCount() ? row : row - 1, false);
    } else if (model.pageMode() == kChapterPageKind && !IsFullPage(model.currentChapterPage())) {
        CSourceListFrame& list = m_context.chapterList;
        if (list.GetCurSel() >= 0)
            m_pages.OnListItemActivate(&list, list.GetCurSel());
    }
}

void EditorToolPanel::FillTitlePage()
{
    CSourceListFrame& list = m_context.titleList;
    // Taking row 0 each time places the titles in list order. The loop relies on each activation
    // using up a button place or shortening the list; one that did neither would keep it running.
    while (!IsFullPage(m_context.model.currentTitlePage()) && list.GetCount() > 0) {
        list.SetCurSel(0, false);
        m_pages.OnListItemActivate(&list, 0);
    }
}

void EditorToolPanel::OnAutoAddTitles()
{
    CanvasModel& model = m_context.model;
    CSourceListFrame& list = m_context.titleList;
    const TitlePage* current = model.currentTitlePage();
    if (model.pageMode() != kTitlePageKind || !current || list.GetCount() == 0)
        return;
    list.setUpdatesEnabled(false);
    const auto& titles = model.project().titles;
    const auto last = static_cast<int>(titles.size()) - 1;
    // current stays the starting page while the canvas moves on, so its index is a fixed mark.
    // Starting at index 1 of four pages, the loop fills 1, steps to 2 and fills it, then steps to
    // 3; page 0 is not visited.
    for (int page = current->pageindex; page <= last; ++page) {
        if (page > current->pageindex)
            m_commands.OnNextPage();
        FillTitlePage();
    }
    // Titles left over once the existing pages are full go onto new pages, one page for each pass,
    // until the list is empty.
    while (list.GetCount() > 0) {
        m_commands.OnAddNewPage();
        FillTitlePage();
    }
    list.setUpdatesEnabled(true);
    emit m_context.events.pageRedrawn();
    emit m_context.events.selectionToolsUpdated();
}

void EditorToolPanel::PlaceTitlesOnEmptyProject()
{
    CanvasModel& model = m_context.model;
    if (!model.project().titles.empty() || m_context.titleList.GetCount() == 0)
        return;
    const std::int32_t mode = model.pageMode();
    // OnAutoAddTitles returns at once unless the mode is title page and a title page is current,
    // so both are set up first and the earlier mode is put back afterwards.
    model.setPageMode(kTitlePageKind);
    m_pages.MakeCurrent(AddTitlePage(model));
    OnAutoAddTitles();
    model.setPageMode(mode);
    model.hideTracker();
}

void EditorToolPanel::OnEnableGuide(bool checked)
{
    m_context.model.project().enableguide = checked ? 1 : 0;
}

bool EditorToolPanel::HasSelection() const
{
    const CanvasModel& model = m_context.model;
    return !model.selectionList().empty() || model.selectedButton() || model.selectedText()
        || model.selectedOperatedButton();
}

std::optional<int> EditorToolPanel::CheckedOpacityItem(const QString& display)
{
    bool number = false;
    // The last character is cut off as the percent sign: "30%" gives 30 and item 2, "100%" gives
    // item 9, and "35%" gives none. The empty test keeps chopped() within the string's length.
    const int percent = display.chopped(display.isEmpty() ? 0 : 1).toInt(&number, 10);
    if (!number || percent < 10 || percent > 100 || percent % 10 != 0)
        return std::nullopt;
    return percent / 10 - 1;
}
