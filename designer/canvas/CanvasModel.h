#pragma once

#include "designer/canvas/PageRect.h"
#include "designer/canvas/SelectionList.h"
#include "designer/canvas/TitleButtonHandles.h"
#include "menuproject/MenuProject.h"

#include <cstdint>
#include <functional>
#include <string>

struct ChapterPage;
struct MenuButton;
struct MenuPage;
struct MenuTemplateState;
struct MenuText;
struct OperatedButton;
struct TitlePage;

// The part of the selected item under the pointer: the designed hit codes.
enum HitCode : int {
    HitMove = 0,
    HitLeft = 1,
    HitTop = 2,
    HitRight = 3,
    HitBottom = 4,
    HitTopLeft = 5,
    HitTopRight = 6,
    HitBottomRight = 7,
    HitBottomLeft = 8,
    HitNone = 9,
};

// What the page canvas edits and shows, without a window: the menu project it owns for the
// editor's whole run, the page of each mode, the single selection and its tracker, the
// selection list, the band, and the handles of the title buttons. Removing anything from
// the project goes through forget...(), which clears every pointer to it first.
class CanvasModel {
public:
    // A new project with the default guide page, page mode 0, enableguide and enabletitle 1.
    // The template state is the designer library's; new pages copy its template's look.
    CanvasModel(std::string hostFolder, const MenuTemplateState* templateState);
    ~CanvasModel();
    CanvasModel(const CanvasModel&) = delete;
    CanvasModel& operator=(const CanvasModel&) = delete;

    MenuProject& project() { return m_project; }
    const MenuProject& project() const { return m_project; }
    const std::string& hostFolder() const { return m_hostFolder; }
    // The template model when it holds title pages; null otherwise.
    const MenuProject* templateModel() const;

    // The page mode: kGuidePageKind, kTitlePageKind or kChapterPageKind.
    std::int32_t pageMode() const { return m_project.currenteditmode; }
    void setPageMode(std::int32_t mode) { m_project.currenteditmode = mode; }
    TitlePage* currentTitlePage() const { return m_currentTitlePage; }
    // The page of the mode: the guide page, the current title page or chapter page; null
    // when the mode has none.
    MenuPage* shownPage() const;
    ChapterPage* currentChapterPage() const { return m_currentChapterPage; }
    // Makes the page current and marks it with currentedit, taking the mark from the page
    // that was current. Null leaves no current page.
    void setCurrentTitlePage(TitlePage* page);
    void setCurrentChapterPage(ChapterPage* page);

    // The single selection: at most one is set, none while the selection list has entries.
    MenuButton* selectedButton() const { return m_selectedButton; }
    MenuText* selectedText() const { return m_selectedText; }
    OperatedButton* selectedOperatedButton() const { return m_selectedOperatedButton; }
    void selectButton(MenuButton* button);
    void selectText(MenuText* text);
    void selectOperatedButton(OperatedButton* button);
    void clearSingleSelection();

    SelectionList& selectionList() { return m_selectionList; }
    const SelectionList& selectionList() const { return m_selectionList; }
    TitleButtonHandles& titleButtonHandles() { return m_titleButtonHandles; }

    // The text open in the edit box: it keeps its content until a commit succeeds and is
    // left out of the composed page meanwhile. Null when none.
    MenuText* editedText() const { return m_editedText; }
    void setEditedText(MenuText* text) { m_editedText = text; }

    // The single tracker's rectangle; empty while hidden. Showing the whole page hides it,
    // and a selected text's frame is cut to the page.
    const PageRect& trackerRect() const { return m_trackerRect; }
    void showTracker(const PageRect& rect);
    // Hides the tracker and answers where it was.
    PageRect hideTracker();
    // The selection band being dragged; empty when none.
    const PageRect& bandRect() const { return m_bandRect; }
    void setBandRect(const PageRect& rect) { m_bandRect = rect; }
    int hitCode() const { return m_hitCode; }
    void setHitCode(int code) { m_hitCode = code; }

    // The selection steps of the end of editing: tracker hidden, no single selection, no
    // hit, the selection list emptied.
    void endSelection();

    // Called with a page and its kind when a page becomes current by building or adding.
    void setPageChangedHandler(std::function<void(MenuPage*, std::int32_t)> handler);
    void notifyPageChanged(MenuPage* page, std::int32_t kind) const;

    // Each clears every pointer to the item and to what it owns: current pages, the single
    // selection, selection entries and title-button handles. Call before freeing it.
    void forgetText(const MenuText* text);
    void forgetButton(const MenuButton* button);
    void forgetChapterPage(const ChapterPage* page);
    void forgetTitlePage(const TitlePage* page);
    // Every text of every page, before something frees texts wholesale (a template).
    void forgetAllTexts();

private:
    void forgetOperatedButton(const OperatedButton* button);
    void forgetPageContent(const MenuPage& page);

    const std::string m_hostFolder;
    const MenuTemplateState* m_templateState;
    MenuProject m_project;
    TitlePage* m_currentTitlePage = nullptr;
    ChapterPage* m_currentChapterPage = nullptr;
    MenuButton* m_selectedButton = nullptr;
    MenuText* m_selectedText = nullptr;
    OperatedButton* m_selectedOperatedButton = nullptr;
    MenuText* m_editedText = nullptr;
    SelectionList m_selectionList;
    TitleButtonHandles m_titleButtonHandles;
    PageRect m_trackerRect;
    PageRect m_bandRect;
    int m_hitCode = HitNone;
    std::function<void(MenuPage*, std::int32_t)> m_pageChanged;
};
