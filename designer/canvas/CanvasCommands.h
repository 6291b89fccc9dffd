#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

class CanvasModel;
struct MenuButton;
struct MenuPage;
struct ThumbnailItem;

// The commands of the canvas's context menus and keys, without a window: which pop-up a
// right click opens, which of its items are enabled and checked, and what the commands do
// to the project. Commands the editor runs are forwarded by id.

enum CanvasCommandId : int {
    kPreviewCommand = 414,
    kAddButtonCommand = 504, // the navigation-button dialog
    kSaveCommand = 415,
    kFirstPageCommand = 32801,
    kPreviousPageCommand = 32802,
    kNextPageCommand = 32803,
    kLastPageCommand = 32804,
    kAddNewPageCommand = 32808,
    kAddBackgroundMusicCommand = 32789,
    kRemoveBackgroundImageCommand = 32790,
    kRemoveBackgroundMusicCommand = 32791,
    kRemoveTextsCommand = 32792,
    kRemoveButtonsCommand = 32793,
    kSelectVideoStartTimeCommand = 32810,
    kRemoveTitleButtonsCommand = 32806,
    kRemoveChapterButtonsCommand = 32807,
    kRemoveCommand = 32795,
    kGoToTitleCommand = 32799,
    kGoToChapterCommand = 32797,
    kRemoveChapterCommand = 32798,
    kTitlePropertiesCommand = 32809,
    kOperatedButtonPropertiesCommand = 32796,
    kEditTextCommand = 32800,
    kSelectAllCommand = 32775,
    kOpacity10Command = 32777, // up to kOpacity100Command, 10 % apart
    kOpacity100Command = 32786,
};
// The editor's own commands that some canvas commands are forwarded as.
enum EditorCommandId : int {
    kEditorAddNewPage = 406,
    kEditorPreviousPage = 407,
    kEditorNextPage = 408,
    kEditorRemove = 411,
    kEditorFirstPage = 703,
    kEditorLastPage = 704,
};
// The editor command a forwarded canvas command becomes; none for the canvas's own.
std::optional<int> ForwardedCommand(int command);

// The pop-ups of the context menu in their order.
enum class ContextPopup {
    PageGuide,
    PageTitle,
    PageChapter,
    OperatedButton,
    TitleButton,
    ChapterButton,
    Text,
    MultiObjects,
    None, // a button selected on the guide page
};
inline constexpr int kContextPopupCount = 8;
// The pop-up for the selection: the group, the single item, or the page of the mode.
ContextPopup ChooseContextPopup(const CanvasModel& model);

// An item of a pop-up: a command, a separator (0) or the nested opacity pop-up (-1).
inline constexpr int kMenuSeparator = 0;
inline constexpr int kOpacitySubmenu = -1;
std::vector<int> PopupItems(ContextPopup popup);
// The texts a pop-up's items show before the language file names them.
QString DefaultCommandText(int command);

// Items greyed or enabled for the shown page; the others keep their default, enabled.
std::map<int, bool> PopupItemStates(const CanvasModel& model, ContextPopup popup);
// The opacity item that carries the check mark: that of the selected item's opacity; none
// for a group or a page.
std::optional<int> CheckedOpacityCommand(const CanvasModel& model, ContextPopup popup);

// Every button, text and shown navigation button of the page joins the selection list; false
// when there is none or all are already selected.
bool SelectAll(CanvasModel& model);
// The single selection's opacity, or else every listed item's; false when nothing took it.
bool SetOpacity(CanvasModel& model, float opacity);
// Every text of the shown page, unless a text or the group is selected.
bool RemoveTexts(CanvasModel& model);
// The shown page's navigation buttons are switched off.
bool HideOperatedButtons(CanvasModel& model);
bool RemoveBackgroundImage(CanvasModel& model);
// The page whose music was removed; null without a page.
MenuPage* RemoveBackgroundMusic(CanvasModel& model);
// The page's buttons become the selection list, unframed, for the editor's Remove.
bool SelectPageButtonsForRemoval(CanvasModel& model);
// Every page that shows the removed background loses it (the guide page only while its file
// exists). True when the shown page changed.
bool RemoveBackgroundUse(CanvasModel& model, const ThumbnailItem& item);

// From a chapter page back to its title page, its title button selected; the button, or
// null when no chapter page is shown.
MenuButton* GoToTitle(CanvasModel& model);
// The button as the only selection, with the tracker on it.
void SelectTitleButton(CanvasModel& model, MenuButton& button);
// What Go To Chapter and a double click on a title button do.
enum class ChapterStep {
    Nothing,
    ShowChapterPages, // the button has them
    SplitChapters, // the title can be split in the chapter dialog
    EditText, // not a title button's command here: a selected text opens for editing
};
ChapterStep GoToChapterStep(const CanvasModel& model, bool editBoxVisible);
// The steps before the chapter pages of the selected title button show: chapter mode, no
// selection, no tracker. The button, or null.
MenuButton* EnterChapterMode(CanvasModel& model);

// What a double click does after its first click selected.
enum class DoubleClickStep { Nothing, EditText, Chapter, OperatedButtonDialog, VideoStartTime };
DoubleClickStep ChooseDoubleClickStep(const CanvasModel& model, bool editBoxVisible);

// The designer's file filter of background music, with the labels of audio and all files.
inline constexpr char kMusicFileFilter[]
    = "%s(*.wav;*.ogg;*.wma;*.mpa;*.mp2;*.mp3;*.m4a;*.au;*.aif;*.aiff;*.snd;*.aac;*.amr)|*.wav;*.ogg;*.wma;*.mpa;"
      "*.mp2;*.mp3;*.m4a;*.au;*.aif;*.aiff;*.snd;*.aac;*.amr|%s(*.*)|*.*;|";

// A designer file filter "%s(*.a;*.b)|*.a;*.b|...", its "%s" filled with the labels in
// order, as Qt name filters: "label (*.a *.b)" per group.
QStringList QtNameFilters(const QString& designerFilter, const QStringList& labels);
