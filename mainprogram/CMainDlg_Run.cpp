// Start and Stop: Start hands copies of the window's state to the run driver, which prepares
// the run beside the window's thread; the window paints its progress and end, and answers
// its questions.
#include "mainprogram/CMainDlg.h"

#include "common/EncodingRecord.h"
#include "controls/CMessageDlg.h"
#include "controls/CQvBitmapButton.h"
#include "controls/CSkinCheckButton.h"
#include "controls/CSkinComboBox.h"
#include "controls/CSkinProgressBar.h"
#include "controls/DialogResults.h"
#include "controls/SkinGlobals.h"
#include "mainprogram/list/CQvListBox.h"
#include "mainprogram/list/CSourceListFrame.h"
#include "mainprogram/load/CMediaInfoReader.h"
#include "mainprogram/load/IsDvdReadySource.h"
#include "mainprogram/run/RetryQuestion.h"
#include "mainprogram/run/RunDriver.h"
#include "mainprogram/run/RunStart.h"
#include "mainprogram/run/TitleRowStates.h"
#include "mainprogram/startup/WorkFolders.h"
#include "mainprogram/target/OutputSizeEstimate.h"
#include "mainprogram/target/SettingsLibraryCalls.h"
#include "platform/MakeTimeStamp.h"

#include <QCoreApplication>
#include <QLineEdit>

namespace {

constexpr int kStartFace = 185;
constexpr int kStopFace = 187;

// A run that did not complete says why; when its reason came without words, what ended it.
QString RunEndWords(RunResult result)
{
    switch (result) {
    case RunResult::RefusedToStart:
        return QStringLiteral("The run did not start.");
    case RunResult::TitlesFailed:
        return QStringLiteral("The titles could not be made.");
    case RunResult::AuthoringFailed:
        return QStringLiteral("The DVD could not be built.");
    case RunResult::WritingFailed:
        return QStringLiteral("The image or the disc could not be written.");
    default:
        return QString();
    }
}

} // namespace

void CMainDlg::connectRunControls()
{
    m_runDriver
        = std::make_unique<RunDriver>(static_cast<RunQuestions&>(*this), texts.value("buildingmenu").toStdString());
    connect(m_runDriver.get(), &RunDriver::progress, this, &CMainDlg::onRunProgress);
    connect(m_runDriver.get(), &RunDriver::prepared, this, &CMainDlg::onRunPrepared);
    connect(m_runDriver.get(), &RunDriver::titlesChanged, this, &CMainDlg::onRunTitles);
    connect(m_runDriver.get(), &RunDriver::finished, this, &CMainDlg::onRunFinished);
    // The program ends once the run a close stopped has ended.
    connect(m_runDriver.get(), &RunDriver::endedForTheClose, this, [this] {
        close();
        QCoreApplication::quit();
    });
    connect(m_pBtnStart, &QAbstractButton::clicked, this, &CMainDlg::OnStart);
}

void CMainDlg::OnStart()
{
    // A stopped run still ends: the button offers nothing until it has.
    if (m_runDriver->windingDown())
        return;
    if (m_pBtnStart->currentImageId() == kStopFace) {
        // A Start that waits for a disk's answer goes no further, whenever the disk answers.
        if (m_startWaitsForDisk) {
            m_targetLooks.forget();
            showStartWaiting(false);
            // The field shows the output the list holds, not a path whose check was let go.
            showOutputList();
            return;
        }
        // The workers end within seconds, the clean-up once the disk answers; the window is
        // idle once the driver says so, and until then the button says the run is stopping.
        m_runDriver->stop();
        if (m_runDriver->windingDown()) {
            showRunStopping();
            return;
        }
        showRunButton(false);
        EnableJobControls(true);
        return;
    }
    if (!m_sourceRows || m_sourceRows().empty() || m_runDriver->isBusy())
        return;
    if (!takeTypedTarget()) {
        showStartWaiting(true);
        return;
    }
    continueStart();
}

void CMainDlg::continueStart()
{
    keepMenuInListOrder();
    if (!confirmMenuBeforeRun())
        return;
    if (const std::optional<std::string> image = m_targets.imageToAskAbout()) {
        showStartWaiting(true);
        m_targetLooks.lookAtImage(*image);
        return;
    }
    startRun();
}

void CMainDlg::onImageLooked(const std::string& image, bool there)
{
    showStartWaiting(false);
    if (there) {
        if (::ShowMessage(tipText("replaceimage", {image}), MB_YESNO) != IDYES)
            return;
        m_targets.setReplaceAgreed(true);
    }
    startRun();
}

void CMainDlg::showStartWaiting(bool waiting)
{
    m_startWaitsForDisk = waiting;
    isIdle = !waiting;
    showRunButton(waiting);
    EnableJobControls(!waiting);
}

void CMainDlg::startRun()
{
    // A run works in the temp folder the person chose, or in none: a disk that does not answer
    // refuses the Start, naming the folder.
    const std::optional<std::string> temp = chosenTempFolder();
    if (!temp) {
        ShowMessageOk(QString::fromStdString("The run cannot start: the temp folder \"" + m_sessionTemp.folder
                                             + "\" does not answer. Start again once its disk answers."));
        return;
    }
    RunStartRequest request;
    request.programFolder = g_programFolder;
    request.tempFolder = *temp;
    request.workerCount = options.generalOptions.workerCount;
    request.eject = options.generalOptions.ejectAfterBurn != 0;
    request.encoding = m_encodingRecord;
    request.targets = m_targets;
    request.labelText = m_pEditDiscLabel->text().toStdString();
    request.copiesText = m_pEditCopies->text().toStdString();
    request.menuOn = m_encodingRecord.videoType == VideoType::DvdVideo && m_pCheckDvdMenu->GetCheck() != 0;
    for (const SourceItem* row : m_sourceRows())
        request.rows.push_back(row->copy());
    // The probes run where the preparation does; the reader, and the library it loads, are made there.
    request.isDvdReadySource
        = [general = options.generalOptions, encoding = m_encodingRecord,
           reader = std::make_shared<std::unique_ptr<CMediaInfoReader>>()](const std::string& sourcePath) {
              if (!*reader)
                  *reader = std::make_unique<CMediaInfoReader>();
              return IsDvdReadySource(sourcePath, general, encoding, **reader);
          };
    request.refusalText = [this](const std::string& key, const std::vector<std::string>& args) {
        return tipText(key, args).toStdString();
    };
    request.seconds = GetTitlesDuration() + GetMenuDuration();
    request.disc = m_pTargetDriverDiskSizeCombo->isEnabled()
        ? static_cast<DiscSize>(m_pTargetDriverDiskSizeCombo->currentIndex())
        : DiscSize::None;
    request.timeStamp = MakeTimeStamp();
    request.slideshowWord = texts.value("list/stillimagesgroup").toStdString();
    const StartFieldsShown shown = ShownStartFields(request.labelText, request.copiesText);
    m_pEditDiscLabel->setText(QString::fromStdString(shown.label));
    m_pEditCopies->setText(QString::fromStdString(shown.copies));
    // Shown as started at once: the preparation reads and writes disks beside the window.
    EnableJobControls(false);
    isIdle = false;
    showRunButton(true);
    m_runDriver->start(std::move(request));
}

void CMainDlg::onRunPrepared(const RunStartDecision& decision)
{
    if (decision.loweredBitrate)
        ApplyLoweredBitrate(m_encodingRecord, *decision.loweredBitrate);
    if (decision.folderCreated) {
        m_targets.markCreatedFolder();
        showOutputList();
    }
    if (decision.refused())
        return;
    // The image this run makes is asked about again at the next Start.
    m_targets.setReplaceAgreed(false);
    ResetItemStates(listRows());
    m_pListSource->listBox()->RedrawVisibleRows();
}

void CMainDlg::showRunButton(bool running)
{
    m_pBtnStart->setEnabled(true);
    m_pBtnStart->setCurrentImageId(running ? kStopFace : kStartFace);
    m_pBtnStart->setText(texts.value(running ? "btnstart_stop" : "btnstart_start"));
}

void CMainDlg::showRunStopping()
{
    m_pBtnStart->setCurrentImageId(kStopFace);
    m_pBtnStart->setText(QStringLiteral("Stopping"));
    m_pBtnStart->setEnabled(false);
}

void CMainDlg::onRunProgress(double percent, const QString& caption)
{
    if (isIdle)
        return;
    m_pShowMenuConvProgress->SetPos(percent);
    m_pShowMenuConvProgress->setText(caption);
}

void CMainDlg::onRunTitles(const std::vector<TitleState>& titles)
{
    if (WriteTitleStates(titles, listRows()))
        m_pListSource->listBox()->RedrawVisibleRows();
}

std::vector<SourceItem*> CMainDlg::listRows() const
{
    std::vector<SourceItem*> rows;
    for (int row = 0; row < m_pListSource->GetCount(); ++row)
        rows.push_back(m_pListSource->GetItemData(row));
    return rows;
}

void CMainDlg::onRunFinished(RunResult result, const QString& detail)
{
    isIdle = true;
    if (result == RunResult::Completed) {
        // The last poll may end the run before its 100 % was painted.
        m_pShowMenuConvProgress->SetPos(100.0);
        m_pShowMenuConvProgress->setText(QStringLiteral("100.00%"));
    }
    showRunButton(false);
    EnableJobControls(true);
    // Start settled the size question and lowered the rate to fit: the meter only reads again.
    EstimateOutputSize(1);
    // A completed run has a detail only when something is wrong with what it made (a title
    // or picture left out, the DVD not in its folder), a stopped one only when it names a
    // folder it kept. Such a note is what a person who asked for the power-off must find:
    // it stays on the screen in place of the countdown, and says so.
    const QString words = detail.isEmpty() ? RunEndWords(result) : detail;
    if (words.isEmpty()) {
        if (result == RunResult::Completed)
            runShutdownEnd();
        return;
    }
    if (result == RunResult::Completed && options.generalOptions.shutdownWhenFinished) {
        options.generalOptions.shutdownNow = 0;
        ShowMessageOk(words + QStringLiteral("\n\nThe computer was not shut down, so that you can read this."));
        return;
    }
    ShowMessageOk(words);
}

void CMainDlg::runShutdownEnd()
{
    GeneralOptions& general = options.generalOptions;
    if (!general.shutdownWhenFinished)
        return;
    if (RunShutdownCountdown(g_programFolder, options.skinSettings) != 1) {
        general.shutdownNow = 0;
        return;
    }
    // The program's exit powers the computer off once the window has saved these.
    general.shutdownNow = 1;
    general.shutdownWhenFinished = 1;
    close();
}

bool CMainDlg::confirmNextCopy(int32_t copyNumber)
{
    const QString question = QStringLiteral("Ready to burn disc NO.%1. Are you sure?").arg(copyNumber);
    return ::ShowMessage(question, MB_YESNO) == IDYES;
}

bool CMainDlg::confirmRetry(int32_t failureStage, const std::string& reason)
{
    return ::ShowMessage(QString::fromStdString(RetryQuestion(failureStage, reason)), MB_YESNO) == IDYES;
}
