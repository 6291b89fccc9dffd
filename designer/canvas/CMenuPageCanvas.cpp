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

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QStyleHints>

namespace {

// Trackers draw their hatched frame this wide, just outside the item.
constexpr int kHatchWidth = 4;

void PaintHatchedFrame(QPainter& painter, const PageRect& rect)
{
    const QRect inner = rect.toQRect();
    const QRect outer = inner.adjusted(-kHatchWidth, -kHatchWidth, kHatchWidth, kHatchWidth);
    const QRect sides[] = {
        QRect(outer.left(), outer.top(), outer.width(), kHatchWidth),
        QRect(outer.left(), inner.bottom() + 1, outer.width(), kHatchWidth),
        QRect(outer.left(), inner.top(), kHatchWidth, inner.height()),
        QRect(inner.right() + 1, inner.top(), kHatchWidth, inner.height()),
    };
    for (const QRect& side : sides) {
        painter.fillRect(side, QColor(255, 255, 255, 200));
        painter.fillRect(side, QBrush(Qt::black, Qt::BDiagPattern));
    }
}

void PaintBand(QPainter& painter, const PageRect& rect)
{
    const QRect band = rect.toQRect().adjusted(0, 0, -1, -1);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(band);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.drawRect(band);
}

// The title-properties button sits on a title button's corner.
constexpr int kTitlePropertiesWidth = 71;
constexpr int kTitlePropertiesHeight = 15;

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

CMenuPageCanvas::CMenuPageCanvas(std::string hostFolder, const MenuTemplateState* templateState, QWidget* parent)
    : QWidget(parent)
    , m_model(std::move(hostFolder), templateState)
    , m_pointer(m_model)
    , m_savedDoubleClickIntervalMs(QGuiApplication::styleHints()->mouseDoubleClickInterval())
    , m_textEdit(new CCanvasTextEdit(this))
    , m_titleProperties(new CQvBitmapButton(this))
    , m_textStyle(DefaultTextStyle())
{
    setObjectName(QStringLiteral("m_pPageCanvas"));
    setFixedSize(kCanvasWidth, kCanvasHeight);
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    setAcceptDrops(true);
    // The composed page covers every pixel: nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(kDoubleClickIntervalMs);
    m_model.setPageChangedHandler(
        [this](MenuPage* page, std::int32_t kind) { emit UWM_CANVAS_PAGE_CHANGED(page, kind); });

    m_textEdit->hide();
    m_textEdit->setFont(QFontFromLogFont(m_textStyle.font));
    m_textEdit->setTextColor(QColorFromColorRef(m_textStyle.color));
    connect(m_textEdit, &QPlainTextEdit::textChanged, this, &CMenuPageCanvas::followLines);
    connect(m_textEdit, &CCanvasTextEdit::lineBreakTyped, this,
            [this] { placeBox(GrownBox(currentBox().rect, 1, m_textEdit->GetLineHeight())); });
    connect(m_textEdit, &CCanvasTextEdit::pasting, this,
            [this](int lineBreaks) { placeBox(GrownBox(currentBox().rect, lineBreaks, m_textEdit->GetLineHeight())); });

    m_titleProperties->setObjectName(QStringLiteral("titleProperties32809"));
    m_titleProperties->LoadBitmapFile(m_model.hostFolder() + "skin/menu_dlg/titleprop.bmp");
    SetUiFont(m_titleProperties, g_buttonFont);
    m_titleProperties->setGeometry(10, 10, kTitlePropertiesWidth, kTitlePropertiesHeight);
    m_titleProperties->hide();
    connect(m_titleProperties, &QAbstractButton::clicked, this, [this] { OnCommand(kTitlePropertiesCommand); });

    // Ctrl+A and Delete serve the page, not a text being typed.
    const std::pair<QKeySequence, int> keys[]
        = {{QKeySequence(Qt::CTRL | Qt::Key_A), kSelectAllCommand}, {QKeySequence(Qt::Key_Delete), kRemoveCommand}};
    for (const auto& [key, command] : keys) {
        auto* shortcut = new QShortcut(key, this, nullptr, nullptr, Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, command] {
            if (!editBoxVisible() && !m_addTextMode)
                OnCommand(command);
        });
    }
}

CMenuPageCanvas::~CMenuPageCanvas()
{
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(m_savedDoubleClickIntervalMs);
}

void CMenuPageCanvas::RedrawPage()
{
    m_pageComposed = false;
    update();
}

void CMenuPageCanvas::AttachAlignTools(std::vector<QWidget*> tools, QLineEdit* opacityDisplay)
{
    m_alignTools = std::move(tools);
    if (!m_opacityDisplay)
        m_opacityDisplay = opacityDisplay;
    UpdateAlignTools();
}

void CMenuPageCanvas::UpdateAlignTools()
{
    showTitleProperties();
    if (m_alignTools.size() != kAlignToolCount)
        return;
    const AlignToolState state = ::UpdateAlignTools(m_model);
    for (std::size_t tool = 0; tool < m_alignTools.size(); ++tool)
        m_alignTools[tool]->setEnabled(state.enabled[tool]);
    if (state.opacityText && m_opacityDisplay)
        m_opacityDisplay->setText(*state.opacityText);
}

void CMenuPageCanvas::EndEditing()
{
    if (m_model.editedText())
        CommitTextEdit();
    else if (editBoxVisible() && !m_textEdit->toPlainText().isEmpty())
        CommitNewText();
    m_model.endSelection();
    m_pointer.reset();
    showTitleProperties();
    UpdateAlignTools();
    RedrawPage();
}

int CMenuPageCanvas::SaveAllPageBitmaps()
{
    return PageBitmapWriter(m_model.project(), m_model.hostFolder()).SaveAllPageBitmaps();
}

void CMenuPageCanvas::paintEvent(QPaintEvent*)
{
    if (!m_pageComposed) {
        m_page = QPixmap::fromImage(ComposeShownPage(m_model));
        m_pageComposed = true;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_page);
    if (!m_model.trackerRect().isEmpty())
        PaintHatchedFrame(painter, m_model.trackerRect());
    for (const auto& entry : m_model.selectionList().entries()) {
        if (!entry->frame.isEmpty())
            PaintHatchedFrame(painter, entry->frame);
    }
    if (!m_model.bandRect().isEmpty())
        PaintBand(painter, m_model.bandRect());
}

// Pointer

void CMenuPageCanvas::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const bool modifier = (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) != 0;
    if (event->button() == Qt::RightButton) {
        if (m_model.editedText()) {
            CommitTextEdit();
        } else if (m_addTextMode && editBoxVisible()) {
            if (!m_textEdit->toPlainText().isEmpty())
                CommitNewText();
            return;
        }
        m_pointer.rightPress(point);
        afterPointer();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    if (modifier) {
        if (m_addTextMode)
            return;
        if (m_model.editedText())
            CommitTextEdit();
    } else if (m_model.editedText()) {
        CommitTextEdit();
    } else if (m_addTextMode) {
        if (!editBoxVisible())
            StartNewText(point);
        else if (!m_textEdit->toPlainText().isEmpty())
            CommitNewText();
        return;
    } else {
        CommitNewText();
    }
    m_pointer.press(point, modifier);
    afterPointer();
}

void CMenuPageCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const bool modifier = (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) != 0;
    m_pointer.move(event->position().toPoint(), modifier);
    setCursor(m_pointer.cursor());
    if (m_pointer.tracking() || !m_model.selectionList().empty())
        afterPointer();
}

void CMenuPageCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        openContextMenu(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const bool modifier = (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) != 0;
    if (m_pointer.release(modifier))
        RedrawPage();
    afterPointer();
}

void CMenuPageCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    switch (ChooseDoubleClickStep(m_model, editBoxVisible())) {
    case DoubleClickStep::EditText:
        StartTextEdit(m_model.selectedText());
        break;
    case DoubleClickStep::Chapter:
        GoToChapter();
        break;
    case DoubleClickStep::OperatedButtonDialog:
        emit commandForwarded(kAddButtonCommand);
        break;
    case DoubleClickStep::VideoStartTime:
        emit startTimeRequested(m_model.shownPage(), m_model.pageMode(), false);
        break;
    case DoubleClickStep::Nothing:
        break;
    }
}

void CMenuPageCanvas::afterPointer()
{
    setCursor(m_pointer.cursor());
    UpdateAlignTools();
    update();
}

void CMenuPageCanvas::showTitleProperties()
{
    const MenuButton* button = m_model.selectedButton();
    if (button && button->ownertype == kTitleButtonOwnerType) {
        m_titleProperties->move(button->x, button->y);
        m_titleProperties->show();
        m_titleProperties->raise();
    } else {
        m_titleProperties->hide();
    }
}

// Drops

void CMenuPageCanvas::dragEnterEvent(QDragEnterEvent* event)
{
    dragMoveEvent(event);
}

void CMenuPageCanvas::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData() && HasThumbnailPayload(*event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CMenuPageCanvas::dropEvent(QDropEvent* event)
{
    const std::optional<ThumbnailItem> item
        = event->mimeData() ? ReadThumbnailPayload(*event->mimeData()) : std::nullopt;
    if (!item) {
        event->ignore();
        return;
    }
    setFocus(Qt::OtherFocusReason);
    const QPoint point = event->position().toPoint();
    const DropOutcome outcome = ApplyThumbnailDrop(m_model, *item, point);
    event->setDropAction(Qt::CopyAction);
    event->accept();
    RedrawPage();
    afterPointer();
    if (outcome.kind == DropOutcome::TitleButtonAdded)
        emit UWM_CANVAS_TITLE_DROPPED(outcome.button);
    else if (outcome.kind == DropOutcome::ChapterWanted)
        emit UWM_CANVAS_ADD_CHAPTERS(PackDropPoint(point));
}

// Texts

void CMenuPageCanvas::SetAddTextMode(bool on)
{
    m_addTextMode = on;
}

bool CMenuPageCanvas::editBoxVisible() const
{
    return m_textEdit->isVisible();
}

TextBox CMenuPageCanvas::currentBox() const
{
    const QRect place = m_textEdit->geometry();
    return {!m_textEdit->isHidden(), PageRect::FromSize(place.x(), place.y(), place.width(), place.height()),
            m_textEdit->toPlainText(), m_textEdit->LineCount(), m_textEdit->WidestLine()};
}

void CMenuPageCanvas::placeBox(const PageRect& rect)
{
    m_textEdit->setGeometry(rect.toQRect());
    m_model.hideTracker();
    m_model.showTracker(rect);
    update();
}

void CMenuPageCanvas::closeBox()
{
    m_model.hideTracker();
    const QSignalBlocker quiet(m_textEdit);
    m_textEdit->clear();
    m_textEdit->hide();
    m_textEdit->setGeometry(0, 0, 0, 0);
    RedrawPage();
}

void CMenuPageCanvas::followLines()
{
    if (m_textEdit->isHidden())
        return;
    placeBox(BoxForLineCount(currentBox().rect, m_textEdit->LineCount(), m_textEdit->GetLineHeight()));
}

void CMenuPageCanvas::StartNewText(const QPoint& point)
{
    {
        const QSignalBlocker quiet(m_textEdit);
        m_textEdit->clear();
    }
    m_textEdit->setFont(QFontFromLogFont(m_textStyle.font));
    m_textEdit->setTextColor(QColorFromColorRef(m_textStyle.color));
    m_textEdit->show();
    placeBox(NewTextBoxRect(point, m_textEdit->GetLineHeight()));
    m_textEdit->setFocus(Qt::OtherFocusReason);
}

void CMenuPageCanvas::StartTextEdit(MenuText* text)
{
    if (!text)
        return;
    m_textStyle = {text->font, text->color};
    m_textEdit->setFont(QFontFromLogFont(m_textStyle.font));
    m_textEdit->setTextColor(QColorFromColorRef(m_textStyle.color));
    {
        const QSignalBlocker quiet(m_textEdit);
        m_textEdit->setPlainText(BoxText(text->content));
    }
    m_model.setEditedText(text);
    m_textEdit->show();
    placeBox(EditTextBoxRect(*text));
    m_textEdit->setFocus(Qt::OtherFocusReason);
    RedrawPage();
}

bool CMenuPageCanvas::CommitNewText()
{
    if (!editBoxVisible())
        return true;
    m_model.hideTracker();
    if (::CommitNewText(m_model, currentBox(), m_textStyle) == TextCommit::KeptOpen)
        return false;
    closeBox();
    return true;
}

bool CMenuPageCanvas::CommitTextEdit()
{
    MenuText* text = m_model.editedText();
    if (!text || !editBoxVisible())
        return true;
    if (::CommitTextEdit(m_model, *text, currentBox(), m_textStyle) == TextCommit::KeptOpen)
        return false;
    closeBox();
    UpdateAlignTools();
    return true;
}

void CMenuPageCanvas::DiscardTextBox()
{
    if (editBoxVisible())
        closeBox();
}

bool CMenuPageCanvas::SetTextFont(const LogFont& font)
{
    const TextStyle former = m_textStyle;
    m_textStyle.font = font;
    m_textEdit->setFont(QFontFromLogFont(font));
    if (!editBoxVisible())
        return true;
    const PageRect box = currentBox().rect;
    const int bottom = box.top + m_textEdit->LineCount() * m_textEdit->GetLineHeight();
    if (!GetEditTextRect(currentBox()).fits || bottom > kCanvasHeight) {
        m_textStyle = former;
        m_textEdit->setFont(QFontFromLogFont(former.font));
        return false;
    }
    placeBox(BoxForLineCount(box, m_textEdit->LineCount(), m_textEdit->GetLineHeight()));
    return true;
}

void CMenuPageCanvas::setTextColor(COLORREF color)
{
    m_textStyle.color = color;
    m_textEdit->setTextColor(QColorFromColorRef(color));
}

// Commands and menus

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
    if (menu.count("cut") || menu.count("copy") || menu.count("paste"))
        m_textEdit->setMenuTexts(text("cut", "Cut"), text("copy", "Copy"), text("paste", "Paste"));
    for (QMenu*& popup : m_popups) {
        delete popup;
        popup = nullptr;
    }
}

void CMenuPageCanvas::SetMusicFilterLabels(const QString& audioFiles, const QString& allFiles)
{
    m_audioFilesLabel = audioFiles;
    m_allFilesLabel = allFiles;
}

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
        connect(
            action, &QAction::triggered, this, [this, command] { OnCommand(command); }, Qt::QueuedConnection);
        return action;
    };
    for (const int item : PopupItems(popup)) {
        if (item == kMenuSeparator) {
            menu->addSeparator();
        } else if (item == kOpacitySubmenu) {
            QMenu* opacity = menu->addMenu(textOf(kOpacitySubmenu));
            for (int command = kOpacity10Command; command <= kOpacity100Command; ++command)
                addCommand(opacity, command, DefaultCommandText(command))->setCheckable(true);
        } else {
            addCommand(menu, item, textOf(item));
        }
    }
    return menu;
}

QMenu* CMenuPageCanvas::PreparePopup(ContextPopup popup)
{
    if (popup == ContextPopup::None)
        return nullptr;
    QMenu*& menu = m_popups[static_cast<std::size_t>(popup)];
    if (!menu)
        menu = buildPopup(popup);
    const std::map<int, bool> states = PopupItemStates(m_model, popup);
    const std::optional<int> checked = CheckedOpacityCommand(m_model, popup);
    QList<QAction*> actions = menu->actions();
    for (QAction* action : menu->actions()) {
        if (action->menu())
            for (QAction* nested : action->menu()->actions())
                actions.push_back(nested);
    }
    for (QAction* action : actions) {
        const int command = action->data().toInt();
        if (const auto state = states.find(command); state != states.end())
            action->setEnabled(state->second);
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

void CMenuPageCanvas::OnCommand(int command)
{
    if (const std::optional<int> forwarded = ForwardedCommand(command)) {
        emit commandForwarded(*forwarded);
        return;
    }
    if (command >= kOpacity10Command && command <= kOpacity100Command) {
        setFocus(Qt::OtherFocusReason);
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
        if (SelectPageButtonsForRemoval(m_model))
            emit commandForwarded(kEditorRemove);
        break;
    case kGoToTitleCommand:
        if (GoToTitle(m_model)) {
            emit UWM_PAGE_TAB_SELECTED(0, 1);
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

void CMenuPageCanvas::GoToChapter()
{
    switch (GoToChapterStep(m_model, editBoxVisible())) {
    case ChapterStep::ShowChapterPages: {
        DiscardTextBox();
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

void CMenuPageCanvas::OnChaptersSplit()
{
    MenuButton* button = m_model.selectedButton();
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
    const QStringList filters = QtNameFilters(QString::fromLatin1(kMusicFileFilter), {m_audioFilesLabel, m_allFilesLabel});
    const QString chosen = QFileDialog::getOpenFileName(this, QString(), QString(), filters.join(QStringLiteral(";;")));
    if (!chosen.isEmpty() && IsExistingFile(chosen.toStdString()))
        StorePathField(chosen.toStdString(), page->backgroundmusic);
    emit UWM_CANVAS_PAGE_CHANGED(page, m_model.pageMode());
}

void CMenuPageCanvas::RemoveBackgroundUse(const ThumbnailItem& item)
{
    if (::RemoveBackgroundUse(m_model, item))
        RedrawPage();
}
