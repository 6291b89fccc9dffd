// Loading the waiting files into the source list: the probe workers behind the progress
// dialog, the new rows, and the report of the files that got none.
#include "mainprogram/CMainDlg.h"

#include "common/FfdshowSettings.h"
#include "controls/CImagePreviewBox.h"
#include "controls/CMessageDlg.h"
#include "controls/CTimeMaskEdit.h"
#include "controls/LanguageSection.h"
#include "controls/SkinGlobals.h"
#include "controls/SkinResourceLibrary.h"
#include "controls/helpers/ScopedWaitCursor.h"
#include "mainprogram/dvdmenu/DesignerHostRun.h"
#include "mainprogram/list/CSourceListFrame.h"
#include "mainprogram/load/CLoadFileDlg.h"
#include "mainprogram/load/SourceFileLoad.h"
#include "mainprogram/titles/TrimTimes.h"
#include "platform/WideText.h"

namespace {

// Switches the decoder's resizing off for the time of a load and puts back what it found.
class FfdshowResizeOff {
public:
    explicit FfdshowResizeOff(const EncodingRecord& encoding)
        : m_encoding(encoding)
        , m_remembered(GetFfdshowResize(g_programFolder))
    {
        SetFfdshowResize(g_programFolder, 0, m_encoding.width, m_encoding.height);
    }
    ~FfdshowResizeOff() { SetFfdshowResize(g_programFolder, m_remembered, m_encoding.width, m_encoding.height); }
    FfdshowResizeOff(const FfdshowResizeOff&) = delete;
    FfdshowResizeOff& operator=(const FfdshowResizeOff&) = delete;

private:
    const EncodingRecord& m_encoding;
    std::int32_t m_remembered;
};

// The wait cursor while the load runs.
LoadDialogTexts ReadLoadDialogTexts()
{
    LoadDialogTexts texts;
    const auto into = [](std::string& text) { return [&text](const QString& read) { text = read.toStdString(); }; };
    LanguageSection section;
    section.key("title", into(texts.title))
        .key("total", into(texts.total))
        .key("loaded", into(texts.loaded))
        .key("failed", into(texts.failed));
    ReadLanguageSection(LanguageFilePath(g_programFolder), "dlg_loadfile", section, LanguageChoice::FirstEnabled);
    return texts;
}

} // namespace

void CMainDlg::OnLoadFilesTimer()
{
    // The dialogs of a load run their own event loops, and the menu editor owns the menu
    // project until it ends; files that come meanwhile wait for their end.
    if (loadRunning || (m_designerHost && m_designerHost->isRunning()))
        return;
    m_loadFilesTimer.stop();
    // The hand-over poll goes on: a second start waits only a few seconds for its files
    // to be taken, and a load can take far longer.
    loadRunning = true;
    LoadSourceFiles();
    loadRunning = false;
    // The window's close came while the load ran, and left it: the close comes again now.
    if (m_closeAfterLoad) {
        if (close())
            QCoreApplication::quit();
        return;
    }
    // Files that came while the load ran are loaded right after it.
    if (!m_pendingFiles.empty())
        m_loadFilesTimer.start();
}

void CMainDlg::LoadSourceFiles()
{
    std::vector<std::string> paths = std::move(m_pendingFiles);
    m_pendingFiles.clear();
    if (paths.empty())
        return;

    const FfdshowResizeOff ffdshowResizeOff(m_encodingRecord);
    // The session's temp folder, or the program folder's own when it is gone or does not answer:
    // the person's choice in the options stays as it is.
    SourceFileLoad load(g_programFolder, tempFolder(), std::move(paths), m_pListSource->GetCount());
    if (!load.start()) {
        ShowMessageOk(QString::fromStdString(load.failureReason()));
        return;
    }

    SourceLoadResult result;
    {
        const ScopedWaitCursor waitCursor;
        SkinResourceLibrary library;
        const bool skinned = library.load(g_skinResourcePath);
        CLoadFileDlg dialog(
            ReadLoadDialogTexts(), [&load] { return load.progress(); }, [this, &load] { return load.poll(titleIds); },
            skinned ? &library : nullptr, this);
        m_loadDialog = &dialog;
        // Escape, the dialog's close or the window's: the load is left at once.
        if (dialog.exec() != QDialog::Accepted)
            load.cancel(titleIds);
        m_loadDialog = nullptr;
        result = load.finish();

        m_pListSource->SetRedraw(false);
        for (std::unique_ptr<SourceItem>& title : result.titles) {
            const std::string thumbnail = Utf8FromWide(ReadWideField(title->media->thumbnailPath));
            m_pListSource->AddItem(std::move(title));
            if (m_pListSource->GetCount() == 1) {
                // A full-screen preview keeps the window to itself; leaving it shows the list.
                m_pListSource->setVisible(!m_bFullScreen);
                m_pPlayWnd->SetImageFile(thumbnail);
            }
        }
        m_pListSource->Sort(false);
        m_pListSource->SetRedraw(true);
        const int selected = m_pListSource->GetCurSel();
        OnListSelChange(selected >= 0 ? m_pListSource->GetItemData(selected) : nullptr);
    }

    // The load's slideshow shows its duration even when another row is selected.
    if (result.stillTitle)
        m_pEditDuration->SetText(
            QString::fromStdString(TrimTimes::TimeEditDigits(result.stillTitle->stillDurationSeconds)));

    const std::string message
        = LoadFailureMessage(texts.value("messagetips/failedloadingfiles").toStdString(), result.failures);
    // A window that closes says nothing more.
    if (!message.empty() && !m_closeAfterLoad) {
        CMessageDlg report(QString::fromStdString(message), MB_OK, true, this);
        report.exec();
    }
    EstimateOutputSize(0);
}
