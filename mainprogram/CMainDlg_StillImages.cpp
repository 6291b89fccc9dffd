// Slideshow titles: pictures and music added to them, and the designer's still-image
// dialog, which gets the title through the job file and hands it back the same way.
#include "mainprogram/CMainDlg.h"

#include "common/JobFileNames.h"
#include "common/MediaRecordArray.h"
#include "common/TitleJob.h"
#include "controls/CImagePreviewBox.h"
#include "controls/CMessageDlg.h"
#include "controls/CTimeMaskEdit.h"
#include "controls/SkinGlobals.h"
#include "controls/helpers/ScopedWaitCursor.h"
#include "mainprogram/dialogs/TitleDialogChooser.h"
#include "mainprogram/list/CSourceListFrame.h"
#include "mainprogram/preview/PreviewSession.h"
#include "mainprogram/startup/WorkFolders.h"
#include "mainprogram/titles/ImageItemDialogCall.h"
#include "mainprogram/titles/SourceItem.h"
#include "mainprogram/titles/StillImageTitle.h"
#include "mainprogram/titles/TitleJobFile.h"
#include "mainprogram/titles/TrimTimes.h"
#include "menuproject/MenuProjectUpkeep.h"
#include "platform/SystemLog.h"

#include <QFile>

namespace {

// Adds pictures and music to the selected slideshow title and runs the designer's still-image
// dialog on a title. Both add commands start from GetSelectedStillTitle, so they do nothing while
// the window is busy or another kind of row is selected. Thumbnails of added pictures are made in
// a side task, and the row is redrawn when they are done. The dialog works through the job file:
// the title is written there, the dialog runs, and its result is read back by title id. Only then
// are the preview, the menu project, the row and the size estimate brought into line.
constexpr char kImageFilter[] = "%1(*.jpg;*.jpeg;*.bmp;*.png;*.tiff)|*.jpg;*.jpeg;*.bmp;*.png;*.tiff|";
constexpr char kMusicFilter[]
    = "%1(*.wav;*.ogg;*.wma;*.mpa;*.mp2;*.mp3;*.m4a;*.au;*.aif;*.aiff;*.snd;*.aac;*.amr)|*.wav;*.ogg;*.wma;*.mpa;"
      "*.mp2;*.mp3;*.m4a;*.au;*.aif;*.aiff;*.snd;*.aac;*.amr|";
// No language file names these messages.
const char kEntryPointMissingText[] = "The menu designer has no still-image dialog.";
const char kUnusablePathText[] = "This path is too long or not valid:\n";
const char kResultUnreadableText[] = "The slideshow settings could not be read back; the title stays as it was.";

// Paths are kept as bytes in the platform's file name encoding; ReportUnusablePaths decodes them
// again for display.
std::string LocalPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

} // namespace

SourceItem* CMainDlg::GetSelectedStillTitle() const
{
    SourceItem* title = GetSelectedRowTitle();
    // The null test on the title comes before its media is read.
    return !IsBusy() && title && title->media->isStillImage ? title : nullptr;
}

std::optional<std::string> CMainDlg::chosenTempFolder() const
{
    return UsableProgramTempFolderWithin(m_sessionTemp.folder, g_programFolder, kDiskLookLimit);
}

// Has a folder to return even when chosenTempFolder gives none. The choice is looked at again on
// every call, so a disk that answers later is used from then on. "temp/" is appended as it is, so
// g_programFolder has to end with a slash: "/a/" gives "/a/temp/".
std::string CMainDlg::tempFolder() const
{
    if (std::optional<std::string> chosen = chosenTempFolder())
        return *chosen;
    // A temp folder on a disk that does not answer holds up no load: the program folder's serves.
    const std::string own = g_programFolder + "temp/";
    WriteSystemLog("the temp folder \"" + m_sessionTemp.folder
                   + "\" did not answer: the program folder's own serves instead");
    MakeProgramTempFolder(own);
    return ProgramTempFolder(own);
}

void CMainDlg::OnAddImages()
{
    SourceItem* title = GetSelectedStillTitle();
    if (!title)
        return;
    const QString filter = QString::fromLatin1(kImageFilter).arg(texts.value("stillimages"));
    StillImageTitle::AddedImages added;
    // Every path from here reaches SetRedraw(true): a cancelled file dialog just leaves the list
    // of paths empty, and there is no return in between. An early return added here would leave
    // the list without drawing.
    m_pListSource->SetRedraw(false);
    {
        const ScopedWaitCursor waitCursor;
        std::vector<std::string> paths;
        for (const QString& path : m_titleChooser->chooseOpenFiles(this, filter.toStdString(), true))
            paths.push_back(LocalPath(path));
        added = StillImageTitle::AddImages(*title, paths, tempFolder());
    }
    m_pListSource->SetRedraw(true);
    m_pListSource->RedrawItem(m_pListSource->GetCurSel());
    // Only the list of thumbnails is moved out, so the refused paths are still there for the
    // report below.
    makeImageThumbnails(*title, std::move(added.thumbnailsToMake));
    ReportUnusablePaths(added.refused);
}

void CMainDlg::makeImageThumbnails(const SourceItem& title, std::vector<StillImagePair> pairs)
{
    if (pairs.empty())
        return;
    // Copied before the pairs are moved into the task, because the timeout message still has to
    // name a path.
    const std::string first = pairs.front().sourcePath;
    m_imageThumbnails = SideTasks::StartFor<bool>(
        this,
        [pairs = std::move(pairs)](std::stop_token) {
            StillImageTitle::MakeThumbnails(pairs);
            // The value carries nothing; it only gives the task a result to hand to the function
            // below, which ignores it.
            return true;
        },
        [this, shown = &title](bool) {
            // Work finished within the limit must not be followed by the message that the disk did
            // not answer.
            m_imageThumbnailsLimit.stop();
            // The row may have gone meanwhile.
            for (int row = 0; row < m_pListSource->GetCount(); ++row) {
                // The title's address is only compared, never followed, so a title deleted while
                // the task ran does no harm here.
                if (m_pListSource->GetItemData(row) == shown)
                    m_pListSource->RedrawItem(row);
            }
        });
    // Drops the handler of an earlier call; otherwise one timeout would show a message for each
    // earlier batch of pictures as well.
    m_imageThumbnailsLimit.disconnect();
    m_imageThumbnailsLimit.setSingleShot(true);
    connect(&m_imageThumbnailsLimit, &QTimer::timeout, this, [first] {
        ShowMessageOk(QString::fromStdString("The thumbnails of the pictures added show once their disk answers: "
                                             "the disk of \""
                                             + first + "\" did not answer."));
    });
    // Running out of time only shows the message. The task is not stopped by it and may still
    // finish and redraw the row.
    m_imageThumbnailsLimit.start(kDiskLookLimit);
}

void CMainDlg::OnAddMusic()
{
    SourceItem* title = GetSelectedStillTitle();
    if (!title)
        return;
    const QString filter = QString::fromLatin1(kMusicFilter).arg(texts.value("audiofiles"));
    const QStringList chosen = m_titleChooser->chooseOpenFiles(this, filter.toStdString(), false);
    if (chosen.isEmpty())
        return;
    const std::string path = LocalPath(chosen.front());
    // Checked before anything is stored, so a refused path leaves the title's earlier music in
    // place.
    if (CheckRecordPath(path) != RecordPathFault::None) {
        ReportUnusablePaths({path});
        return;
    }
    // The job file carries the music whether or not the title list holds the title.
    title->musicPath = path;
    MenuProjectUpkeep(g_programFolder).ReplaceTitleMusic(title->titleId.value(), path);
    m_pListSource->RedrawItem(m_pListSource->GetCurSel());
}

void CMainDlg::ReportUnusablePaths(const std::vector<std::string>& paths)
{
    // Callers may pass their list without looking: an empty one shows nothing.
    if (paths.empty())
        return;
    QString text = QString::fromLatin1(kUnusablePathText);
    for (const std::string& path : paths)
        text += QString::fromLocal8Bit(path.data(), static_cast<qsizetype>(path.size())) + QLatin1Char('\n');
    ShowMessageOk(text);
}

// The caller makes sure that no run is going on, since this rewrites the job file. Every outcome
// except Confirmed returns before the title is changed.
void CMainDlg::RunStillImageDialog(SourceItem& title)
{
    TitleJobFileRequest request;
    request.programFolder = g_programFolder;
    request.rows = {&title};
    WriteStillImageJobFile(request, &title);
    const std::int32_t titleId = title.titleId.value();
    switch (RunImageItemSettingDlg(g_programFolder, titleId, tempFolder())) {
    case ImageItemDialogOutcome::LibraryMissing:
        ShowMessageOk(texts.value("messagetips/openqvpagedesignerdll"));
        return;
    case ImageItemDialogOutcome::EntryPointMissing:
        ShowMessageOk(QString::fromLatin1(kEntryPointMissingText));
        return;
    case ImageItemDialogOutcome::Cancelled:
        return;
    case ImageItemDialogOutcome::Confirmed:
        break;
    }

    const ScopedWaitCursor waitCursor;
    const std::optional<TitleJob> job = ReadTitleJob(g_programFolder + kJobFileName, titleId);
    if (!job) {
        ShowMessageOk(QString::fromLatin1(kResultUnreadableText));
        return;
    }
    StillImageTitle::ApplyDialogResult(title, *job);
    m_pEditDuration->SetText(QString::fromStdString(TrimTimes::TimeEditDigits(title.stillDurationSeconds)));
    // A preview that is running or paused keeps its picture; otherwise the first image's thumbnail
    // is shown.
    const PreviewPlayer::State state = m_previewSession->player().state();
    if (!title.images.empty() && state != PreviewPlayer::Paused && state != PreviewPlayer::Running)
        m_pPlayWnd->SetImageFile(title.images.front().thumbnailPath);

    // With no pictures left in the title, both paths go to the menu project as empty strings.
    const std::string thumbnail = title.images.empty() ? std::string() : title.images.front().thumbnailPath;
    const std::string image = title.images.empty() ? std::string() : title.images.front().sourcePath;
    MenuProjectUpkeep upkeep(g_programFolder);
    // The second call is made only when the first reports that it replaced nothing.
    if (!upkeep.ReplaceTitleImage(titleId, thumbnail, image))
        upkeep.UpdateMenuProjectImage(titleId, thumbnail, image);
    for (int row = 0; row < m_pListSource->GetCount(); ++row) {
        if (m_pListSource->GetItemData(row) == &title)
            m_pListSource->RedrawItem(row);
    }
    // Zero allows the question about a lower bitrate when the estimate is above the cap; the
    // answer is not needed here.
    EstimateOutputSize(0);
}
