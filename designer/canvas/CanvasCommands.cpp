/*
 * Decides what the canvas's commands and context menus do, working on the CanvasModel alone,
 * without widgets or signals. A right click is served in steps: the selection picks a pop-up, the
 * pop-up gives its list of commands, and the model then gives their enabled states and the opacity
 * mark. The functions that change pages or selection report by their result whether something
 * changed or which page or button is concerned, and the canvas redraws or emits signals from that.
 * A single selected item and the selection list are separate states, and functions that switch
 * from one to the other clear the former.
 */
#include "designer/canvas/CanvasCommands.h"

#include "designer/canvas/AlignTools.h"
#include "designer/canvas/CanvasModel.h"
#include "designer/canvas/PageItems.h"
#include "designer/canvas/PageStructure.h"
#include "designer/lists/ThumbnailItem.h"
#include "menuproject/ChapterPage.h"
#include "menuproject/GuidePage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuText.h"
#include "menuproject/TitlePage.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "platform/WholeFile.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// An empty field is answered without asking the disk; otherwise the file itself has to exist, so a
// path to a deleted file counts as no file.
bool FileExists(const char16_t (&path)[kMenuPathUnits])
{
    return path[0] != u'\0' && IsExistingFile(FieldUtf8(path));
}

// The shown navigation buttons of the page in Select All's order.
std::vector<OperatedButton*> ShownOperatedButtons(const CanvasModel& model)
{
    // A button counts as shown while its disable field is 0. A mode without a current page gives
    // an empty list.
    std::vector<OperatedButton*> shown;
    const auto add = [&shown](OperatedButton& button) {
        if (button.disable == 0)
            shown.push_back(&button);
    };
    switch (model.pageMode()) {
    case kGuidePageKind:
        if (GuidePage* guide = model.project().guide.get()) {
            add(guide->btnintotitle);
            add(guide->btnplay);
        }
        break;
    case kTitlePageKind:
        if (TitlePage* page = model.currentTitlePage()) {
            add(page->btnprev);
            add(page->btnnext);
            // The title page's back button counts only while the project has its guide page
            // enabled, whatever its own disable field says.
            if (model.project().enableguide != 0)
                add(page->btnback);
            add(page->btnplaymovie);
        }
        break;
    case kChapterPageKind:
        if (ChapterPage* page = model.currentChapterPage()) {
            add(page->btnback);
            add(page->btnprev);
            add(page->btnnext);
        }
        break;
    default:
        break;
    }
    return shown;
}

// Every navigation button of the page, shown or not.
std::vector<OperatedButton*> PageOperatedButtons(const CanvasModel& model)
{
    // Unlike ShownOperatedButtons, this neither looks at disable nor at whether the guide is
    // enabled, so HideOperatedButtons also reaches a back button that Select All leaves out.
    std::vector<OperatedButton*> buttons;
    switch (model.pageMode()) {
    case kGuidePageKind:
        if (GuidePage* guide = model.project().guide.get())
            for (OperatedButton* button : OperatedButtonsOf(*guide))
                buttons.push_back(button);
        break;
    case kTitlePageKind:
        if (TitlePage* page = model.currentTitlePage())
            for (OperatedButton* button : OperatedButtonsOf(*page))
                buttons.push_back(button);
        break;
    case kChapterPageKind:
        if (ChapterPage* page = model.currentChapterPage())
            for (OperatedButton* button : OperatedButtonsOf(*page))
                buttons.push_back(button);
        break;
    default:
        break;
    }
    return buttons;
}

// The four fields are reset together, so that no page is left flagged for a video whose path is
// gone or with a start time from the former one.
void ClearBackground(MenuPage& page)
{
    ClearField(page.background);
    ClearField(page.backgroundvideo);
    page.usevideoforbk = 0;
    page.videostarttime = 0;
}

// The order of the tests matches SetOpacity, so the value shown belongs to the item a change would
// reach. Entries of the selection list are not looked at: for them the result is empty.
std::optional<float> SelectedOpacity(const CanvasModel& model)
{
    if (model.selectedButton())
        return model.selectedButton()->opacity;
    if (model.selectedText())
        return model.selectedText()->opacity;
    if (model.selectedOperatedButton())
        return model.selectedOperatedButton()->opacity;
    return std::nullopt;
}

// The page states shared by the three page pop-ups.
void AddPageStates(std::map<int, bool>& states, const MenuPage& page)
{
    // Removing is offered for a file that exists on disk, not just for a path that is filled in.
    states[kRemoveBackgroundImageCommand] = FileExists(page.background);
    states[kRemoveBackgroundMusicCommand] = FileExists(page.backgroundmusic);
    states[kRemoveTextsCommand] = !page.texts.empty();
    // Both are needed: the page must be set to use a video and the video file must exist.
    states[kSelectVideoStartTimeCommand] = page.usevideoforbk != 0 && FileExists(page.backgroundvideo);
}

// Index 0 of 3 pages turns off First and Previous and leaves Next and Last on; index 2 of 3 does
// the reverse, as 2 >= 3 - 1. A single page turns off all four.
void AddPagingStates(std::map<int, bool>& states, std::int32_t index, std::size_t count)
{
    const bool first = index <= 0 || count <= 1;
    // The count is made signed before 1 is taken off. With no pages this gives -1, so index 0
    // counts as last; unsigned arithmetic would wrap to a huge number instead.
    const bool last = index >= static_cast<std::int32_t>(count) - 1;
    states[kFirstPageCommand] = !first;
    states[kPreviousPageCommand] = !first;
    states[kNextPageCommand] = !last;
    states[kLastPageCommand] = !last;
}

bool AnyShown(std::initializer_list<const OperatedButton*> buttons)
{
    return std::any_of(buttons.begin(), buttons.end(),
                       [](const OperatedButton* button) { return button->disable == 0; });
}

} // namespace

// An empty result means that the canvas runs the command itself. Properties of a navigation button
// go out as the Add Button command, so both open the same thing in the editor; paging and Remove
// change to the editor's own ids.
std::optional<int> ForwardedCommand(int command)
{
    switch (command) {
    case kPreviewCommand:
    case kSaveCommand:
    case kAddButtonCommand:
        return command;
    case kOperatedButtonPropertiesCommand:
        return kAddButtonCommand;
    case kFirstPageCommand:
        return kEditorFirstPage;
    case kPreviousPageCommand:
        return kEditorPreviousPage;
    case kNextPageCommand:
        return kEditorNextPage;
    case kLastPageCommand:
        return kEditorLastPage;
    case kAddNewPageCommand:
        return kEditorAddNewPage;
    case kRemoveCommand:
        return kEditorRemove;
    default:
        return std::nullopt;
    }
}

// The order of the tests is the priority: entries in the selection list win over a single item,
// and the page's own menu comes up only when nothing is selected. A selected button on a page that
// is neither title nor chapter page gives None, so no menu opens.
ContextPopup ChooseContextPopup(const CanvasModel& model)
{
    if (!model.selectionList().empty())
        return ContextPopup::MultiObjects;
    if (model.selectedOperatedButton())
        return ContextPopup::OperatedButton;
    if (model.selectedButton()) {
        if (model.pageMode() == kTitlePageKind)
            return ContextPopup::TitleButton;
        return model.pageMode() == kChapterPageKind ? ContextPopup::ChapterButton : ContextPopup::None;
    }
    if (model.selectedText())
        return ContextPopup::Text;
    switch (model.pageMode()) {
    case kTitlePageKind:
        return ContextPopup::PageTitle;
    case kChapterPageKind:
        return ContextPopup::PageChapter;
    default:
        return ContextPopup::PageGuide;
    }
}

// The order here is the order on screen, and the separator and opacity values are markers that
// buildPopup turns into menu parts. A new command needs an entry here, a default text and, if it
// can be unavailable, a state in PopupItemStates.
std::vector<int> PopupItems(ContextPopup popup)
{
    const std::vector<int> background
        = {kAddBackgroundMusicCommand,  kRemoveBackgroundImageCommand, kRemoveBackgroundMusicCommand,
           kRemoveTextsCommand,         kRemoveButtonsCommand,         kMenuSeparator,
           kSelectVideoStartTimeCommand};
    const std::vector<int> paging
        = {kFirstPageCommand, kPreviousPageCommand, kNextPageCommand, kLastPageCommand, kAddNewPageCommand};
    std::vector<int> items;
    const auto append = [&items](const std::vector<int>& more) { items.insert(items.end(), more.begin(), more.end()); };
    switch (popup) {
    case ContextPopup::PageGuide:
        append({kPreviewCommand, kAddButtonCommand, kMenuSeparator});
        append(background);
        append({kMenuSeparator, kSaveCommand});
        break;
    case ContextPopup::PageTitle:
    case ContextPopup::PageChapter:
        append({kPreviewCommand, kAddButtonCommand, kMenuSeparator});
        append(paging);
        append({kMenuSeparator});
        append(background);
        append({kMenuSeparator});
        // Title and chapter menus differ only here: a chapter page also offers the way back to its
        // title.
        if (popup == ContextPopup::PageTitle)
            append({kRemoveTitleButtonsCommand});
        else
            append({kRemoveChapterButtonsCommand, kGoToTitleCommand});
        append({kRemoveCommand, kMenuSeparator, kSaveCommand});
        break;
    case ContextPopup::OperatedButton:
        append({kOpacitySubmenu, kOperatedButtonPropertiesCommand, kRemoveCommand});
        break;
    case ContextPopup::TitleButton:
        append({kOpacitySubmenu, kTitlePropertiesCommand, kGoToChapterCommand, kRemoveChapterCommand, kRemoveCommand});
        break;
    case ContextPopup::ChapterButton:
        append({kOpacitySubmenu, kGoToTitleCommand, kRemoveCommand});
        break;
    case ContextPopup::Text:
        append({kOpacitySubmenu, kEditTextCommand, kRemoveCommand});
        break;
    case ContextPopup::MultiObjects:
        append({kOpacitySubmenu, kRemoveCommand});
        break;
    case ContextPopup::None:
        break;
    }
    return items;
}

QString DefaultCommandText(int command)
{
    // Opacity labels are calculated, so they need no table entry: the third id of the range gives
    // (2 + 1) * 10, shown as "30%".
    if (command >= kOpacity10Command && command <= kOpacity100Command)
        return QString::number((command - kOpacity10Command + 1) * 10) + u'%';
    static const std::map<int, const char*> texts = {
        {kPreviewCommand, "Preview"},
        {kAddButtonCommand, "Add Button"},
        {kSaveCommand, "Save"},
        {kFirstPageCommand, "First Page"},
        {kPreviousPageCommand, "Previous Page"},
        {kNextPageCommand, "Next Page"},
        {kLastPageCommand, "Last Page"},
        {kAddNewPageCommand, "Add New Page"},
        {kAddBackgroundMusicCommand, "Add Background Music"},
        {kRemoveBackgroundImageCommand, "Remove Background Image"},
        {kRemoveBackgroundMusicCommand, "Remove Background Music"},
        {kRemoveTextsCommand, "Remove Texts"},
        {kRemoveButtonsCommand, "Remove Buttons"},
        {kSelectVideoStartTimeCommand, "Select Background Video Start Time"},
        {kRemoveTitleButtonsCommand, "Remove Title Buttons"},
        {kRemoveChapterButtonsCommand, "Remove Chapter Buttons"},
        {kRemoveCommand, "Remove"},
        {kGoToTitleCommand, "Go To Title"},
        {kGoToChapterCommand, "Go To Chapter"},
        {kRemoveChapterCommand, "Remove Chapter"},
        {kTitlePropertiesCommand, "Properties"},
        {kOperatedButtonPropertiesCommand, "Properties"},
        {kEditTextCommand, "Edit"},
        {kOpacitySubmenu, "Opacity"},
    };
    const auto found = texts.find(command);
    // A command without an entry gets an empty text, not an error, so a forgotten one shows up as
    // a blank menu item.
    return found != texts.end() ? QString::fromLatin1(found->second) : QString();
}

// Holds just the commands that can be unavailable; PreparePopup leaves the others as they are. If
// the mode has no current page the map stays empty.
std::map<int, bool> PopupItemStates(const CanvasModel& model, ContextPopup popup)
{
    std::map<int, bool> states;
    switch (popup) {
    case ContextPopup::PageGuide:
        if (GuidePage* guide = model.project().guide.get()) {
            AddPageStates(states, *guide);
            states[kRemoveButtonsCommand] = AnyShown({&guide->btnplay, &guide->btnintotitle});
        }
        break;
    case ContextPopup::PageTitle:
        if (TitlePage* page = model.currentTitlePage()) {
            AddPagingStates(states, page->pageindex, model.project().titles.size());
            AddPageStates(states, *page);
            states[kRemoveButtonsCommand]
                = AnyShown({&page->btnprev, &page->btnnext, &page->btnback, &page->btnplaymovie});
            states[kRemoveTitleButtonsCommand] = !page->buttons.empty();
        }
        break;
    case ContextPopup::PageChapter:
        if (ChapterPage* page = model.currentChapterPage()) {
            // A chapter page without an owner button is counted as the single page of its set, so
            // at index 0 paging is turned off in both directions.
            AddPagingStates(states, page->pageindex, page->ownerbutton ? page->ownerbutton->chapters.size() : 1);
            AddPageStates(states, *page);
            states[kRemoveButtonsCommand] = AnyShown({&page->btnprev, &page->btnnext, &page->btnback});
            states[kRemoveChapterButtonsCommand] = !page->buttons.empty();
        }
        break;
    case ContextPopup::TitleButton:
        if (const MenuButton* button = model.selectedButton())
            states[kRemoveChapterCommand] = !button->chapters.empty();
        break;
    default:
        break;
    }
    return states;
}

// The reverse of the calculation in OnCommand: 30 percent gives kOpacity10Command - 1 + 3, the
// third item. Integer division rounds down, so 35 percent also marks the 30% item, and a value
// under 10 falls before the range and marks none.
std::optional<int> CheckedOpacityCommand(const CanvasModel& model, ContextPopup popup)
{
    // A multiple selection has no one opacity to mark, so its pop-up is left out along with the
    // page pop-ups.
    if (popup != ContextPopup::OperatedButton && popup != ContextPopup::TitleButton
        && popup != ContextPopup::ChapterButton && popup != ContextPopup::Text)
        return std::nullopt;
    const std::optional<float> opacity = SelectedOpacity(model);
    if (!opacity)
        return std::nullopt;
    return kOpacity10Command - 1 + OpacityPercent(*opacity) / 10;
}

// Puts the page's buttons, texts and shown navigation buttons in the selection list. False tells
// the caller that nothing changed: there is no page, it has no items, or the list already has as
// many entries as there are items. The comparison is by number, not item by item.
bool SelectAll(CanvasModel& model)
{
    MenuPage* page = model.shownPage();
    if (!page)
        return false;
    const std::vector<OperatedButton*> shown = ShownOperatedButtons(model);
    const std::size_t candidates = page->buttons.size() + page->texts.size() + shown.size();
    SelectionList& list = model.selectionList();
    if (candidates == 0 || static_cast<std::size_t>(list.size()) == candidates)
        return false;
    // The single selection and its frame go first, as items are now marked by their list entries.
    // The list is emptied so that each toggle below adds its item.
    model.clearSingleSelection();
    model.hideTracker();
    list.clear();
    for (const auto& button : page->buttons)
        list.toggle(button.get());
    for (const auto& text : page->texts)
        list.toggle(text.get());
    for (OperatedButton* button : shown)
        list.toggle(button);
    return true;
}

// A single item takes the value before the list is considered, in the order SelectedOpacity reads
// it. False means that nothing is selected and the page needs no new composition.
bool SetOpacity(CanvasModel& model, float opacity)
{
    if (model.selectedButton())
        model.selectedButton()->opacity = opacity;
    else if (model.selectedText())
        model.selectedText()->opacity = opacity;
    else if (model.selectedOperatedButton())
        model.selectedOperatedButton()->opacity = opacity;
    else if (!model.selectionList().empty()) {
        for (const auto& entry : model.selectionList().entries()) {
            // An entry stands for one of three kinds of item; the last branch relies on
            // operatedButton being set when the other two are null.
            if (entry->button)
                entry->button->opacity = opacity;
            else if (entry->text)
                entry->text->opacity = opacity;
            else
                entry->operatedButton->opacity = opacity;
        }
    } else {
        return false;
    }
    return true;
}

// Applies only when nothing narrower is meant: with entries in the selection list or a single
// selected text it does nothing and returns false.
bool RemoveTexts(CanvasModel& model)
{
    MenuPage* page = model.shownPage();
    if (!page || !model.selectionList().empty() || model.selectedText() || page->texts.empty())
        return false;
    RemovePageText(model, page, nullptr);
    return true;
}

// Navigation buttons are members of their page and cannot be taken out, so removing one means
// setting its disable field. The result is true only if at least one was still shown.
bool HideOperatedButtons(CanvasModel& model)
{
    bool changed = false;
    for (OperatedButton* button : PageOperatedButtons(model)) {
        if (button->disable == 0) {
            button->disable = 1;
            changed = true;
        }
    }
    return changed;
}

// Resets the video flag and start time along with the image, but unlike ClearBackground keeps the
// path in backgroundvideo.
bool RemoveBackgroundImage(CanvasModel& model)
{
    MenuPage* page = model.shownPage();
    if (!page)
        return false;
    ClearField(page->background);
    page->usevideoforbk = 0;
    page->videostarttime = 0;
    return true;
}

// Returns the shown page even if it had no music, and null only without a page; the caller uses
// the pointer for its page-changed signal.
MenuPage* RemoveBackgroundMusic(CanvasModel& model)
{
    MenuPage* page = model.shownPage();
    if (page)
        ClearField(page->backgroundmusic);
    return page;
}

// Prepares the editor's Remove, which the caller sends when this returns true. Earlier entries are
// dropped first, as they would otherwise be removed along with the buttons. The guide page is
// refused.
bool SelectPageButtonsForRemoval(CanvasModel& model)
{
    MenuPage* page = model.shownPage();
    if (!page || model.pageMode() == kGuidePageKind || page->buttons.empty())
        return false;
    SelectionList& list = model.selectionList();
    list.clear();
    for (const auto& button : page->buttons)
        list.toggle(button.get());
    // The entries only name what Remove takes: no frames.
    for (const auto& entry : list.entries())
        entry->frame = {};
    return true;
}

// Goes through the guide, the title pages and the chapter pages, whichever of them is shown, but
// returns true only if the shown page was among those cleared, since only that one needs composing
// again.
bool RemoveBackgroundUse(CanvasModel& model, const ThumbnailItem& item)
{
    // Pages are matched by their background field alone: an item used as a video background is
    // compared by its image, any other by its source. The view points into the item's own field,
    // so clearing pages does not disturb it.
    const std::u16string_view compared
        = item.usevideoforbackground != 0 ? FieldText(item.image) : FieldText(item.source);
    const auto uses = [&compared](const MenuPage& page) { return FieldText(page.background) == compared; };
    bool shownChanged = false;
    const MenuPage* shown = model.shownPage();
    const auto clear = [&](MenuPage& page) {
        ClearBackground(page);
        shownChanged = shownChanged || &page == shown;
    };
    if (GuidePage* guide = model.project().guide.get()) {
        if (FileExists(guide->background) && uses(*guide))
            clear(*guide);
    }
    for (const auto& title : model.project().titles) {
        if (uses(*title))
            clear(*title);
    }
    // Chapter pages have no list of their own in the project; they are reached through the title
    // buttons that own them.
    for (const auto& title : model.project().titles) {
        for (const auto& button : title->buttons) {
            for (const auto& chapter : button->chapters) {
                if (uses(*chapter))
                    clear(*chapter);
            }
        }
    }
    return shownChanged;
}

// Works from a chapter page back through its owner button to the title page that holds the button,
// and returns null without changing the model if one of these links is missing.
MenuButton* GoToTitle(CanvasModel& model)
{
    ChapterPage* chapter = model.pageMode() == kChapterPageKind ? model.currentChapterPage() : nullptr;
    MenuButton* button = chapter ? chapter->ownerbutton : nullptr;
    if (!button || !button->ownerpage)
        return nullptr;
    // The cast is unchecked and relies on a chapter page's owner button lying on a title page.
    model.setCurrentTitlePage(static_cast<TitlePage*>(button->ownerpage));
    model.setPageMode(kTitlePageKind);
    SelectTitleButton(model, *button);
    return button;
}

// Leaves the button as the sole selection: the list is emptied, the single selection set and the
// frame drawn around it. OnCommand calls it a second time after the tab change.
void SelectTitleButton(CanvasModel& model, MenuButton& button)
{
    model.selectionList().clear();
    model.selectButton(&button);
    model.showTracker(ItemRect(button));
}

// For a selected title button, existing chapter pages come before splitting, and splitting needs a
// source that supports seeking. Away from the title page, without a button or with the edit box
// open, a selected text is edited instead.
ChapterStep GoToChapterStep(const CanvasModel& model, bool editBoxVisible)
{
    const MenuButton* button = model.selectedButton();
    if (model.pageMode() != kTitlePageKind || !button || editBoxVisible)
        return model.selectedText() ? ChapterStep::EditText : ChapterStep::Nothing;
    // A still image, or a button whose start and end time are equal, has no running time to divide
    // into chapters.
    if (button->bStillImage != 0 || button->starttime == button->endtime)
        return ChapterStep::Nothing;
    if (!button->chapters.empty())
        return ChapterStep::ShowChapterPages;
    return button->supportseeking != 0 ? ChapterStep::SplitChapters : ChapterStep::Nothing;
}

// The button is read before the selection is cleared and is returned to the caller. Without a
// selected button the mode does not change and the result is null.
MenuButton* EnterChapterMode(CanvasModel& model)
{
    MenuButton* button = model.selectedButton();
    if (!button)
        return nullptr;
    model.setPageMode(kChapterPageKind);
    model.hideTracker();
    model.clearSingleSelection();
    model.selectionList().clear();
    return button;
}

DoubleClickStep ChooseDoubleClickStep(const CanvasModel& model, bool editBoxVisible)
{
    const MenuPage* page = model.shownPage();
    const bool videoPage = page && page->usevideoforbk != 0;
    if (model.pageMode() == kTitlePageKind && model.selectedButton() && !editBoxVisible) {
        const MenuButton* button = model.selectedButton();
        // These are the conditions under which GoToChapterStep shows or splits chapters, so the
        // Chapter step always leads to one of the two. A title button that fails them goes on to
        // the checks below.
        if (button->bStillImage == 0 && button->endtime != button->starttime
            && (!button->chapters.empty() || button->supportseeking != 0))
            return DoubleClickStep::Chapter;
    } else if (model.selectedText()) {
        return DoubleClickStep::EditText;
    }
    if (model.selectedOperatedButton())
        return DoubleClickStep::OperatedButtonDialog;
    return videoPage ? DoubleClickStep::VideoStartTime : DoubleClickStep::Nothing;
}

// Turns a filter of label and pattern pairs parted by "|" into Qt's form. With the labels Audio
// and All, "%s (*.mp3;*.wma)|*.mp3;*.wma|%s|*.*" gives "Audio (*.mp3 *.wma)" and "All (*.*)".
QStringList QtNameFilters(const QString& designerFilter, const QStringList& labels)
{
    QString filled = designerFilter;
    qsizetype from = 0;
    for (const QString& label : labels) {
        const qsizetype at = filled.indexOf(QStringLiteral("%s"), from);
        if (at < 0)
            break;
        filled.replace(at, 2, label);
        // The search goes on behind the inserted label, so a "%s" inside a label is not taken for
        // the next place to fill.
        from = at + label.size();
    }
    QStringList filters;
    const QStringList parts = filled.split(u'|');
    // Parts are taken two at a time, and a last part without a partner is passed over.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString label = parts[i];
        const qsizetype open = label.indexOf(u'(');
        // A pattern list already in the label is cut off, because Qt reads the patterns from the
        // brackets and these are written anew from the second part.
        if (open >= 0)
            label.truncate(open);
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        filters << label.trimmed() + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return filters;
}
