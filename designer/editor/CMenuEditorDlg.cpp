// The editor window's construction: its controls, the keyboard's align shortcuts, the
// window's own drag and activation, and its start sequence.
#include "designer/editor/CMenuEditorDlg.h"

#include "controls/CQvBitmapButton.h"
#include "controls/CSkinComboBox.h"
#include "controls/CSkinProgressBar.h"
#include "designer/canvas/CMenuPageCanvas.h"
#include "designer/editor/CEditorDialogs.h"
#include "designer/editor/CSkinTabBar.h"
#include "designer/editor/CTexturedStatic.h"
#include "designer/editor/EditorTopics.h"
#include "designer/lists/CQvImageListBox.h"
#include "designer/lists/CSourceListFrame.h"
#include "designer/media/PagePreviewRender.h"
#include "media/PreviewPlayer.h"

#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QShortcut>
#include <QWindow>

namespace {

using AlignFunction = bool (*)(CanvasModel&);

// This table, the roles and the keys below share one index with the align buttons, so an entry
// must be added or moved in all of them. Index 0 is AlignLeft, alignLeft and Ctrl+Left; index 12
// is AutoArrange, autoArrange and Ctrl+9. A list that is too short still compiles and leaves a
// null function to be called on a click.
const std::array<AlignFunction, kAlignToolCount> kAlignFunctions
    = {AlignLeft,     AlignRight,     AlignTop,     AlignBottom,       AlignHCenter,    AlignVCenter, AlignCenter,
       MakeSameWidth, MakeSameHeight, MakeSameSize, SpaceHorizontally, SpaceVertically, AutoArrange};

const std::array<const char*, kAlignToolCount> kAlignRoles
    = {"alignLeft", "alignRight", "alignTop", "alignBottom",       "alignHCenter",    "alignVCenter", "alignCenter",
       "sameWidth", "sameHeight", "sameSize", "spaceHorizontally", "spaceVertically", "autoArrange"};

// Accelerator table 6005: Ctrl+Left, Right, Up, Down, then Ctrl+1 to Ctrl+9.
const std::array<QKeyCombination, kAlignToolCount> kAlignKeys
    = {Qt::CTRL | Qt::Key_Left, Qt::CTRL | Qt::Key_Right, Qt::CTRL | Qt::Key_Up, Qt::CTRL | Qt::Key_Down,
       Qt::CTRL | Qt::Key_1,    Qt::CTRL | Qt::Key_2,     Qt::CTRL | Qt::Key_3,  Qt::CTRL | Qt::Key_4,
       Qt::CTRL | Qt::Key_5,    Qt::CTRL | Qt::Key_6,     Qt::CTRL | Qt::Key_7,  Qt::CTRL | Qt::Key_8,
       Qt::CTRL | Qt::Key_9};

// Joins role and number into the object name and hands back the same pointer with its own type, so
// creation and assignment fit on one line. The role keeps names apart where a number is used
// twice: cancel2 and close2.
template <typename Control> Control* Named(Control* control, const char* role, int id)
{
    control->setObjectName(QString::fromLatin1(role) + QString::number(id));
    return control;
}

// The three list panels differ only in role and number, so their common row count, row height and
// tooltips are set here. The parent widget owns the panel.
CSourceListFrame* CreateListPanel(const std::string& hostFolder, QWidget* parent, const char* role, int id)
{
    auto* panel = Named(new CSourceListFrame(hostFolder, parent), role, id);
    panel->list()->SetVisibleRows(CMenuEditorDlg::kListRows);
    panel->list()->SetRowHeight(CMenuEditorDlg::kListRowHeight);
    panel->list()->EnableTooltips(true);
    return panel;
}

} // namespace

// The order matters: the controls must exist before the shortcuts, connections and layout that use
// their pointers. A new step that touches a control belongs after createControls.
CMenuEditorDlg::CMenuEditorDlg(std::string hostFolder, MenuTemplateState& templateState, AudioSinkFactory sinks,
                               QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
    , m_hostFolder(std::move(hostFolder))
    , m_templateState(templateState)
    , m_sinks(std::move(sinks))
{
    setObjectName("CMenuEditorDlg");
    createControls();
    createShortcuts();
    connectCanvas();
    connectTopics();
    // The start sequence: window, project and lists, skin and places, state, texts.
    setFixedSize(kWidth, kHeight);
    setWindowTitle(QStringLiteral("Qv DVDMenu Editor"));
    ReadProjectAndLists();
    LoadSkinBitmaps();
    LayoutControls();
    InitEditorState();
    // The canvas takes widget pointers, so the buttons are copied into a vector of the base type.
    // The member array keeps its own pointers for the shortcuts.
    std::vector<QWidget*> tools(m_alignButtons.begin(), m_alignButtons.end());
    m_pCanvas->AttachAlignTools(std::move(tools), m_pOpacityDisplay);
    LoadTexts();
    createMediaTopic();
}

// With tab focus alone a button can be reached by keyboard, but clicking it leaves the focus where
// it was, for example in the duration field.
CQvBitmapButton* CMenuEditorDlg::createButton(int id, const char* role)
{
    auto* button = Named(new CQvBitmapButton(this), role, id);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// The dialog is the parent of these widgets and deletes them, so the members are plain pointers.
// Unless it is set elsewhere, Qt's Tab order follows the order of creation, so moving a line here
// can change it.
void CMenuEditorDlg::createControls()
{
    m_pBackgroundList = CreateListPanel(m_hostFolder, this, "backgroundList", 401);
    m_pTitleList = CreateListPanel(m_hostFolder, this, "titleList", 404);
    m_pChapterList = CreateListPanel(m_hostFolder, this, "chapterList", 410);
    m_pChapterList->list()->SetLockDisabled(true);
    m_pCanvas = Named(new CMenuPageCanvas(m_hostFolder, &m_templateState, this), "canvas", 402);
    m_pPageNumber = Named(new CTexturedStatic(this), "pageNumber", 409);
    m_pBtnVideoStart = createButton(708, "videoStart");
    m_pBtnMusicStart = createButton(706, "musicStart");
    m_pBtnAddBackground = createButton(403, "addBackground");
    m_pBtnRemoveBackground = createButton(433, "removeBackground");
    m_pBtnOK = createButton(1, "ok");
    m_pBtnCancel = createButton(2, "cancel");
    // Shares number 2 with the cancel button, and both are connected to reject below.
    m_pBtnClose = createButton(2, "close");
    m_pBtnAddNewPage = createButton(406, "addNewPage");
    m_pBtnPageUp = createButton(407, "pageUp");
    m_pBtnPageDown = createButton(408, "pageDown");
    m_pBtnRemove = createButton(411, "remove");
    m_pBtnAddText = createButton(412, "addText");
    m_pBtnAddText->SetCheckMode(true);
    m_pBtnFont = createButton(413, "font");
    m_pBtnPreview = createButton(414, "preview");
    m_pBtnSave = createButton(415, "save");
    m_pBtnAddButton = createButton(504, "addButton");
    m_pDurationEdit = Named(new QLineEdit(this), "duration", 502);
    m_pDurationEdit->setAlignment(Qt::AlignCenter);
    m_pDurationEdit->setFrame(false);
    m_pTabBar = Named(new CSkinTabBar(this), "tabBar", 405);
    // The numbers run on from the first tool's, so a tool's index can be had from its number by
    // subtraction.
    for (int i = 0; i < kAlignToolCount; ++i)
        m_alignButtons[i] = createButton(kFirstAlignToolId + i, kAlignRoles[i]);
    m_pOpacityDisplay = Named(new QLineEdit(this), "opacity", 432);
    m_pOpacityDisplay->setReadOnly(true);
    m_pOpacityDisplay->setAlignment(Qt::AlignCenter);
    m_pOpacityDisplay->setFrame(false);
    m_pBtnOpacity = createButton(431, "opacityMenu");
    m_pProgress = Named(new CSkinProgressBar(this), "progress", 501);
    m_pMusicCombo = Named(new CSkinComboBox(this, CSkinComboBox::Style::DropDown), "music", 503);
    m_pTemplateCombo = Named(new CSkinComboBox(this, CSkinComboBox::Style::DropDownList), "template", 710);
    m_pBtnUseBackground = createButton(700, "useBackground");
    m_pBtnAddToPage = createButton(701, "addToPage");
    m_pBtnAutoAdd = createButton(702, "autoAdd");
    m_pBtnFirstPage = createButton(703, "firstPage");
    m_pBtnLastPage = createButton(704, "lastPage");
    m_pEnableGuide = Named(new QCheckBox(this), "enableGuide", 705);
    m_pBtnOpenTemplate = createButton(707, "openTemplate");
    m_pBtnSaveAsTemplate = createButton(709, "saveAsTemplate");

    connect(m_pBtnOK, &QAbstractButton::clicked, this, &CMenuEditorDlg::accept);
    connect(m_pBtnCancel, &QAbstractButton::clicked, this, &CMenuEditorDlg::reject);
    connect(m_pBtnClose, &QAbstractButton::clicked, this, &CMenuEditorDlg::reject);
    connect(m_pBtnSave, &QAbstractButton::clicked, this, &CMenuEditorDlg::OnSave);
    connect(m_pCanvas, &CMenuPageCanvas::UWM_CANVAS_PAGE_CHANGED, this, &CMenuEditorDlg::OnPageChanged);
    // The index is captured by value because the loop is over by the time a click arrives. The
    // align function returns whether the page has to be redrawn; the tools are brought up to date
    // in either case.
    for (int i = 0; i < kAlignToolCount; ++i)
        connect(m_alignButtons[i], &QAbstractButton::clicked, this, [this, i] {
            if (kAlignFunctions[i](m_pCanvas->model()))
                m_pCanvas->RedrawPage();
            m_pCanvas->UpdateAlignTools();
        });
}

// A key press goes through the button's click, so it runs the same handler as the mouse, and a
// disabled tool ignores its key too. Must run after createControls, as the button pointers are
// copied here.
void CMenuEditorDlg::createShortcuts()
{
    for (int i = 0; i < kAlignToolCount; ++i) {
        auto* shortcut = new QShortcut(QKeySequence(kAlignKeys[i]), this);
        CQvBitmapButton* button = m_alignButtons[i];
        connect(shortcut, &QShortcut::activated, button, [button] {
            if (button->isEnabled())
                button->click();
        });
    }
}

void CMenuEditorDlg::mousePressEvent(QMouseEvent* event)
{
    // The window has no caption bar: a press on its own client area moves it.
    if (event->button() == Qt::LeftButton && windowHandle() && windowHandle()->startSystemMove())
        return;
    // Reached for other mouse buttons, before a native window exists, or where the platform cannot
    // start a system move.
    QDialog::mousePressEvent(event);
}

// Both the main Return key and the keypad's Enter accept directly, without going through QDialog's
// default button. Other keys go to QDialog, whose handling of Esc calls reject.
void CMenuEditorDlg::keyPressEvent(QKeyEvent* event)
{
    // Enter is OK and Esc Cancel, wherever the focus is.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        accept();
    else
        QDialog::keyPressEvent(event);
}

// Losing activation hides the tracker and keeps its rectangle; gaining it again shows the tracker
// in the same place. Other change events go straight to the base class.
void CMenuEditorDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange) {
        m_active = isActiveWindow();
        // The tracker is canvas overlay; it hides while the editor is inactive.
        if (!m_active) {
            // An empty rectangle means no tracker was shown. It is not stored, so it cannot
            // overwrite one kept from before.
            const PageRect tracker = m_pCanvas->model().hideTracker();
            if (!tracker.isEmpty())
                m_keptTracker = tracker;
        } else if (!m_keptTracker.isEmpty()) {
            m_pCanvas->model().showTracker(m_keptTracker);
            // Emptied after use, so that a later activation does not bring back a tracker that has
            // since been removed.
            m_keptTracker = {};
        }
        m_pCanvas->update();
        // Of the window itself just the top 26 rows are repainted; the canvas is a separate widget
        // and is updated by the call above.
        update(0, 0, kWidth, 26);
    }
    QDialog::changeEvent(event);
}

// Gives a copy of the text, or an empty string when the key is unknown, so callers need no check
// for a missing entry.
QString CMenuEditorDlg::text(const char* key) const
{
    const QString* found = FindText(m_texts.keys, key);
    return found ? *found : QString();
}
