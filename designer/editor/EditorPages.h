#pragma once

#include "designer/editor/EditorContext.h"

#include <QPoint>

#include <cstdint>
#include <optional>

class CSourceListFrame;
struct ChapterPage;
struct MenuButton;
struct ThumbnailItem;
struct TitlePage;

// The page tabs and the moves between the lists and the pages: which mode and page the
// editor shows, a title put on a title page from its list, chapters put on a chapter
// page from theirs, and the chapter split a seekable title gets on its first chapter tab.
class EditorPages {
public:
    explicit EditorPages(EditorContext& context)
        : m_context(context)
    {
    }

    void OnPageTabSelected(int tab);
    void RestoreTabForMode();
    // The canvas made a title button from a title dropped on the page.
    void OnCanvasTitleDropped(MenuButton* button);
    // The canvas set its mode (chapter mode for the title button) before telling.
    void OnCanvasSetMode(std::int32_t mode, MenuButton* button);
    void OnListSelChanged(CSourceListFrame* list, int previousSelection);
    void OnListItemActivate(CSourceListFrame* list, int row);
    // The chapter list's selection goes onto the current chapter page: at the point of a
    // drop, in the grid from a double-click.
    void OnCanvasAddChapters(std::optional<QPoint> dropPoint);

    // Make current: the page, its currentedit flag, the page-changed notice, no selection.
    void MakeCurrent(TitlePage* page);
    void MakeCurrent(ChapterPage* page);
    void DeselectTitleButton();
    void ClearSelection();

private:
    // The chapter splitting dialog and the pages built from its request. Cancelled: false
    // in canceled; built: the first chapter page.
    struct SplitResult {
        bool accepted = false;
        ChapterPage* first = nullptr;
    };
    SplitResult SplitIntoChapterPages(MenuButton& button);
    void OnGuideTabSelected();
    void OnTitleTabSelected();
    // The chapters of the selected title button, else of the chapter list's selection; an
    // empty chapter list gives the title tab.
    void OnChapterTabSelected();
    void ShowChaptersOfSelectedButton(MenuButton& button);
    void ShowChaptersOfListSelection();
    void ShowChapterPage(ChapterPage* page);
    void ShowChapterList();
    void SelectTitleTab();
    void ShowTitleButtonSelected(MenuButton& button);
    void AddTitleButton(const ThumbnailItem& item, int row);

    EditorContext& m_context;
};
