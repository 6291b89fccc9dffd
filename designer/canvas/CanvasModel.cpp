/*
 * Keeps the editing state around one owned menu project. The current pages and the selection are
 * plain pointers into objects that the project owns, so the forget methods have to run while those
 * objects still exist; they work down from a page to its buttons and on to the chapter pages below
 * them. Selecting comes before showing the tracker, because the tracker's rectangle depends on
 * whether a text is selected.
 */
#include "designer/canvas/CanvasModel.h"

#include "designer/canvas/DefaultOperatedButtons.h"
#include "designer/canvas/PageItems.h"
#include "menuproject/ChapterPage.h"
#include "menuproject/GuidePage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuTemplateState.h"
#include "menuproject/MenuText.h"
#include "menuproject/TitlePage.h"

#include <algorithm>

// The template state is not owned and may be null; if given, it must outlive the model.
CanvasModel::CanvasModel(std::string hostFolder, const MenuTemplateState* templateState)
    : m_hostFolder(std::move(hostFolder))
    , m_templateState(templateState)
{
    m_project.guide = std::make_unique<GuidePage>();
    MakeDefaultGuidePage(*m_project.guide, m_hostFolder);
    m_project.currenteditmode = kGuidePageKind;
    m_project.enableguide = 1;
    m_project.enabletitle = 1;
}

CanvasModel::~CanvasModel()
{
    // Pointers into the project are dropped before the project is freed.
    endSelection();
    m_currentTitlePage = nullptr;
    m_currentChapterPage = nullptr;
    FreeMenuProject(m_project);
}

const MenuProject* CanvasModel::templateModel() const
{
    // Looked up on each call, so a template that is loaded or replaced later is seen. One without
    // title pages counts as none.
    const MenuProject* model = m_templateState ? m_templateState->TemplateModel.get() : nullptr;
    return model && !model->titles.empty() ? model : nullptr;
}

MenuPage* CanvasModel::shownPage() const
{
    switch (pageMode()) {
    case kGuidePageKind:
        return m_project.guide.get();
    case kTitlePageKind:
        return m_currentTitlePage;
    case kChapterPageKind:
        return m_currentChapterPage;
    default:
        return nullptr;
    }
}

void CanvasModel::setCurrentTitlePage(TitlePage* page)
{
    // The old mark is cleared before the new one is set, so passing the page that is already
    // current leaves it marked.
    if (m_currentTitlePage)
        m_currentTitlePage->currentedit = 0;
    m_currentTitlePage = page;
    if (page)
        page->currentedit = 1;
}

// The current title page keeps its own mark, so a title page and a chapter page can be current
// together.
void CanvasModel::setCurrentChapterPage(ChapterPage* page)
{
    if (m_currentChapterPage)
        m_currentChapterPage->currentedit = 0;
    m_currentChapterPage = page;
    if (page)
        page->currentedit = 1;
}

void CanvasModel::selectButton(MenuButton* button)
{
    // Clears the other two kinds as well, but not the selection list, which the caller has to
    // empty.
    clearSingleSelection();
    m_selectedButton = button;
}

void CanvasModel::selectText(MenuText* text)
{
    clearSingleSelection();
    m_selectedText = text;
}

void CanvasModel::selectOperatedButton(OperatedButton* button)
{
    clearSingleSelection();
    m_selectedOperatedButton = button;
}

void CanvasModel::clearSingleSelection()
{
    m_selectedButton = nullptr;
    m_selectedText = nullptr;
    m_selectedOperatedButton = nullptr;
}

void CanvasModel::showTracker(const PageRect& rect)
{
    // Only the size is compared, so a page-sized rectangle hides the tracker wherever it lies.
    if (rect.width() == kCanvasWidth && rect.height() == kCanvasHeight) {
        m_trackerRect = {};
        return;
    }
    m_trackerRect = rect;
    // A left edge of -10 becomes 0 while the right edge stays, so the frame gets narrower. Buttons
    // keep their full rectangle even where it leaves the page.
    if (m_selectedText && !rect.isEmpty())
        m_trackerRect = {std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, kCanvasWidth),
                         std::min(rect.bottom, kCanvasHeight)};
}

PageRect CanvasModel::hideTracker()
{
    return std::exchange(m_trackerRect, PageRect());
}

void CanvasModel::endSelection()
{
    // The text being edited, the band and the title-button handles are left as they are.
    hideTracker();
    clearSingleSelection();
    m_hitCode = HitNone;
    m_selectionList.clear();
}

void CanvasModel::setPageChangedHandler(std::function<void(MenuPage*, std::int32_t)> handler)
{
    m_pageChanged = std::move(handler);
}

void CanvasModel::notifyPageChanged(MenuPage* page, std::int32_t kind) const
{
    if (m_pageChanged)
        m_pageChanged(page, kind);
}

void CanvasModel::forgetText(const MenuText* text)
{
    if (m_selectedText == text)
        m_selectedText = nullptr;
    if (m_editedText == text)
        m_editedText = nullptr;
    m_selectionList.deselect(text);
}

void CanvasModel::forgetOperatedButton(const OperatedButton* button)
{
    if (m_selectedOperatedButton == button)
        m_selectedOperatedButton = nullptr;
    m_selectionList.deselect(button);
}

// A button owns its chapter pages, and those hold buttons again, so this recurses through
// forgetChapterPage and forgetPageContent until a button has no chapters.
void CanvasModel::forgetButton(const MenuButton* button)
{
    if (m_selectedButton == button)
        m_selectedButton = nullptr;
    m_selectionList.deselect(button);
    m_titleButtonHandles.forget(button);
    for (const auto& chapter : button->chapters)
        forgetChapterPage(chapter.get());
}

void CanvasModel::forgetPageContent(const MenuPage& page)
{
    for (const auto& button : page.buttons)
        forgetButton(button.get());
    for (const auto& text : page.texts)
        forgetText(text.get());
}

void CanvasModel::forgetChapterPage(const ChapterPage* page)
{
    // Reset directly, not through the setter, so the page's currentedit mark is not touched. The
    // page is read below and must not be null.
    if (m_currentChapterPage == page)
        m_currentChapterPage = nullptr;
    forgetPageContent(*page);
    // These buttons are members of the page itself, so their addresses die with it.
    for (const OperatedButton* button : {&page->btnprev, &page->btnnext, &page->btnback})
        forgetOperatedButton(button);
}

void CanvasModel::forgetTitlePage(const TitlePage* page)
{
    if (m_currentTitlePage == page)
        m_currentTitlePage = nullptr;
    forgetPageContent(*page);
    for (const OperatedButton* button : {&page->btnprev, &page->btnnext, &page->btnback, &page->btnplaymovie})
        forgetOperatedButton(button);
}

// Chapter pages are reached through the buttons of their title page. Pages and buttons stay
// current or selected, since their texts alone are about to go.
void CanvasModel::forgetAllTexts()
{
    const auto forgetTextsOf = [this](const MenuPage& page) {
        for (const auto& text : page.texts)
            forgetText(text.get());
    };
    if (m_project.guide)
        forgetTextsOf(*m_project.guide);
    for (const auto& title : m_project.titles) {
        forgetTextsOf(*title);
        for (const auto& button : title->buttons)
            for (const auto& chapter : button->chapters)
                forgetTextsOf(*chapter);
    }
}
