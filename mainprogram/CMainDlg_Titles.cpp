// The source list's commands: Add, Remove, Up and Down, the subtitle and crop settings of
// a video title and their toggles, and the double click on a row.
#include "mainprogram/CMainDlg.h"

#include "controls/CMessageDlg.h"
#include "controls/CQvBitmapButton.h"
#include "controls/DialogResults.h"
#include "controls/SkinGlobals.h"
#include "mainprogram/dialogs/CCropSettingsDlg.h"
#include "mainprogram/dialogs/CSubtitleSettingsDlg.h"
#include "mainprogram/dialogs/TitleDialogChooser.h"
#include "mainprogram/list/CSourceListFrame.h"
#include "mainprogram/list/QvListRows.h"
#include "mainprogram/titles/SourceItem.h"
#include "menuproject/MenuProjectUpkeep.h"
#include "platform/FileFacts.h"

#include <QFile>

namespace {

// Carries out the source list's commands on the selected row. Chosen files are only queued here,
// and a timer starts their loading. Removing a title first frees the preview and the menu project
// from it, then deletes the row and selects a neighbour. The subtitle and crop commands get their
// title from GetSelectedVideoTitle, which gives null while the window is busy or a slideshow is
// selected. A double click plays a video title and opens the still-image dialog for a slideshow.
constexpr char kAddFilter[]
    = "%1(*.avi;*.ogg;*.wmv;*.asf;*.dic;*.mpg;*.mpeg;*.qt;*.mov;*.m1v;*.m2v;*.ts;*.m2ts;*.mts;*.mp4;*.3gp;*.3g2;*.3gpp;"
      "*.flv;*.rv;*.rm;*.rmvb;*.mkv;*.pmp;*.nut;*.dsm;*.roq;*.divx;*.f4v;*.m4v;*.vob)|*.avi;*.ogg;*.wmv;*.asf;*.dic;"
      "*.mpg;*.mpeg;*.qt;*.mov;*.m1v;*.m2v;*.ts;*.m2ts;*.mts;*.mp4;*.3gp;*.3g2;*.3gpp;*.flv;*.rv;*.rm;*.rmvb;*.mkv;"
      "*.pmp;*.nut;*.dsm;*.roq;*.divx;*.f4v;*.m4v;*.vob|%2(*.bmp;*.jpg;*.jpeg;*.png;*.tiff)|*.bmp;*.jpg;*.jpeg;*.png;"
      "*.tiff|%3(*.mpg;*.mpeg;*.m2v;*.m1v;*.m2ts;*.mts;*.ts;*.vob)|*.mpg;*.mpeg;*.m2v;*.m1v;*.m2ts;*.mts;*.ts;*.vob|"
      "%4(*.asf; *.wmv)|*.asf; *.wmv|%5(*.mp4;*.3g2;*.3gpp;*.3gp)|*.mp4;*.3g2;*.3gpp;*.3gp|%6(*.flv;*.f4v;*.m4v)|"
      "*.flv;*.f4v;*.m4v|%7(*.rv;*.rm;*.rmvb)|*.rv;*.rm;*.rmvb|%8(*.avi)|*.avi|%9(*.*)|*.*;|";

// Reads media without a test, so the title must have it set.
bool IsStill(const SourceItem& title)
{
    return title.media->isStillImage != 0;
}

} // namespace

void CMainDlg::connectTitleControls()
{
    m_titleDialogs = MakeQtTitleDialogChooser();
    // A plain pointer to the object m_titleDialogs owns; it is valid only as long as that owner
    // keeps it.
    m_titleChooser = m_titleDialogs.get();
    connect(m_pBtnAdd, &QAbstractButton::clicked, this, &CMainDlg::OnAddFiles);
    connect(m_pBtnDel, &QAbstractButton::clicked, this, &CMainDlg::OnRemove);
    connect(m_pBtnUp, &QAbstractButton::clicked, this, &CMainDlg::OnMoveUp);
    connect(m_pBtnDown, &QAbstractButton::clicked, this, &CMainDlg::OnMoveDown);
    connect(m_pBtnSubTitle, &QAbstractButton::clicked, this, &CMainDlg::OnSubtitleSettings);
    connect(m_pBtnCrop, &QAbstractButton::clicked, this, &CMainDlg::OnCropSettings);
    connect(m_pListSource, &CSourceListFrame::ItemDblClk, this, &CMainDlg::OnListItemDblClk);
    connectTrimControls();
}

void CMainDlg::OnAddFiles()
{
    if (IsBusy() || IsSourceListFull())
        return;
    // The nine texts stand in the order of the places %1 to %9. They are filled in by one call, so
    // a '%' inside a translated text is not taken for a later place.
    const QString filter
        = QString::fromLatin1(kAddFilter)
              .arg(texts.value("videofiles"), texts.value("stillimages"), texts.value("mpegfiles"),
                   texts.value("windowsmediafiles"), texts.value("isofiles"), texts.value("flashvideofiles"),
                   texts.value("realmedia"), texts.value("avifiles"), texts.value("allfiles"));
    // Emptied before the dialog opens, so a cancelled choice leaves no files of an earlier one
    // waiting.
    m_pendingFiles.clear();
    const QStringList chosen = m_titleChooser->chooseOpenFiles(this, filter.toStdString(), true);
    if (chosen.isEmpty())
        return;
    for (const QString& path : chosen)
        m_pendingFiles.push_back(QFile::encodeName(path).toStdString());
    // Started once the whole queue is filled; this handler loads nothing itself.
    m_loadFilesTimer.start();
}

void CMainDlg::OnRemove()
{
    const int row = m_pListSource->GetCurSel();
    SourceItem* title = GetSelectedRowTitle();
    if (IsBusy() || !title)
        return;
    // The preview must let go of the title before its row is deleted below.
    if (title == m_pPreviewTitle)
        ReturnPreviewToIdle();
    // Copied while the title still exists; the upkeep calls go by this id alone.
    const std::int32_t titleId = title->titleId.value();
    MenuProjectUpkeep upkeep(g_programFolder);
    upkeep.RemoveTitleFromTitleList(titleId);
    upkeep.RemoveTitleFromMenuProject(titleId);
    upkeep.RemoveChapterListItem(titleId);
    // The preview's pointer to the selected title goes before the title does.
    OnListSelChange(nullptr);
    m_pListSource->DeleteItem(row);
    // Comes after the deletion so that the removed title's play time no longer counts.
    EstimateOutputSize(0);

    const int count = m_pListSource->GetCount();
    if (count > 0) {
        // The row that moved up into the gap is selected, or the new last one. With four rows,
        // removing row 1 selects row 1 again, and removing row 3 gives min(3, 2) = 2.
        m_pListSource->SetCurSel(std::min(row, count - 1));
        // Shows the new row unless another title stays in the preview.
        OnListSelChange(GetSelectedRowTitle());
        return;
    }
    m_pListSource->hide();
    ResetTimeDisplays();
}

void CMainDlg::OnMoveUp()
{
    MoveSelectedRow(-1);
}

void CMainDlg::OnMoveDown()
{
    MoveSelectedRow(1);
}

// The step is -1 or 1: the range test uses its value, but the move itself only its sign.
void CMainDlg::MoveSelectedRow(int step)
{
    const int row = m_pListSource->GetCurSel();
    // Covers no selection and both ends of the list: with three rows, row 2 and step 1 give 3,
    // which is past the end.
    if (IsBusy() || row < 0 || row + step < 0 || row + step >= m_pListSource->GetCount())
        return;
    if (step < 0)
        m_pListSource->MoveSelectedUp();
    else
        m_pListSource->MoveSelectedDown();
    // An unchanged selection means that nothing moved, so the sort mode stays as it is.
    if (m_pListSource->GetCurSel() == row)
        return;
    int key = 0;
    int order = 0;
    m_pListSource->GetSortMode(key, order);
    // After a move by hand the rows no longer follow a sort order. The key is kept and only the
    // order is reset.
    m_pListSource->SetSortMode(key, SortOrder::None);
    UpdateSortOrderButton();
}

SourceItem* CMainDlg::GetSelectedVideoTitle() const
{
    SourceItem* title = GetSelectedRowTitle();
    return !IsBusy() && title && !IsStill(*title) ? title : nullptr;
}

void CMainDlg::OnSubtitleSettings()
{
    SourceItem* title = GetSelectedVideoTitle();
    if (!title)
        return;
    CSubtitleSettingsDlg dialog(*title, *m_titleChooser, this);
    // The dialog works on the title itself; the row needs a new drawing only after OK.
    if (dialog.exec() == IDOK)
        m_pListSource->RedrawItem(m_pListSource->GetCurSel());
}

void CMainDlg::OnCropSettings()
{
    SourceItem* title = GetSelectedVideoTitle();
    if (!title)
        return;
    CCropSettingsDlg dialog(*title);
    if (dialog.exec() == IDOK)
        m_pListSource->RedrawItem(m_pListSource->GetCurSel());
}

void CMainDlg::OnToggleCrop()
{
    SourceItem* title = GetSelectedVideoTitle();
    if (!title)
        return;
    title->cropOn = title->cropOn ? 0 : 1;
    m_pListSource->RedrawItem(m_pListSource->GetCurSel());
}

void CMainDlg::OnToggleSubtitle()
{
    SourceItem* title = GetSelectedVideoTitle();
    if (!title)
        return;
    // Three answers are possible: no value when the disk did not answer in time, false when there
    // is no such file, true when there is. An empty name counts as false without a look at the
    // disk.
    const std::optional<bool> isFile
        = title->srtFileName.empty() ? false : IsRegularFileWithin(title->srtFileName, kDiskLookLimit);
    if (!isFile) {
        ShowMessageOk(QString::fromStdString("The subtitles are left as they are: the disk of \"" + title->srtFileName
                                             + "\" did not answer."));
        return;
    }
    // Without a file there is nothing to switch on, so the settings open instead and the flag is
    // left alone.
    if (!*isFile) {
        OnSubtitleSettings();
        return;
    }
    title->subtitleOn = title->subtitleOn ? 0 : 1;
    m_pListSource->RedrawItem(m_pListSource->GetCurSel());
}

void CMainDlg::OnStillImageSetting()
{
    SourceItem* title = GetSelectedRowTitle();
    // The test for a slideshow is needed because the double click handler would play a video
    // title.
    if (IsBusy() || !title || !IsStill(*title))
        return;
    OnListItemDblClk(m_pListSource->GetCurSel(), title);
}

// The row number is not used. Null is accepted and does nothing.
void CMainDlg::OnListItemDblClk(int, SourceItem* title)
{
    if (!title)
        return;
    if (!IsStill(*title)) {
        OnPlay();
        return;
    }
    // A run reads the job file this dialog would rewrite.
    if (IsBusy())
        return;
    RunStillImageDialog(*title);
}
