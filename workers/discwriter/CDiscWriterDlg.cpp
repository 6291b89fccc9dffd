#include "workers/discwriter/CDiscWriterDlg.h"

#include "burner/BurnerException.h"
#include "burner/BurnerJob.h"
#include "burner/BurnerJobRunner.h"
#include "burner/engine/EngineCodes.h"
#include "common/FailureLine.h"
#include "common/TerminationRequest.h"
#include "common/WorkerExitCode.h"

#include <QCoreApplication>

#include <utility>

namespace {

constexpr int kCancelPollMs = 50;

// A failure of the files a disc is made of or of the file system made of them: another disc
// would meet it too, so no disc is blamed for it.
bool IsFileSystemFailure(const BurnerException& failure)
{
    switch (failure.kind()) {
    case BurnerException::SourceNotFound:
    case BurnerException::VideoDvdFailure:
        return true;
    case BurnerException::DataDiscFailure:
        return failure.dataDiscError() == EngineDataDiscError::System
            || failure.dataDiscError() == EngineDataDiscError::FileSystemToolFailed
            || failure.dataDiscError() == EngineDataDiscError::NoLayout;
    default:
        return false;
    }
}

} // namespace

CDiscWriterDlg::CDiscWriterDlg(DiscWriterCommandLine settings, BurnerEngineFactories factories)
    : m_settings(std::move(settings))
    , m_runner(std::make_unique<BurnerJobRunner>(static_cast<BurnerJobOwner&>(*this), std::move(factories)))
    , m_block(m_settings.blockName)
{
    m_cancelPoll.setInterval(kCancelPollMs);
    QObject::connect(&m_cancelPoll, &QTimer::timeout, [this] { OnCancelPoll(); });
}

CDiscWriterDlg::~CDiscWriterDlg() = default;

int CDiscWriterDlg::Run()
{
    if (!m_block) {
        WriteFailureLine("no disc writer block \"" + m_settings.blockName + "\"");
        return int(WorkerExitCode::NoBlock);
    }
    ListWriters();

    // A cancel that came before the job is heard before the job starts.
    m_cancelPoll.start();
    OnCancelPoll();
    bool succeeded = false;
    switch (m_settings.mode) {
    case DiscWriterMode::Image:
        succeeded = RunImageJob();
        break;
    case DiscWriterMode::Disc:
        succeeded = RunDiscJob();
        break;
    case DiscWriterMode::None:
        // No job to wait for: the run fails at once rather than waiting for a cancel.
        ReportFailure("the command line names no known mode of work");
        break;
    }
    m_cancelPoll.stop();
    return int(succeeded ? WorkerExitCode::Done : WorkerExitCode::Failed);
}

void CDiscWriterDlg::ReportUnexpectedFailure(const std::string& reason)
{
    const std::string line = "the job ended on an unexpected error: " + reason;
    if (m_block)
        ReportFailure(line);
    else
        WriteFailureLine(line);
}

// Without an engine or a writer nothing is shown: an image needs neither, and a disc
// job fails on its writer number.
void CDiscWriterDlg::ListWriters()
{
    try {
        m_runner->ListWriters();
    } catch (const BurnerException&) {
    }
}

BurnerJob CDiscWriterDlg::Job() const
{
    BurnerJob job;
    job.dvdVideo = m_settings.kind == DiscWriterKind::Dvd;
    job.sourceFolder = m_settings.sourceFolder;
    job.volumeLabel = m_settings.volumeLabel;
    job.deviceIndex = m_settings.deviceIndex;
    job.eject = m_settings.eject;
    return job;
}

bool CDiscWriterDlg::RunImageJob()
{
    int32_t ok = 1;
    m_runner->RunImageJob(Job(), m_settings.imagePath, ok);
    if (!ok) {
        ReportFailure(DiscWriterFailedMakingImage,
                      withReason("the image \"" + m_settings.imagePath + "\" was not made"));
        return false;
    }
    ReportSuccess();
    return true;
}

bool CDiscWriterDlg::RunDiscJob()
{
    const BurnerJob job = Job();
    int32_t ok = 1;
    m_block.store(&DiscWriterBlock::erasing, 1);
    m_runner->RunEraseStep(job, ok);
    const bool erased = ok;
    if (erased)
        m_runner->CheckWritableMedia(job, ok);
    const bool checked = ok;
    if (checked) {
        m_block.store(&DiscWriterBlock::erasing, 0);
        m_runner->RunBurnJob(job, ok);
    }
    // Counted before the outcome, so a parent that sees the outcome sees the count too.
    m_block.add(&DiscWriterBlock::discCount, 1);
    if (!erased)
        ReportFailure(DiscWriterFailedErasing, withReason("the disc was not erased"));
    else if (!checked)
        ReportFailure(withReason("the disc cannot be written"));
    else if (!ok)
        ReportFailure(IsFileSystemFailure(m_runner->lastError()) ? DiscWriterFailedMakingImage
                                                                 : DiscWriterFailedWriting,
                      withReason("the disc was not written"));
    else
        ReportSuccess();
    return ok;
}

// A parent that closed its block has given up on the job, and a termination signal asks
// the worker to end: each stops the job as a cancel does, so a drive is left as a cancel
// leaves it.
void CDiscWriterDlg::OnCancelPoll()
{
    if (m_block.load(&DiscWriterBlock::cancelRequest) == 1)
        m_stopReason = "cancelled";
    else if (TerminationRequested())
        m_stopReason = "the worker was asked to end";
    else if (!m_block.parentPresent())
        m_stopReason = "the main program closed the block";
    else
        return;
    m_runner->requestCancel();
    m_cancelPoll.stop();
}

void CDiscWriterDlg::ReportSuccess()
{
    m_block.store(&DiscWriterBlock::succeeded, 1);
    m_block.store(&DiscWriterBlock::failed, 0);
}

void CDiscWriterDlg::ReportFailure(const std::string& line)
{
    m_block.store(&DiscWriterBlock::succeeded, 0);
    m_block.store(&DiscWriterBlock::failed, 1);
    WriteFailureLine(line);
}

void CDiscWriterDlg::ReportFailure(DiscWriterFailureStage stage, const std::string& line)
{
    m_block.store(&DiscWriterBlock::failureStage, stage);
    ReportFailure(line);
}

std::string CDiscWriterDlg::withReason(const std::string& what) const
{
    const std::string& reason = m_stopReason.empty() ? m_lastMessage : m_stopReason;
    return reason.empty() ? what : what + ": " + reason;
}

void CDiscWriterDlg::DispatchWaitingMessages()
{
    QCoreApplication::processEvents();
}

void CDiscWriterDlg::PublishPercent(int32_t percent)
{
    m_block.store(&DiscWriterBlock::percent, percent);
}

// The main window shows the failure with this reason: a box of the worker's own would only
// hold the worker while the window waits for its end.
void CDiscWriterDlg::ShowMessage(const std::string& text)
{
    WriteFailureLine(text);
    m_lastMessage = text;
}
