/*
 * Adds, fills and removes the menu's title pages, chapter pages and their items while keeping
 * numbers, output names, navigation flags and the model's pointers in step. Pages and buttons are
 * owned by the vector that holds them, and their stored index is their position in it. Output
 * names are built from those numbers, so a change of position is followed by naming again. New
 * pages get stock navigation buttons first, then the look of a template page if the model has a
 * template. Removals share one helper that makes the model forget a record before it is freed.
 */
#include "designer/canvas/PageStructure.h"

#include "designer/canvas/CanvasModel.h"
#include "designer/canvas/DefaultOperatedButtons.h"
#include "designer/canvas/PageItems.h"
#include "designer/lists/ThumbnailItem.h"
#include "menuproject/ChapterPage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuText.h"
#include "menuproject/TitlePage.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "menuproject/menufile/MenuXmlNames.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "platform/WholeFile.h"
#include "platform/XmlFile.h"

#include <tinyxml.h>

#include <algorithm>
#include <vector>

namespace {

// A new page's navigation buttons sit in the title-safe area's top left and top right.
constexpr int kNavigationTop = kTitleSafeRect.top;
// The same size as a grid slot, for a button placed at a free point.
constexpr int kChapterButtonWidth = 150;
constexpr int kChapterButtonHeight = 100;
constexpr int kPageMargin = 5;

bool FileExists(const char16_t (&path)[kMenuPathUnits])
{
    return IsExistingFile(FieldUtf8(path));
}

// Gives 0 for a page without an owner button, so the owner must be set before the page is named.
std::int32_t TitleIdOf(const ChapterPage& page)
{
    return page.ownerbutton ? page.ownerbutton->id : 0;
}

// Both names depend on the page number, so this must run again whenever pageindex changes.
void NameTitlePage(TitlePage& page, const std::string& hostFolder)
{
    StorePathField(TitlePageBitmapName(hostFolder, page.pageindex), page.outputbackground);
    StorePathField(TitlePageClipName(hostFolder, page.pageindex), page.outputmedia);
}

// The clip name takes the button's size, id and index and its page's number. All of them must be
// set before this call, and a change to one of them calls for naming again.
void NameChapterButton(MenuButton& button, const ChapterPage& page, const std::string& hostFolder)
{
    StorePathField(
        ChapterButtonClipName(hostFolder, button.width, button.height, button.id, page.pageindex, button.index),
        button.outputmedia);
}

// The buttons are named again along with the page because their clip names also take the page
// number.
void NameChapterPage(ChapterPage& page, const std::string& hostFolder)
{
    StorePathField(ChapterPageBitmapName(hostFolder, page.pageindex, TitleIdOf(page)), page.outputbackground);
    StorePathField(ChapterPageClipName(hostFolder, page.pageindex, TitleIdOf(page)), page.outputmedia);
    for (const auto& button : page.buttons)
        NameChapterButton(*button, page, hostFolder);
}

// Previous at 400, next at 560 and back at the title-safe left edge, each sized to its
// stock image.
void SetNavigationButtons(OperatedButton& previous, OperatedButton& next, OperatedButton& back,
                          const std::string& hostFolder)
{
    // The three records are replaced whole, so a caller has to set disable flags after this call,
    // not before.
    previous = MakeDefaultOperatedButton(hostFolder, kPreviousButtonKind, 400, kNavigationTop);
    next = MakeDefaultOperatedButton(hostFolder, kNextButtonKind, 560, kNavigationTop);
    back = MakeDefaultOperatedButton(hostFolder, kBackButtonKind, kTitleSafeRect.left, kNavigationTop);
}

// A navigation button copied whole from the template page, keeping its own disable flag.
void CopyTemplateButton(OperatedButton& button, const OperatedButton& source)
{
    // The flag is saved before the assignment overwrites it. It follows from where the new page
    // stands among its neighbours, which the template page knows nothing about.
    const std::int32_t disable = button.disable;
    button = source;
    button.disable = disable;
}

void CopyTemplateTexts(MenuPage& page, std::int32_t pageKind, const MenuPage& source)
{
    // Each text is a copy of its own, so editing the page leaves the template as it was. The
    // copied index, owner kind and owner page still describe the template page and are replaced
    // here; the index is the list's size before the text is added.
    for (const auto& text : source.texts) {
        auto copy = std::make_unique<MenuText>(*text);
        copy->index = PositionOf(page.texts.size());
        copy->ownerkind = pageKind;
        copy->ownerpage = &page;
        page.texts.push_back(std::move(copy));
    }
}

// The look a new page takes from its template page: duration, background, sound, texts. A
// background video that is missing leaves the page on its image, as the disc shows it.
void ApplyTemplateLook(MenuPage& page, std::int32_t pageKind, const TitlePage& source)
{
    page.duration = source.duration;
    page.usevideoforbk = source.usevideoforbk;
    page.videostarttime = source.videostarttime;
    page.musicstarttime = source.musicstarttime;
    // Both paths start out empty, so a file that is missing below leaves an empty field instead of
    // a path that leads nowhere.
    ClearField(page.background);
    ClearField(page.backgroundvideo);
    // The video path is taken only when the template uses a video. If that file is gone, the flag
    // drops to 0 and the image copied below is what remains.
    if (page.usevideoforbk != 0) {
        if (FileExists(source.backgroundvideo))
            CopyField(page.backgroundvideo, source.backgroundvideo);
        else
            page.usevideoforbk = 0;
    }
    if (FileExists(source.background))
        CopyField(page.background, source.background);
    if (FileExists(source.backgroundmusic))
        CopyField(page.backgroundmusic, source.backgroundmusic);
    CopyTemplateTexts(page, pageKind, source);
}

// The page with the same number in the template, or null when the model has no template. A menu
// with more pages than its template starts over: with 3 template pages, page 4 takes page 4 mod 3
// = 1.
const TitlePage* TemplatePage(const CanvasModel& model, std::int32_t pageIndex)
{
    const MenuProject* templateModel = model.templateModel();
    if (!templateModel)
        return nullptr;
    return templateModel->titles[static_cast<std::size_t>(pageIndex) % templateModel->titles.size()].get();
}

// One chapter of a request, held apart from the XML document so that it outlives the parsing.
struct ChapterItem {
    std::int32_t starttime = 0;
    std::int32_t endtime = 0;
    std::string image;
};

// The chapters of a request: the elements after the first child of the root; none when
// the file cannot be read.
std::vector<ChapterItem> ReadChapterRequest(const std::string& path)
{
    std::vector<ChapterItem> chapters;
    TiXmlDocument document;
    if (!LoadXmlFile(path, document) || !document.RootElement())
        return chapters;
    // The root's first child is not a chapter, so reading starts at the element after it. Chapters
    // past the 99th are dropped without an error.
    const TiXmlElement* source = document.RootElement()->FirstChildElement();
    for (const TiXmlElement* element = source ? NextElement(source) : nullptr;
         element && chapters.size() < kMaxChaptersPerTitle; element = NextElement(element)) {
        chapters.push_back({ReadInt32Attribute(*element, MenuXml::kStartTime),
                            ReadInt32Attribute(*element, MenuXml::kEndTime),
                            ElementText(element->FirstChildElement())});
    }
    return chapters;
}

// Makes the page completely before it joins the title button's list. Its number is the list's
// present size, and number and owner are both set before naming, which reads them. Callers decide
// whether the page is shown.
ChapterPage* AppendChapterPage(CanvasModel& model, MenuButton& titleButton)
{
    const std::string& hostFolder = model.hostFolder();
    auto page = std::make_unique<ChapterPage>();
    page->pageindex = PositionOf(titleButton.chapters.size());
    page->duration = kNewPageDurationSeconds;
    page->ownerbutton = &titleButton;
    NameChapterPage(*page, hostFolder);
    SetNavigationButtons(page->btnprev, page->btnnext, page->btnback, hostFolder);
    // The new page is the last one, so its next button is off. A first page has no previous page
    // either; a later one switches on the next button of the page before it, which is still back()
    // because the new page has not been added yet.
    if (page->pageindex == 0) {
        page->btnprev.disable = 1;
        page->btnnext.disable = 1;
    } else {
        page->btnnext.disable = 1;
        titleButton.chapters.back()->btnnext.disable = 0;
    }
    // The template page is chosen by the number of the title page that holds the button, not by
    // the chapter page's own number, so all chapter pages of one title take the same look.
    if (titleButton.ownerpage) {
        const auto* titlePage = static_cast<const TitlePage*>(titleButton.ownerpage);
        if (const TitlePage* source = TemplatePage(model, titlePage->pageindex)) {
            // The template's buttons replace the stock ones, but the disable flags set above
            // survive the copy.
            CopyTemplateButton(page->btnback, source->btnback);
            CopyTemplateButton(page->btnnext, source->btnnext);
            CopyTemplateButton(page->btnprev, source->btnprev);
            ApplyTemplateLook(*page, kChapterPageKind, *source);
        }
    }
    // Moving the pointer into the list does not move the page itself, so the owner pointers its
    // texts already hold stay right.
    titleButton.chapters.push_back(std::move(page));
    return titleButton.chapters.back().get();
}

// Fills one grid slot with a chapter. Times and image come from the request; duration, seek
// settings, id and source media come from the title button the chapter belongs to.
void AppendChapterButton(CanvasModel& model, ChapterPage& page, const MenuButton& titleButton,
                         const ChapterItem& chapter, int slot)
{
    auto button = std::make_unique<MenuButton>();
    button->starttime = chapter.starttime;
    button->endtime = chapter.endtime;
    button->duration = titleButton.duration;
    button->supportseeking = titleButton.supportseeking;
    button->supportsetendtime = titleButton.supportsetendtime;
    button->id = titleButton.id;
    button->ownerpage = &page;
    button->opacity = 1.0f;
    button->ownertype = kChapterButtonOwnerType;
    // A chapter without an image shows the stock picture from the host folder.
    const std::string image = chapter.image.empty() ? model.hostFolder() + "skin/default_small.jpeg" : chapter.image;
    StorePathField(image, button->background);
    CopyField(button->sourcemedia, titleButton.sourcemedia);
    const PageRect cell = ChapterGridSlot(slot);
    button->x = cell.left;
    button->y = cell.top;
    button->width = cell.width();
    button->height = cell.height();
    // Index and size must be in place before the clip is named, and the index is the count of
    // buttons before this one is added.
    button->index = PositionOf(page.buttons.size());
    NameChapterButton(*button, page, model.hostFolder());
    page.buttons.push_back(std::move(button));
}

// Compares addresses, not contents, so two records with equal fields are never mixed up. Gives
// end() when the record is not in the list.
template <class Record> auto FindByIdentity(std::vector<std::unique_ptr<Record>>& records, const Record* record)
{
    return std::find_if(records.begin(), records.end(), [record](const auto& held) { return held.get() == record; });
}

// Removes record, or every record when it is null, after forget has cleared each pointer to
// what goes, and renumbers the records after it. True when one held record was removed.
template <class Record, class Forget, class Renumber>
bool RemoveHeld(std::vector<std::unique_ptr<Record>>& records, const Record* record, Forget forget, Renumber renumber)
{
    // With everything gone there is nothing to renumber and no edge page left to adjust, so the
    // result is false although records may have been removed.
    if (!record) {
        for (const auto& held : records)
            forget(held.get());
        records.clear();
        return false;
    }
    // A record that belongs to another list changes nothing.
    const auto found = FindByIdentity(records, record);
    if (found == records.end())
        return false;
    // This has to come before the erase, which frees the record; afterwards the model would hold a
    // pointer to freed memory.
    forget(found->get());
    // The erase gives the place of the record that moved up, and only records from there on have a
    // new number. Removing position 1 of 4 renumbers the records now at 1 and 2.
    const auto position = records.erase(found) - records.begin();
    for (auto later = static_cast<std::size_t>(position); later < records.size(); ++later)
        renumber(*records[later], later);
    return true;
}

} // namespace

// Builds the page, links it to the page before it, applies the template and only then adds it to
// the project and tells the model. The project owns the page; the returned pointer is for use, not
// for deletion.
TitlePage* AddTitlePage(CanvasModel& model)
{
    MenuProject& project = model.project();
    const std::string& hostFolder = model.hostFolder();
    auto page = std::make_unique<TitlePage>();
    page->enablechapter = 1;
    page->duration = kNewPageDurationSeconds;
    page->pageindex = PositionOf(project.titles.size());
    NameTitlePage(*page, hostFolder);
    SetNavigationButtons(page->btnprev, page->btnnext, page->btnback, hostFolder);
    // Placed 30 pixels right of the back button, whose width comes from its stock image, so the
    // back button must be made first.
    page->btnplaymovie
        = MakeDefaultOperatedButton(hostFolder, kPlayButtonKind, page->btnback.right + 30, kNavigationTop);
    // The same linking as for chapter pages: the new last page has no next, and the page before it
    // gains one. It must happen before the page is added, while back() is still the old last page.
    if (page->pageindex == 0) {
        page->btnprev.disable = 1;
        page->btnnext.disable = 1;
    } else {
        page->btnnext.disable = 1;
        project.titles.back()->btnnext.disable = 0;
    }
    // Runs after the flags are set, since the template copy keeps them. The play-movie button
    // exists on title pages only and is copied here as well.
    if (const TitlePage* source = TemplatePage(model, page->pageindex)) {
        CopyTemplateButton(page->btnback, source->btnback);
        CopyTemplateButton(page->btnnext, source->btnnext);
        CopyTemplateButton(page->btnprev, source->btnprev);
        CopyTemplateButton(page->btnplaymovie, source->btnplaymovie);
        ApplyTemplateLook(*page, kTitlePageKind, *source);
    }
    project.titles.push_back(std::move(page));
    TitlePage* added = project.titles.back().get();
    model.setCurrentTitlePage(added);
    model.notifyPageChanged(added, kTitlePageKind);
    // The selection is emptied because its items lie on the page shown before.
    model.selectionList().clear();
    return added;
}

// Neither the current page nor the page mode changes, and no page change is announced.
ChapterPage* AddChapterPage(CanvasModel& model, MenuButton& titleButton)
{
    return AppendChapterPage(model, titleButton);
}

// Reads the whole request, drops the old pages and then deals the chapters out over new ones.
// Returns null with the menu unchanged when there is no button to work on or the request gives no
// chapter.
ChapterPage* BuildChapterPages(CanvasModel& model, const std::string& requestPath, MenuButton* button)
{
    MenuButton* titleButton = button ? button : model.selectedButton();
    if (!titleButton)
        return nullptr;
    // The request is read first: old chapter pages stay unless it holds new chapters.
    const std::vector<ChapterItem> chapters = ReadChapterRequest(requestPath);
    if (chapters.empty())
        return nullptr;
    // A null page means all chapter pages of the button. This comes before the first append so
    // that the new pages are numbered from 0.
    RemoveChapterPage(model, titleButton, nullptr);
    ChapterPage* first = nullptr;
    ChapterPage* page = nullptr;
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        // A new page starts whenever the slot returns to 0. Twenty chapters give pages of 9, 9 and
        // 2 buttons, started at i = 0, 9 and 18.
        const int slot = static_cast<int>(i % kMaxButtonsPerPage);
        if (slot == 0) {
            page = AppendChapterPage(model, *titleButton);
            // Only the first page switches the canvas to chapter mode and becomes current; later
            // pages are just appended.
            if (!first) {
                first = page;
                model.setPageMode(kChapterPageKind);
                model.setCurrentChapterPage(page);
                model.notifyPageChanged(page, kChapterPageKind);
                model.selectionList().clear();
            }
        }
        AppendChapterButton(model, *page, *titleButton, chapters[i], slot);
    }
    return first;
}

// Finds the place by start time, builds the button, inserts it and then renumbers what follows.
// All refusals come before the first change, so a false result leaves page and selection as they
// were.
bool InsertChapterButton(CanvasModel& model, ChapterPage* page, const ThumbnailItem* item, bool grid,
                         std::optional<QPoint> point)
{
    if (!page || !item || item->bChild == 0 || page->buttons.size() >= kMaxButtonsPerPage)
        return false;
    auto& buttons = page->buttons;
    // Buttons with the same start stay before the new one.
    const auto position = std::find_if(buttons.begin(), buttons.end(),
                                       [item](const auto& button) { return button->starttime > item->starttime; });
    // Taken now because the insertion below makes the iterator invalid. With starts 10, 20, 20 and
    // 30, a new 20 gets index 3.
    const auto index = static_cast<std::int32_t>(position - buttons.begin());
    auto button = std::make_unique<MenuButton>();
    button->supportseeking = item->supportseeking;
    button->supportsetendtime = item->supportsetendtime;
    button->id = item->id;
    button->starttime = item->starttime;
    button->endtime = item->endtime;
    button->ownerpage = page;
    button->opacity = 1.0f;
    button->index = index;
    button->ownertype = kChapterButtonOwnerType;
    // The slot follows the new button's index. Buttons behind it keep their rectangles; only their
    // index and clip name change.
    PageRect rect = ChapterGridSlot(index);
    if (!grid && point) {
        // Keeps the whole button on the page: x runs from 5 to 565 and y from 5 to 375, so a drop
        // at (700, 2) lands at (565, 5).
        const int x = std::clamp(point->x(), kPageMargin, kCanvasWidth - kChapterButtonWidth - kPageMargin);
        const int y = std::clamp(point->y(), kPageMargin, kCanvasHeight - kChapterButtonHeight - kPageMargin);
        rect = PageRect::FromSize(x, y, kChapterButtonWidth, kChapterButtonHeight);
    }
    button->x = rect.left;
    button->y = rect.top;
    button->width = rect.width();
    button->height = rect.height();
    CopyField(button->background, item->image);
    CopyField(button->sourcemedia, item->source);
    NameChapterButton(*button, *page, model.hostFolder());
    MenuButton* inserted = buttons.insert(position, std::move(button))->get();
    // The buttons behind moved up one place, and their clip names contain the index, so both are
    // brought up to date.
    for (std::size_t later = static_cast<std::size_t>(index) + 1; later < buttons.size(); ++later) {
        buttons[later]->index = PositionOf(later);
        NameChapterButton(*buttons[later], *page, model.hostFolder());
    }
    model.selectButton(inserted);
    model.showTracker(ItemRect(*inserted));
    return true;
}

void RemovePageText(CanvasModel& model, MenuPage* page, const MenuText* text)
{
    if (!page)
        return;
    // Texts have no output name, so a new index is all the later ones need.
    RemoveHeld(
        page->texts, text, [&model](const MenuText* held) { model.forgetText(held); },
        [](MenuText& later, std::size_t position) { later.index = PositionOf(position); });
}

void RemoveChapterButton(CanvasModel& model, ChapterPage* page, MenuButton* button)
{
    if (!page)
        return;
    // Later buttons need a new clip name as well as a new index, since the name contains it.
    RemoveHeld(
        page->buttons, button, [&model](MenuButton* held) { model.forgetButton(held); },
        [&model, page](MenuButton& later, std::size_t position) {
            later.index = PositionOf(position);
            NameChapterButton(later, *page, model.hostFolder());
        });
}

void RemoveChapterPage(CanvasModel& model, MenuButton* button, ChapterPage* page)
{
    if (!button)
        return;
    // Renumbering a page also renames its bitmap, its clip and the clips of all its buttons.
    const bool removed = RemoveHeld(
        button->chapters, page, [&model](ChapterPage* held) { model.forgetChapterPage(held); },
        [&model](ChapterPage& later, std::size_t position) {
            later.pageindex = PositionOf(position);
            NameChapterPage(later, model.hostFolder());
        });
    // The page that moved to an end of the list may still have a button leading past it. Removing
    // page 0 of 3 makes the old page 1 the first, and its previous button has to go off.
    if (removed && !button->chapters.empty())
        DisableEdgeNavigation(model, kChapterPageKind, button);
}

void RemoveTitleButton(CanvasModel& model, TitlePage* page, MenuButton* button)
{
    if (!page)
        return;
    // A title button's clip name holds no index.
    RemoveHeld(
        page->buttons, button, [&model](MenuButton* held) { model.forgetButton(held); },
        [](MenuButton& later, std::size_t position) { later.index = PositionOf(position); });
}

// Later title pages are renumbered and renamed. Names of chapter pages need no update, because
// they take the title button's id and not the title page's number.
void RemoveTitlePage(CanvasModel& model, TitlePage* page)
{
    const bool removed = RemoveHeld(
        model.project().titles, page, [&model](TitlePage* held) { model.forgetTitlePage(held); },
        [&model](TitlePage& later, std::size_t position) {
            later.pageindex = PositionOf(position);
            NameTitlePage(later, model.hostFolder());
        });
    if (removed)
        DisableEdgeNavigation(model, kTitlePageKind, nullptr);
}

// Only switches buttons off, never on. A single remaining page is both first and last and loses
// both buttons. An empty list, an unknown kind or a chapter call without a title button does
// nothing.
void DisableEdgeNavigation(CanvasModel& model, std::int32_t kind, MenuButton* titleButton)
{
    const auto disableEdges = [](auto& pages) {
        if (pages.empty())
            return;
        pages.front()->btnprev.disable = 1;
        pages.back()->btnnext.disable = 1;
    };
    if (kind == kTitlePageKind)
        disableEdges(model.project().titles);
    else if (kind == kChapterPageKind && titleButton)
        disableEdges(titleButton->chapters);
}
