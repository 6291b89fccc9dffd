// The canvas's context menus and the commands they and the editor send.
#include "designer/canvas/CMenuPageCanvas.h"

#include "controls/CQvBitmapButton.h"
#include "controls/UiFonts.h"
#include "controls/helpers/QFontFromLogFont.h"
#include "designer/canvas/AlignTools.h"
#include "designer/canvas/CCanvasTextEdit.h"
#include "designer/canvas/CanvasDrops.h"
#include "designer/canvas/PageBitmaps.h"
#include "designer/canvas/PageComposition.h"
#include "designer/canvas/PageItems.h"
#include "designer/canvas/PageStructure.h"
#include "designer/lists/ThumbnailPayload.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuPage.h"
#include "menuproject/MenuText.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "platform/WholeFile.h"

#include <QFileDialog>
#include <QMenu>

namespace {

// The language file's menu keys and the commands whose texts they give.
const std::pair<const char*, int> kMenuKeyCommands[] = {
    {"preview", kPreviewCommand},
    {"addbutton", kAddButtonCommand},
    {"addbkmusic", kAddBackgroundMusicCommand},
    {"removebkimage", kRemoveBackgroundImageCommand},
    {"removebkmusic", kRemoveBackgroundMusicCommand},
    {"removetexts", kRemoveTextsCommand},
    {"removebuttons", kRemoveButtonsCommand},
    {"save", kSaveCommand},
    {"selectbkvideotime", kSelectVideoStartTimeCommand},
    {"firstpage", kFirstPageCommand},
    {"previouspage", kPreviousPageCommand},
    {"nextpage", kNextPageCommand},
    {"lastpage", kLastPageCommand},
    {"addnewpage", kAddNewPageCommand},
    {"removetitlebuttons", kRemoveTitleButtonsCommand},
    {"gototitle", kGoToTitleCommand},
    {"removechapterbuttons", kRemoveChapterButtonsCommand},
    {"opacity", kOpacitySubmenu},
    {"properties", kOperatedButtonPropertiesCommand},
    {"properties", kTitlePropertiesCommand},
    {"gotochapter", kGoToChapterCommand},
    {"removechapter", kRemoveChapterCommand},
    {"edit", kEditTextCommand},
    {"remove", kRemoveCommand},
};

} // namespace

// Language texts are taken over key by key: a missing or empty entry leaves the command's text as
// it was, so a partial language file still gives readable menus. One key can serve two commands,
// as "properties" does, which is why the table is searched from its own side and not from the
// map's.
void CMenuPageCanvas::SetMenuTexts(const std::map<std::string, QString>& menu)
{
    for (const auto& [key, command] : kMenuKeyCommands) {
        if (const auto found = menu.find(key); found != menu.end() && !found->second.isEmpty())
            m_commandTexts[command] = found->second;
    }
    const auto text = [&menu](const char* key, const char* fallback) {
        const auto found = menu.find(key);
        return found != menu.end() && !found->second.isEmpty() ? found->second : QString::fromLatin1(fallback);
    };
    // The edit box takes its three texts in one call. If at least one of the keys is present they
    // are set together, the absent or empty ones in English; with none of the keys the box keeps
    // what it had.
    if (menu.count("cut") || menu.count("copy") || menu.count("paste"))
        m_textEdit->setMenuTexts(text("cut", "Cut"), text("copy", "Copy"), text("paste", "Paste"));
    // Pop-ups already built carry the former texts. Deleting them and setting their slots to null
    // makes PreparePopup build them afresh; a slot that kept its old pointer would be used again
    // there.
    for (QMenu*& popup : m_popups) {
        delete popup;
        popup = nullptr;
    }
}

void CMenuPageCanvas::SetTitlePropertiesCaption(const QString& caption)
{
    m_titleProperties->setText(caption);
}

void CMenuPageCanvas::SetMusicFilterLabels(const QString& audioFiles, const QString& allFiles)
{
    m_audioFilesLabel = audioFiles;
    m_allFilesLabel = allFiles;
}

// The list from PopupItems becomes a menu in the same order, still without states or marks, which
// PreparePopup sets at each opening. The canvas is the menu's parent, so a pop-up still held in
// m_popups is destroyed with the canvas.
QMenu* CMenuPageCanvas::buildPopup(ContextPopup popup)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("contextPopup%1").arg(static_cast<int>(popup)));
    const auto textOf = [this](int command) {
        const auto found = m_commandTexts.find(command);
        return found != m_commandTexts.end() ? found->second : DefaultCommandText(command);
    };
    const auto addCommand = [this](QMenu* target, int command, const QString& text) {
        QAction* action = target->addAction(text);
        action->setData(command);
        // Being queued, the command runs from the event loop after the signal has returned, not
        // inside the menu's own handling of the click. That matters because commands can open
        // dialogs and switch pages.
        connect(
            action, &QAction::triggered, this, [this, command] { OnCommand(command); }, Qt::QueuedConnection);
        return action;
    };
    for (const int item : PopupItems(popup)) {
        if (item == kMenuSeparator) {
            menu->addSeparator();
        } else if (item == kOpacitySubmenu) {
            QMenu* opacity = menu->addMenu(textOf(kOpacitySubmenu));
            // The opacity ids have to be consecutive, since this loop, OnCommand and
            // CheckedOpacityCommand all calculate with them. Their labels are percentages and are
            // not looked up in the language texts.
            for (int command = kOpacity10Command; command <= kOpacity100Command; ++command)
                addCommand(opacity, command, DefaultCommandText(command))->setCheckable(true);
        } else {
            addCommand(menu, item, textOf(item));
        }
    }
    return menu;
}

// Menus are built on first use and kept in their slot, so whatever depends on the selection is
// written anew here at each opening. The enum value is the slot's index, so None is turned away
// before the lookup; openContextMenu takes the null as no menu to show.
QMenu* CMenuPageCanvas::PreparePopup(ContextPopup popup)
{
    if (popup == ContextPopup::None)
        return nullptr;
    QMenu*& menu = m_popups[static_cast<std::size_t>(popup)];
    if (!menu)
        menu = buildPopup(popup);
    const std::map<int, bool> states = PopupItemStates(m_model, popup);
    const std::optional<int> checked = CheckedOpacityCommand(m_model, popup);
    // The opacity items sit one level down in a submenu, and the menu's own action list holds just
    // the top level, so they are appended to the flat list that the next loop works through.
    QList<QAction*> actions = menu->actions();
    for (QAction* action : menu->actions()) {
        if (action->menu())
            for (QAction* nested : action->menu()->actions())
                actions.push_back(nested);
    }
    for (QAction* action : actions) {
        const int command = action->data().toInt();
        // A command missing from the map keeps its enabled state. Separators and the submenu's
        // entry carry no data and read as command 0.
        if (const auto state = states.find(command); state != states.end())
            action->setEnabled(state->second);
        // When there is no opacity to show, checked is empty and a mark left from an earlier
        // opening is taken away.
        if (action->isCheckable())
            action->setChecked(checked && *checked == command);
    }
    return menu;
}

void CMenuPageCanvas::openContextMenu(const QPoint& globalPoint)
{
    if (QMenu* menu = PreparePopup(ChooseContextPopup(m_model)))
        menu->exec(globalPoint);
}

// Three stages in fixed order: commands the editor runs are sent on under the id ForwardedCommand
// gives, the opacity range is worked out from the id, and the rest go through the switch, where
// unknown ids have no effect. Select All changes no page content and so needs just afterPointer,
// not a new composition.
void CMenuPageCanvas::OnCommand(int command)
{
    if (const std::optional<int> forwarded = ForwardedCommand(command)) {
        emit commandForwarded(*forwarded);
        return;
    }
    if (command >= kOpacity10Command && command <= kOpacity100Command) {
        setFocus(Qt::OtherFocusReason);
        // The id's place in the range gives the fraction: the first id becomes 1 / 10 = 0.1, the
        // third 3 / 10 = 0.3.
        if (SetOpacity(m_model, static_cast<float>(command - kOpacity10Command + 1) / 10.0f))
            RedrawPage();
        UpdateAlignTools();
        return;
    }
    MenuPage* page = m_model.shownPage();
    switch (command) {
    case kSelectAllCommand:
        if (SelectAll(m_model))
            afterPointer();
        break;
    case kAddBackgroundMusicCommand:
        OnAddBackgroundMusic();
        break;
    case kRemoveBackgroundImageCommand:
        if (RemoveBackgroundImage(m_model))
            RedrawPage();
        break;
    case kRemoveBackgroundMusicCommand:
        if (MenuPage* changed = RemoveBackgroundMusic(m_model))
            emit UWM_CANVAS_PAGE_CHANGED(changed, m_model.pageMode());
        break;
    case kRemoveTextsCommand:
        if (RemoveTexts(m_model))
            RedrawPage();
        break;
    case kRemoveButtonsCommand:
        if (HideOperatedButtons(m_model))
            RedrawPage();
        break;
    case kSelectVideoStartTimeCommand:
        if (page && page->usevideoforbk != 0)
            emit startTimeRequested(page, m_model.pageMode(), false);
        break;
    case kRemoveTitleButtonsCommand:
    case kRemoveChapterButtonsCommand:
        // Nothing is deleted here: the page's buttons are put in the selection list, and the
        // editor's Remove command is then sent to act on that list.
        if (SelectPageButtonsForRemoval(m_model))
            emit commandForwarded(kEditorRemove);
        break;
    case kGoToTitleCommand:
        if (MenuButton* button = GoToTitle(m_model)) {
            // The editor shows the title pages, which ends every selection: the button is
            // selected once they show.
            emit UWM_PAGE_TAB_SELECTED(kTitlePageKind, 1);
            SelectTitleButton(m_model, *button);
            RedrawPage();
            afterPointer();
        }
        break;
    case kGoToChapterCommand:
        GoToChapter();
        break;
    case kRemoveChapterCommand:
        if (m_model.pageMode() == kTitlePageKind && m_model.selectedButton())
            RemoveChapterPage(m_model, m_model.selectedButton(), nullptr);
        break;
    case kTitlePropertiesCommand:
        if (MenuButton* button = m_model.selectedButton(); button && button->ownertype == kTitleButtonOwnerType)
            emit titlePropertiesRequested(button);
        break;
    case kEditTextCommand:
        StartTextEdit(m_model.selectedText());
        break;
    default:
        break;
    }
}

// Reached from the menu command and from a double click; GoToChapterStep decides by the selection.
// For a button without chapter pages the editor is asked to split it, and OnChaptersSplit carries
// on from there.
void CMenuPageCanvas::GoToChapter()
{
    switch (GoToChapterStep(m_model, editBoxVisible())) {
    case ChapterStep::ShowChapterPages: {
        DiscardTextBox();
        // EnterChapterMode hands the button back because it clears the selection that named it.
        MenuButton* button = EnterChapterMode(m_model);
        emit UWM_CANVAS_SET_MODE(kChapterPageKind, button);
        afterPointer();
        RedrawPage();
        break;
    }
    case ChapterStep::SplitChapters:
        emit splitChaptersRequested(m_model.selectedButton());
        break;
    case ChapterStep::EditText:
        StartTextEdit(m_model.selectedText());
        break;
    case ChapterStep::Nothing:
        break;
    }
}

// Without a selected button or the request file nothing happens. The button is read first, because
// EnterChapterMode drops the selection and the signal still needs it. If the pages cannot be
// built, the page mode stays as it was, but a visible text box has been closed by then.
void CMenuPageCanvas::OnChaptersSplit()
{
    MenuButton* button = m_model.selectedButton();
    // The two parts are joined without a separator, so the host folder has to end with one.
    const std::string request = m_model.hostFolder() + "menu/data/splitchapterInfo.xml";
    if (!button || !IsExistingFile(request))
        return;
    DiscardTextBox();
    if (!BuildChapterPages(m_model, request, button))
        return;
    EnterChapterMode(m_model);
    emit UWM_CANVAS_SET_MODE(kChapterPageKind, button);
    afterPointer();
    RedrawPage();
}

void CMenuPageCanvas::OnAddBackgroundMusic()
{
    MenuPage* page = m_model.shownPage();
    if (!page)
        return;
    // The labels fill the "%s" places of the designer's filter; the resulting entries are joined
    // with ";;", which is how Qt's file dialog expects them separated.
    const QStringList filters
        = QtNameFilters(QString::fromLatin1(kMusicFileFilter), {m_audioFilesLabel, m_allFilesLabel});
    const QString chosen = QFileDialog::getOpenFileName(this, QString(), QString(), filters.join(QStringLiteral(";;")));
    // A cancelled dialog returns an empty string, and the page then keeps the music it has.
    if (!chosen.isEmpty() && IsExistingFile(chosen.toStdString()))
        StorePathField(chosen.toStdString(), page->backgroundmusic);
    emit UWM_CANVAS_PAGE_CHANGED(page, m_model.pageMode());
}

void CMenuPageCanvas::RemoveBackgroundUse(const ThumbnailItem& item)
{
    // The leading colons pick the free function, as the plain name would find this member. The
    // page is composed again only when the shown page lost its background.
    if (::RemoveBackgroundUse(m_model, item))
        RedrawPage();
}
