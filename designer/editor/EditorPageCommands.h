#pragma once

#include "designer/editor/EditorContext.h"

class EditorPages;
struct MenuButton;

// The page commands: Add New Page, Previous, Next, First and Last page, Remove, and the
// two start-time buttons. Whatever leaves a page goes back to its list before it is freed.
class EditorPageCommands {
public:
    EditorPageCommands(EditorContext& context, EditorPages& pages)
        : m_context(context)
        , m_pages(pages)
    {
    }

    void OnAddNewPage(); // 406
    void OnPreviousPage(); // 407
    void OnNextPage(); // 408
    void OnFirstPage(); // 703
    void OnLastPage(); // 704
    void OnRemove(); // 411
    // Removes every entry of the canvas's selection list; false when it was empty.
    bool RemoveSelectedItems();
    void OnMusicStartTimeButton(); // 706
    void OnVideoStartTimeButton(); // 708

private:
    // Moves to the page at target among the title pages or the title's chapter pages; a
    // step (Previous, Next) also ends the text edit and remembers the chapter page.
    void MoveToPage(int target, bool step);
    // The selection, the guide page's items, or the page when nothing is selected.
    void RemoveSelectionOrPage();
    void RemoveTitleButtonToList(MenuButton& button);
    bool RemoveChapterButtonToList(MenuButton& button);
    void RemoveCurrentTitlePage();
    void RemoveCurrentChapterPage();

    EditorContext& m_context;
    EditorPages& m_pages;
};
