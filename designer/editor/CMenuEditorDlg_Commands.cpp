// The commands: the page tabs, lists, page buttons, tool panel and template combo drive
// the topic classes; their events reach the controls through direct connections, so each
// side effect happens where the command's steps put it.
#include "designer/editor/CMenuEditorDlg.h"

#include "controls/CQvBitmapButton.h"
#include "controls/CSkinComboBox.h"
#include "designer/canvas/CMenuPageCanvas.h"
#include "designer/canvas/CanvasCommands.h"
#include "designer/canvas/CanvasTexts.h"
#include "designer/editor/CEditorDialogs.h"
#include "designer/editor/CSkinTabBar.h"
#include "designer/editor/CTexturedStatic.h"
#include "designer/editor/EditorTopics.h"
#include "designer/lists/CSourceListFrame.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuText.h"

#include <QCheckBox>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>

// Builds the dialogs and the topic classes, then joins the two directions: topic events to the
// controls first, user actions to the topics after. Most actions go straight to a topic method,
// while font, opacity and template choice pass through methods of this window that need its
// controls. The combos, lists, buttons and canvas must exist before this runs, because they are
// dereferenced without a check.
void CMenuEditorDlg::connectTopics()
{
    // The dialogs come first because the topics take a reference to them.
    m_pDialogs = std::make_unique<CEditorDialogs>(this, m_texts, m_hostFolder, m_templateState, m_sinks);
    m_pTopics = std::make_unique<EditorTopics>(m_pCanvas->model(), *m_pTitleList, *m_pChapterList, *m_pBackgroundList,
                                               *m_pDialogs, m_hostFolder, m_templateState);
    connectTopicEvents();
    // Every connection ends with the topics, before the controls go.
    QObject* topics = &m_pTopics->events;
    // The lambdas below capture these references. They bind to the members inside m_pTopics, not
    // to the local names, so they stay usable after this function returns for as long as m_pTopics
    // lives.
    EditorPages& pages = m_pTopics->pages;
    EditorPageCommands& commands = m_pTopics->commands;
    EditorToolPanel& tools = m_pTopics->tools;
    EditorTemplates& templates = m_pTopics->templates;

    connect(m_pTabBar, &CSkinTabBar::UWM_PAGE_TAB_SELECTED, topics,
            [&pages](CSkinTabBar*, int tab) { pages.OnPageTabSelected(tab); });
    connect(m_pCanvas, &CMenuPageCanvas::UWM_PAGE_TAB_SELECTED, topics,
            [&pages](int tab, int) { pages.OnPageTabSelected(tab); });
    connect(m_pCanvas, &CMenuPageCanvas::UWM_CANVAS_TITLE_DROPPED, topics,
            [&pages](MenuButton* button) { pages.OnCanvasTitleDropped(button); });
    connect(m_pCanvas, &CMenuPageCanvas::UWM_CANVAS_SET_MODE, topics,
            [&pages](std::int32_t mode, MenuButton* button) { pages.OnCanvasSetMode(mode, button); });
    // A chapter dropped at a point: y in the high word, x in the low.
    connect(m_pCanvas, &CMenuPageCanvas::UWM_CANVAS_ADD_CHAPTERS, topics, [&pages](std::uint32_t point) {
        // The shift is unsigned, so both halves come out as 0 to 65535. For example 0x00640032
        // gives x 50 and y 100.
        pages.OnCanvasAddChapters(QPoint(static_cast<int>(point & 0xFFFF), static_cast<int>(point >> 16)));
    });
    // The three lists share their handlers; the frame passed along tells the topic which list it
    // was.
    for (CSourceListFrame* list : {m_pBackgroundList, m_pTitleList, m_pChapterList}) {
        connect(list, &CSourceListFrame::UWM_LIST_SELCHANGED, topics,
                [&pages](CSourceListFrame* frame, int previous) { pages.OnListSelChanged(frame, previous); });
        connect(list, &CSourceListFrame::UWM_LIST_ITEM_ACTIVATE, topics,
                [&pages](CSourceListFrame* frame, int row) { pages.OnListItemActivate(frame, row); });
    }
    const std::pair<CQvBitmapButton*, void (EditorPageCommands::*)()> pageButtons[] = {
        {m_pBtnAddNewPage, &EditorPageCommands::OnAddNewPage},
        {m_pBtnPageUp, &EditorPageCommands::OnPreviousPage},
        {m_pBtnPageDown, &EditorPageCommands::OnNextPage},
        {m_pBtnFirstPage, &EditorPageCommands::OnFirstPage},
        {m_pBtnLastPage, &EditorPageCommands::OnLastPage},
        {m_pBtnRemove, &EditorPageCommands::OnRemove},
        {m_pBtnMusicStart, &EditorPageCommands::OnMusicStartTimeButton},
        {m_pBtnVideoStart, &EditorPageCommands::OnVideoStartTimeButton},
    };
    // The handler is captured by value because the table is a local array that is gone when a
    // click arrives.
    for (const auto& [button, handler] : pageButtons)
        connect(button, &QAbstractButton::clicked, topics, [&commands, handler] { (commands.*handler)(); });
    const std::pair<CQvBitmapButton*, void (EditorToolPanel::*)()> toolButtons[] = {
        {m_pBtnAddButton, &EditorToolPanel::OnAddButton},
        {m_pBtnUseBackground, &EditorToolPanel::OnUseBackground},
        {m_pBtnAddToPage, &EditorToolPanel::OnAddItemToPage},
        {m_pBtnAutoAdd, &EditorToolPanel::OnAutoAddTitles},
    };
    for (const auto& [button, handler] : toolButtons)
        connect(button, &QAbstractButton::clicked, topics, [&tools, handler] { (tools.*handler)(); });
    connect(m_pEnableGuide, &QCheckBox::toggled, topics, [&tools](bool checked) { tools.OnEnableGuide(checked); });
    // textChanged also fires when code sets the text, so a duration written through durationShown
    // comes back to OnDurationChange whenever it differs from the old text.
    connect(m_pDurationEdit, &QLineEdit::textChanged, topics,
            [&tools](const QString& text) { tools.OnDurationChange(text); });
    // activated reports a choice by the user, not setCurrentIndex, so selecting an item from code
    // does not run the music command again.
    connect(m_pMusicCombo, &QComboBox::activated, topics,
            [this, &tools](int index) { tools.OnMusicSelEndOk(index, m_pMusicCombo->itemText(index)); });
    // A combo that is not editable has no line edit, hence the test. textEdited leaves out text
    // set from code, unlike the duration's textChanged.
    if (QLineEdit* typed = m_pMusicCombo->lineEdit())
        connect(typed, &QLineEdit::textEdited, topics,
                [&tools](const QString& text) { tools.OnMusicEditChange(text); });
    connect(m_pBtnFont, &QAbstractButton::clicked, topics, [this] { OnTextFont(); });
    connect(m_pBtnOpacity, &QAbstractButton::clicked, topics, [this] { OnOpacityButton(); });
    connect(m_pTemplateCombo, &QComboBox::activated, topics, [this](int index) { OnTemplateSelEndOk(index); });
    // ShowRememberedPath runs after the template step whatever came of it, since nothing here
    // branches on the result.
    connect(m_pBtnOpenTemplate, &QAbstractButton::clicked, topics, [&templates] {
        templates.OpenTemplate();
        templates.ShowRememberedPath();
    });
    connect(m_pBtnSaveAsTemplate, &QAbstractButton::clicked, topics, [&templates] {
        templates.SaveAsTemplate();
        templates.ShowRememberedPath();
    });
}

// Routes each topic event to the control or window method that shows it. The direct connections
// run the receiver inside the emit, so the topic's next statement already sees the changed
// control; a queued connection would break that order.
void CMenuEditorDlg::connectTopicEvents()
{
    EditorEvents* events = &m_pTopics->events;
    connect(events, &EditorEvents::tabSelected, m_pTabBar, &CSkinTabBar::SetCurSel, Qt::DirectConnection);
    connect(events, &EditorEvents::pageNumberShown, this, &CMenuEditorDlg::ShowPageNumber, Qt::DirectConnection);
    connect(events, &EditorEvents::textEditEnded, this, &CMenuEditorDlg::EndTextEdit, Qt::DirectConnection);
    connect(
        events, &EditorEvents::pageNumberCleared, this, [this] { m_pPageNumber->setText(QString()); },
        Qt::DirectConnection);
    connect(events, &EditorEvents::pageRedrawn, m_pCanvas, &CMenuPageCanvas::RedrawPage, Qt::DirectConnection);
    connect(events, &EditorEvents::selectionToolsUpdated, m_pCanvas, &CMenuPageCanvas::UpdateAlignTools,
            Qt::DirectConnection);
    connect(events, &EditorEvents::pageModeLaidOut, this, &CMenuEditorDlg::LayoutForPageMode, Qt::DirectConnection);
    connect(events, &EditorEvents::musicShown, this, &CMenuEditorDlg::SelectMusicInCombo, Qt::DirectConnection);
    connect(
        events, &EditorEvents::musicItemDropped, this,
        [this](int index) {
            // The selection is cleared after the removal because a QComboBox that loses its
            // current item moves on to a neighbour, which would show music nobody chose.
            m_pMusicCombo->DeleteItem(index, true);
            m_pMusicCombo->setCurrentIndex(-1);
        },
        Qt::DirectConnection);
    connect(events, &EditorEvents::durationShown, m_pDurationEdit, &QLineEdit::setText, Qt::DirectConnection);
    connect(events, &EditorEvents::autoAddEnabled, m_pBtnAutoAdd, &QWidget::setEnabled, Qt::DirectConnection);
    connect(
        events, &EditorEvents::canvasFocused, m_pCanvas, [this] { m_pCanvas->setFocus(); }, Qt::DirectConnection);
    // The request takes the canvas's own command route, the same one the opacity popup uses.
    connect(
        events, &EditorEvents::videoStartTimeRequested, m_pCanvas,
        [this] { m_pCanvas->OnCommand(kSelectVideoStartTimeCommand); }, Qt::DirectConnection);
    connect(events, &EditorEvents::templatePathShown, this, &CMenuEditorDlg::ShowRememberedTemplate,
            Qt::DirectConnection);
    connect(events, &EditorEvents::templateBackgroundsAdded, this, &CMenuEditorDlg::AddTemplateBackgrounds,
            Qt::DirectConnection);
}

// Works on a local copy of the style, which the dialog edits in place. Nothing reaches the canvas
// until the dialog has returned true, and the font goes before the colour because its acceptance
// decides both.
void CMenuEditorDlg::OnTextFont()
{
    // The canvas's style is that of the text in its box, or of the next text; a selected
    // text outside the box starts from its own.
    TextStyle style = m_pCanvas->textStyle();
    const MenuText* selected = m_pCanvas->model().selectedText();
    // While the edit box is open the canvas style already belongs to its text, so the selected
    // text is consulted just when the box is closed.
    if (!m_pCanvas->editBoxVisible() && selected)
        style = {selected->font, selected->color};
    if (!m_pDialogs->ChooseTextFont(style.font, style.color))
        return;
    // A font that no longer fits the text on the page is refused, and its colour with it.
    if (m_pCanvas->SetTextFont(style.font))
        m_pCanvas->setTextColor(style.color);
}

// Offers 10% to 100% in a popup and sends the chosen item's command to the canvas. Without a
// selection there is nothing to apply it to, so focus simply returns to the canvas.
void CMenuEditorDlg::OnOpacityButton()
{
    if (!m_pTopics->tools.HasSelection()) {
        m_pCanvas->setFocus();
        return;
    }
    QMenu popup(this);
    popup.setObjectName(QStringLiteral("opacityPopup"));
    // The display text is the source of the check mark. An empty optional equals no item, so the
    // popup then opens with nothing checked.
    const std::optional<int> checked = EditorToolPanel::CheckedOpacityItem(m_pOpacityDisplay->text());
    // The loop needs the opacity commands to be consecutive, in steps of ten percent. The command
    // four above kOpacity10Command is item 4 and reads (4 + 1) * 10, so "50%".
    for (int command = kOpacity10Command; command <= kOpacity100Command; ++command) {
        const int item = command - kOpacity10Command;
        QAction* action = popup.addAction(QString::number((item + 1) * 10) + QLatin1Char('%'));
        action->setCheckable(true);
        action->setChecked(checked == item);
        action->setData(command);
    }
    // The popup lines up with the left border of the display, one pixel outside it, but opens at
    // the height of the mouse pointer.
    const QPoint at(m_pOpacityDisplay->mapToGlobal(QPoint(-1, 0)).x(), QCursor::pos().y());
    // exec blocks until the popup closes and returns null when it is dismissed, which leaves
    // display and canvas as they were.
    if (const QAction* chosen = popup.exec(at)) {
        m_pOpacityDisplay->setText(chosen->text());
        m_pCanvas->OnCommand(chosen->data().toInt());
    }
}

// Items below kFirstPathItem are not template paths, so the combo drops its selection instead of
// showing one of them as the current template.
void CMenuEditorDlg::OnTemplateSelEndOk(int index)
{
    if (index < EditorTemplates::kFirstPathItem)
        m_pTemplateCombo->setCurrentIndex(-1);
    // The text is read by the index passed in, so clearing the selection above does not affect it.
    m_pTopics->templates.OnTemplateSelEndOk(index, m_pTemplateCombo->itemText(index).toStdString());
}

void CMenuEditorDlg::ShowRememberedTemplate(const std::string& path)
{
    if (path.empty()) {
        m_pTemplateCombo->setCurrentIndex(-1);
        return;
    }
    const QString text = QString::fromStdString(path);
    // The search skips the leading items that are not paths and compares the whole text exactly. A
    // path already listed is selected again rather than added twice.
    for (int item = EditorTemplates::kFirstPathItem; item < m_pTemplateCombo->count(); ++item) {
        if (m_pTemplateCombo->itemText(item) == text) {
            m_pTemplateCombo->setCurrentIndex(item);
            return;
        }
    }
    // AddString's result serves as the index to select. setCurrentIndex does not emit activated,
    // so showing the path does not apply the template.
    m_pTemplateCombo->setCurrentIndex(m_pTemplateCombo->AddString(text, true));
}
