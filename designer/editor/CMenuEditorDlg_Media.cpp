// The editor's media: adding backgrounds, start times of the page's video and music, and
// the preview of the page as the disc will play it.
#include "designer/editor/CMenuEditorDlg.h"

#include "common/FrameGrabRequests.h"
#include "controls/CMessageDlg.h"
#include "controls/CQvBitmapButton.h"
#include "controls/CSkinComboBox.h"
#include "controls/CSkinProgressBar.h"
#include "controls/DialogResults.h"
#include "controls/SkinPicturePlaces.h"
#include "controls/helpers/ScopedWaitCursor.h"
#include "designer/canvas/CMenuPageCanvas.h"
#include "designer/canvas/CanvasModel.h"
#include "designer/editor/CEditorDialogs.h"
#include "designer/editor/CSkinTabBar.h"
#include "designer/editor/EditorTopics.h"
#include "designer/editor/dialogs/CSelectStartTimeDlg.h"
#include "designer/editor/dialogs/CSplitChapterDlg.h"
#include "designer/editor/dialogs/CStillImageSettingsDlg.h"
#include "designer/editor/dialogs/CTitleBtnPropertiesDlg.h"
#include "designer/lists/CSourceListFrame.h"
#include "designer/media/BackgroundFiles.h"
#include "designer/media/BackgroundFrameGrab.h"
#include "designer/media/PagePreviewRender.h"
#include "media/PreviewPlayer.h"
#include "menuproject/ChapterPage.h"
#include "menuproject/GuidePage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuTemplateState.h"
#include "menuproject/MenuText.h"
#include "menuproject/TitlePage.h"
#include "platform/WholeFile.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>

namespace {

// Space-separated patterns, the form a Qt file filter takes between its parentheses. The adjacent
// literals are joined into one string, so each piece but the last must end with a space; without
// it the last pattern of one line and the first of the next would run together.
const char kVideoPatterns[] = "*.avi *.divx *.ogg *.wmv *.asf *.dic *.mpg *.mpeg *.qt *.mov *.m1v *.m2v *.ts *.m2ts "
                              "*.mts *.mp4 *.3gp *.3g2 *.3gpp *.flv *.rv *.rm *.rmvb *.mkv *.pmp *.nut *.dsm *.roq "
                              "*.f4v *.m4v *.vob";
const char kImagePatterns[] = "*.jpg *.jpeg *.bmp *.png *.tiff";

} // namespace

CMenuEditorDlg::~CMenuEditorDlg()
{
    // The body of the destructor runs before the members are destroyed, so the renderer and the
    // player stop while the widgets their handlers touch still exist.
    StopPreview(false);
}

void CMenuEditorDlg::createMediaTopic()
{
    m_preview = std::make_unique<PagePreviewRender>(m_hostFolder);
    m_previewSavedWork = std::make_unique<PreviewSavedWork>(m_hostFolder + "temp/");
    m_pPreviewScreen = new QLabel(this);
    m_pPreviewScreen->setObjectName(QStringLiteral("previewScreen"));
    m_pPreviewScreen->setAlignment(Qt::AlignCenter);
    m_pPreviewScreen->setStyleSheet(QStringLiteral("background: black"));
    m_pPreviewScreen->hide();
    connect(m_pBtnAddBackground, &QAbstractButton::clicked, this, &CMenuEditorDlg::OnAddBackground);
    connect(m_pBtnPreview, &QAbstractButton::clicked, this, &CMenuEditorDlg::OnPreview);
    connect(m_pBtnRemoveBackground, &QAbstractButton::clicked, this, &CMenuEditorDlg::OnRemoveBackground);
    // The row only tells whether there is anything to delete; OnRemoveBackground reads the list's
    // current selection itself.
    connect(m_pBackgroundList, &CSourceListFrame::UWM_LIST_ITEM_DELETE, this, [this](CSourceListFrame*, int row) {
        if (row != -1)
            OnRemoveBackground();
    });
    // The dialogs the canvas's commands open.
    connect(m_pCanvas, &CMenuPageCanvas::splitChaptersRequested, this, [this](MenuButton* button) {
        if (button && RunSplitChapterDlg(m_hostFolder, *button, this) == IDOK)
            m_pCanvas->OnChaptersSplit();
    });
    connect(m_pCanvas, &CMenuPageCanvas::startTimeRequested, this, [this](MenuPage* page, std::int32_t, bool music) {
        CSelectStartTimeDlg dialog(m_hostFolder, page, music, m_sinks, this);
        if (dialog.exec() == IDOK)
            m_pCanvas->RedrawPage();
    });
    connect(m_pCanvas, &CMenuPageCanvas::titlePropertiesRequested, this, [this](MenuButton* button) {
        if (button && RunTitleButtonProperties(m_hostFolder, *button, m_pCanvas->model().project(), this) == IDOK)
            m_pCanvas->RedrawPage();
    });
    // The bar appears with the first progress report, not with the press of the button.
    // PlayPreviewClip and EndPreview hide it again.
    connect(m_preview.get(), &PagePreviewRender::progress, this, [this](const QString& text, double position) {
        m_pProgress->show();
        m_pProgress->setText(text);
        m_pProgress->SetPos(position);
    });
    // The two results of a render part here: rendered brings the clip's path and leaves editing
    // off while it plays, ended brings a message and turns editing back on.
    connect(m_preview.get(), &PagePreviewRender::rendered, this, &CMenuEditorDlg::PlayPreviewClip);
    connect(m_preview.get(), &PagePreviewRender::ended, this, &CMenuEditorDlg::EndPreview);
}

void CMenuEditorDlg::OnAddBackground()
{
    // Places %2 and %3 are used twice: the first entry offers videos and pictures together, the
    // next two each kind alone, the last everything.
    const QString filter
        = QStringLiteral("%1(%2 %3);;%4(%3);;%5(%2);;%6(*)")
              .arg(text("supportedfiles"), QString::fromLatin1(kVideoPatterns), QString::fromLatin1(kImagePatterns),
                   text("imagefiles"), text("videofiles"), text("allfiles"));
    std::vector<std::string> paths;
    const QString folder = QString::fromStdString(m_hostFolder + "menu/image/background");
    for (const QString& file : CStillImageSettingsDlg::ChooseFiles(this, filter, true, folder))
        paths.push_back(file.toStdString());
    if (!paths.empty())
        AddBackgroundPaths(paths);
}

void CMenuEditorDlg::AddBackgroundPaths(const std::vector<std::string>& paths)
{
    // The paths already in the list go along with the new ones, so that AddBackgroundFiles can
    // compare them.
    std::vector<std::string> known;
    for (int row = 0; row < m_pBackgroundList->GetCount(); ++row)
        known.push_back(BackgroundItemPath(*m_pBackgroundList->GetItemData(row)));
    BackgroundAdditions additions = AddBackgroundFiles(m_hostFolder, known, paths);
    for (auto& item : additions.pictures)
        m_pBackgroundList->AddItem(std::move(item));
    if (additions.videos.empty())
        return;
    // The pictures show while the worker grabs the frames of the videos.
    const std::string request = m_hostFolder + kBackgroundRequestFile;
    // One file serves both ways: the videos are written to it, the frame grab runs on it, and
    // ReadVideoSnapshots reads the outcome from the same name. The || keeps that order and skips
    // the grab when the request was not written. A failure of either adds no video, but the
    // pictures added above stay.
    if (!WriteBackgroundRequest(request, additions.videos) || !RunBackgroundFrameGrab(m_hostFolder, request))
        return;
    for (auto& item : ReadVideoSnapshots(request))
        m_pBackgroundList->AddItem(std::move(item));
}

void CMenuEditorDlg::AddTemplateBackgrounds()
{
    if (m_templateState.TemplateModel)
        AddBackgroundPaths(TemplateBackgroundPaths(*m_templateState.TemplateModel));
}

void CMenuEditorDlg::OnRemoveBackground()
{
    const int row = m_pBackgroundList->GetCurSel();
    if (row < 0)
        return;
    // The pointers belong to the list and serve only for the comparison below, which has to come
    // before the row is deleted.
    std::vector<const ThumbnailItem*> items;
    for (int i = 0; i < m_pBackgroundList->GetCount(); ++i)
        items.push_back(m_pBackgroundList->GetItemData(i));
    // While another row stands for the same background, the pages go on using it.
    if (!IsBackgroundListedTwice(items, static_cast<std::size_t>(row)))
        m_pCanvas->RemoveBackgroundUse(*items[static_cast<std::size_t>(row)]);
    // Deleted only now, because the duplicate check and RemoveBackgroundUse still read this row's
    // item.
    m_pBackgroundList->DeleteItem(row);
    const int count = m_pBackgroundList->GetCount();
    // The selection stays at the same place, or moves to the new last row. With three rows,
    // removing row 2 leaves a count of 2 and selects min(2, 1) = 1; removing row 0 selects row 0
    // again. An emptied list gets no selection.
    if (count > 0)
        m_pBackgroundList->SetCurSel(std::min(row, count - 1), false);
}

// One button starts and stops: a press during a render stops the render, a press while a clip
// plays ends the playing, and only otherwise does a new preview begin.
void CMenuEditorDlg::OnPreview()
{
    m_pCanvas->EndEditing();
    if (m_preview->rendering()) {
        m_preview->stop();
        EnableEditing(true);
        return;
    }
    if (m_previewPlayer) {
        EndPreview(QString());
        return;
    }
    // A page without a target ends here, before anything has been switched off, so there is
    // nothing to undo.
    const std::optional<PreviewTarget> target = PreviewTargetOf(m_pCanvas->model());
    if (!target)
        return;
    // Puts the page's stored duration back into the field, so that the locked field shows the
    // model's value and not a half-typed one.
    if (const MenuPage* page = m_pCanvas->model().shownPage())
        m_pDurationEdit->setText(QString::number(page->duration));
    // From here on each way out must lead to EndPreview, which turns editing back on: directly
    // when the start fails, or later through the signals of the renderer or the player.
    EnableEditing(false);
    if (AnswerRebuildWithOldClip(*target))
        return;
    std::string whyNot;
    bool written = false;
    bool started = false;
    {
        // The block ends the wait cursor before EndPreview can open a message box.
        const ScopedWaitCursor waitCursor;
        written = WritePreviewInputs(m_pCanvas->model(), m_templateState, *m_previewSavedWork);
        // The renderer is not started on inputs that could not be written. In that case whyNot was
        // never filled, so the preview ends without a message; a refused start passes its reason
        // on.
        started = written && m_preview->start(*target, whyNot);
    }
    if (!started)
        EndPreview(written ? QString::fromStdString(whyNot) : QString());
}

// A page that has a clip asks before building it again; any answer but Yes plays the old one.
bool CMenuEditorDlg::AnswerRebuildWithOldClip(const PreviewTarget& target)
{
    // False tells OnPreview to go on and build the clip, true that the old clip is already being
    // played and nothing must be written or rendered.
    if (!IsExistingFile(target.clipPath))
        return false;
    const QString* question = FindText(m_texts.messagetips, "rebuild");
    if (CMessageDlg(question ? *question : QString(), MB_YESNO, false, this).exec() == IDYES)
        return false;
    PlayPreviewClip(QString::fromStdString(target.clipPath));
    return true;
}

void CMenuEditorDlg::PlayPreviewClip(const QString& clip)
{
    m_pProgress->hide();
    // OnPreview takes a set m_previewPlayer as the sign that a clip is playing, so the pointer
    // must be emptied when the preview ends.
    m_previewPlayer = std::make_unique<PreviewPlayer>();
    m_previewPlayer->setAudioSinks(m_sinks);
    // The handlers are connected before openSourceFile, so that no result of the opening is
    // missed.
    connect(m_previewPlayer.get(), &PreviewPlayer::frameReady, this, [this](const QImage& frame) {
        // The frame is stretched over the whole screen without keeping its proportions: a 720x576
        // frame on a 640x480 label is drawn as exactly 640x480.
        m_pPreviewScreen->setPixmap(QPixmap::fromImage(
            frame.scaled(m_pPreviewScreen->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    });
    connect(m_previewPlayer.get(), &PreviewPlayer::notify, this, [this](int code, int state) {
        if (code == PreviewPlayer::StateChanged && state == PreviewPlayer::Stopped)
            EndPreview(QString());
    });
    // A clip that cannot be opened ends the preview without a message, just as a stopped one does.
    connect(m_previewPlayer.get(), &PreviewPlayer::opened, this, [this](int error) {
        if (error != int(MediaError::None))
            EndPreview(QString());
    });
    // Opened beside the dialog's thread; the player keeps the Play until the clip is open.
    m_previewPlayer->openSourceFile(clip.toStdString());
    // The screen takes the canvas's rectangle at each start, so it follows a canvas that was moved
    // or resized since the last preview.
    m_pPreviewScreen->setGeometry(m_pCanvas->geometry());
    m_pPreviewScreen->show();
    m_pPreviewScreen->raise();
    m_previewPlayer->run();
}

void CMenuEditorDlg::EndPreview(const QString& message)
{
    m_pProgress->hide();
    m_pPreviewScreen->hide();
    if (m_previewPlayer) {
        // The player goes after this notice has been handled.
        m_previewPlayer->closeSource();
        // This method can run inside a signal of the player, where deleting it at once would
        // destroy the sender. The release empties m_previewPlayer immediately, so the next press
        // of the button starts a new preview.
        m_previewPlayer.release()->deleteLater();
    }
    // Editing comes back before the message, because exec returns only when the box is closed.
    EnableEditing(true);
    if (!message.isEmpty())
        CMessageDlg(message, MB_OK, false, this).exec();
}

// While a preview has editing off, the canvas passes its clicks here; a right-button
// release over it offers to stop the preview.
void CMenuEditorDlg::mouseReleaseEvent(QMouseEvent* event)
{
    // A disabled canvas is the sign of a running preview. Other buttons, other places and normal
    // editing get the dialog's usual handling.
    if (event->button() != Qt::RightButton || m_pCanvas->isEnabled()
        || !m_pCanvas->geometry().contains(event->position().toPoint())) {
        QDialog::mouseReleaseEvent(event);
        return;
    }
    const QString* stop = FindText(m_texts.menu, "stop");
    QMenu menu(this);
    const QAction* chosen = menu.addAction(stop ? *stop : QStringLiteral("Stop"));
    // A menu closed without a choice returns null, which differs from the action, so the preview
    // goes on.
    if (menu.exec(event->globalPosition().toPoint()) == chosen)
        OnPreview();
}

void CMenuEditorDlg::EnableEditing(bool enable)
{
    const std::string strip = std::string("skin/menu_dlg/") + (enable ? "preview.bmp" : "stop.bmp");
    m_pBtnPreview->LoadBitmapFile(m_hostFolder + strip, SkinFileBound(strip));
    m_pBtnPreview->SetTooltipText(enable ? QStringLiteral("Preview the current page") : QStringLiteral("Stop"), true);
    m_pBtnPreview->update();
    // The preview button is not in this list, since it is the way to stop. OK and Cancel are
    // missing too: accept and reject stop a preview themselves.
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_pBackgroundList,   m_pTitleList,           m_pChapterList,   m_pCanvas,
             m_pBtnAddBackground, m_pBtnRemoveBackground, m_pBtnRemove,     m_pBtnAddText,
             m_pBtnFont,          m_pBtnAddButton,        m_pBtnSave,       m_pTabBar,
             m_pDurationEdit,     m_pMusicCombo,          m_pBtnMusicStart, m_pBtnVideoStart,
             m_pBtnUseBackground, m_pBtnAddToPage,        m_pBtnAutoAdd,    m_pOpacityDisplay,
             m_pBtnOpacity})
        control->setEnabled(enable);
    m_pTemplateCombo->setVisible(enable);
    EnablePageTools(enable);
}

// Nothing stays selected across a preview; the page buttons follow the shown page after it.
void CMenuEditorDlg::EnablePageTools(bool enable)
{
    CanvasModel& model = m_pCanvas->model();
    model.hideTracker();
    model.clearSingleSelection();
    m_pCanvas->update();
    m_pCanvas->UpdateAlignTools();
    // These tools go off in both directions, even when editing comes back, because the selection
    // was cleared just above. The loop stops before AutoArrangeTool, which is decided below.
    for (int tool = 0; tool < AutoArrangeTool; ++tool)
        m_alignButtons[tool]->setEnabled(false);
    const std::int32_t mode = model.pageMode();
    const std::array<QWidget*, 6> pageTools = {m_alignButtons[AutoArrangeTool],
                                               m_pBtnAddNewPage,
                                               m_pBtnPageUp,
                                               m_pBtnPageDown,
                                               m_pBtnFirstPage,
                                               m_pBtnLastPage};
    // The project has a single guide page, so there is nothing to turn to or count, and its tools
    // stay off even with editing on.
    if (!enable || mode == kGuidePageKind) {
        for (QWidget* tool : pageTools)
            tool->setEnabled(false);
        return;
    }
    // All go on first and are narrowed afterwards. ShowPageNumber leaves the four turning buttons
    // alone when the number is out of range, so they need this starting state.
    for (QWidget* tool : pageTools)
        tool->setEnabled(true);
    CQvBitmapButton* autoArrange = m_alignButtons[AutoArrangeTool];
    if (const TitlePage* title = mode == kTitlePageKind ? model.currentTitlePage() : nullptr) {
        autoArrange->setEnabled(!title->buttons.empty());
        // pageindex counts from 0 and the display from 1: index 2 among five titles shows 03/05.
        ShowPageNumber(title->pageindex + 1, static_cast<int>(model.project().titles.size()));
    } else if (const ChapterPage* chapter = mode == kChapterPageKind ? model.currentChapterPage() : nullptr) {
        autoArrange->setEnabled(!chapter->buttons.empty());
        // Chapter pages are counted within the title button that owns them, not over the whole
        // project.
        ShowPageNumber(chapter->pageindex + 1, static_cast<int>(chapter->ownerbutton->chapters.size()));
    }
}

// The way out for a closing dialog: unlike EndPreview it leaves the widgets alone and destroys the
// player at once. reject passes true to have the saved work put back; accept passes false, as its
// own Save follows.
void CMenuEditorDlg::StopPreview(bool restoreSavedWork)
{
    // createMediaTopic makes the renderer first, so without it there is neither a player nor saved
    // work to deal with.
    if (!m_preview)
        return;
    m_preview->finish();
    if (m_previewPlayer) {
        m_previewPlayer->closeSource();
        m_previewPlayer.reset();
    }
    if (restoreSavedWork)
        m_previewSavedWork->restore();
}
