/*
 * Runs one authoring job from input checks to the reported outcome. Run fills the model,
 * WriteProjectAndBuild turns it into the project file and hands that to DvdBuilder, and this
 * object serves as the builder's callback for progress and stop requests. Results go through
 * ReportBuildResult, which sets the block's flags, writes the failure line and picks the exit
 * code. The block is shared with the parent, and its stopOrFailed field is both read as a stop
 * request and written as the failure flag.
 */
#include "workers/authoring/CAuthoringDlg.h"

#include "common/FailureLine.h"
#include "common/WorkerExitCode.h"
#include "platform/ProgramFolder.h"
#include "platform/WholeFile.h"
#include "workers/authoring/AuthoringInputs.h"
#include "workers/authoring/BuildStatus.h"
#include "workers/authoring/BuildStatusMessage.h"
#include "workers/authoring/DvdBuilder.h"
#include "workers/authoring/DvdProjectWriter.h"
#include "workers/authoring/DvdProjectXml.h"
#include "common/TerminationRequest.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// How often the worker looks whether its parent still holds the block.
constexpr auto kBlockCheckInterval = std::chrono::milliseconds(50);

bool IsNtsc(std::string standard)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative char values.
    std::transform(standard.begin(), standard.end(), standard.begin(),
                   [](unsigned char character) { return static_cast<char>(std::tolower(character)); });
    // Any other text, an empty one included, selects PAL.
    return standard == "ntsc";
}

} // namespace

// m_settings is declared before m_block and so is initialised first; the block name must come from
// the member, since the parameter has been moved from by then.
CAuthoringDlg::CAuthoringDlg(AuthoringCommandLine settings)
    : m_settings(std::move(settings))
    , m_block(m_settings.blockName)
{
}

CAuthoringDlg::~CAuthoringDlg() = default;

int CAuthoringDlg::Run()
{
    if (!m_block) {
        WriteFailureLine("no authoring block \"" + m_settings.blockName + "\"");
        return int(WorkerExitCode::NoBlock);
    }
    m_lastBlockCheck = std::chrono::steady_clock::now();

    if (const std::optional<std::string> fault = JobFileFault(m_settings.jobFilePath))
        return ReportBuildResult(int(BuildStatus::InvalidProject), 0, *fault);
    // A failed read alone does not end the run: when MenuProjectFault finds no fault, the model
    // holds an empty menu and the build goes on without one.
    if (!m_model.ReadMenuProject(m_settings.menuProjectPath, GetProgramFolder())) {
        if (const std::optional<std::string> fault = MenuProjectFault(m_settings.menuProjectPath, GetProgramFolder()))
            return ReportBuildResult(int(BuildStatus::InvalidProject), 0, *fault);
    }
    // The titles come after ReadMenuProject, which clears them, and before CollectTitleButtons,
    // which searches them.
    m_model.ReadTitleList(m_settings.jobFilePath);
    m_model.CollectChapterMenus();
    m_model.CollectTitleButtons();
    return WriteProjectAndBuild();
}

int CAuthoringDlg::WriteProjectAndBuild()
{
    const std::string programFolder = GetProgramFolder();
    const bool ntsc = IsNtsc(m_settings.standard);
    const std::string project = DvdProjectWriter(m_model, ntsc, programFolder).Compose();
    const std::string projectPath = programFolder + DvdProjectXml::kFileName;
    // Cleared so that an error number left by an earlier call is not reported as the cause of a
    // failed write.
    errno = 0;
    if (!WriteWholeFile(projectPath, project)) {
        // A write that fails without setting errno is reported as EIO, because 0 would mean that
        // no system error is known.
        const int error = errno ? errno : EIO;
        return ReportBuildResult(int(BuildStatus::SystemError), error, "Cannot write \"" + projectPath + "\".");
    }

    DvdBuilder builder;
    builder.SetCallback(this);
    builder.SetProjectFile(projectPath);
    // Without a folder the DVD goes to the program's own temp folder; a relative folder
    // lies in the program folder, whatever folder the worker was started in.
    builder.SetOutputFolder(m_settings.outputFolder.empty()
                                ? programFolder + "temp/"
                                : (std::filesystem::path(programFolder) / m_settings.outputFolder).string());
    builder.SetVideoStandard(ntsc ? VideoStandard::Ntsc : VideoStandard::Pal);
    builder.Build();
    return ReportBuildResult(int(builder.Status()), builder.SystemError(), builder.ErrorDetail());
}

void CAuthoringDlg::ReportUnexpectedFailure(const std::string& reason)
{
    // ReportBuildResult stores into the block, so without one only the failure line can be
    // written.
    if (m_block)
        ReportBuildResult(int(BuildStatus::SystemError), 0, "The build ended unexpectedly: " + reason);
    else
        WriteFailureLine("the build ended unexpectedly: " + reason);
}

int CAuthoringDlg::ReportBuildResult(std::int32_t status, int systemErrorCode, const std::string& detail)
{
    if (status == int(BuildStatus::Success)) {
        m_block.store(&AuthoringBlock::succeeded, 1);
        // Overwrites a stop request that arrived too late to end the build, so a finished disc is
        // not taken for a failed one.
        m_block.store(&AuthoringBlock::stopOrFailed, 0);
        return int(WorkerExitCode::Done);
    }
    m_block.store(&AuthoringBlock::succeeded, 0);
    m_block.store(&AuthoringBlock::stopOrFailed, 1);
    std::string reason = BuildStatusMessage(status);
    // With an error number the line reads like "System error (No space left on device): detail";
    // with 0 the bracketed part is left out.
    if (status == int(BuildStatus::SystemError) && systemErrorCode != 0) {
        std::fputs(std::strerror(systemErrorCode), stdout);
        std::fputs("\r\n", stdout);
        std::fflush(stdout);
        reason += std::string(" (") + std::strerror(systemErrorCode) + ")";
    }
    // The main window shows this line as the reason: a box of the worker's own would hold
    // the worker, unseen by the window, until it was ended.
    WriteFailureLine(detail.empty() ? reason : reason + ": " + detail);
    return int(WorkerExitCode::Failed);
}

void CAuthoringDlg::OnProgress(std::int32_t percent)
{
    m_block.store(&AuthoringBlock::progress, percent);
}

// A stop comes from the block's flag, from a parent that closed its block, or from a
// termination signal.
bool CAuthoringDlg::OnContinue()
{
    // Once a stop is seen it holds for the rest of the job, even if the flag in the block changes
    // afterwards.
    if (m_cancelled)
        return false;
    if (TerminationRequested() || m_block.load(&AuthoringBlock::stopOrFailed) == 1) {
        m_cancelled = true;
        return false;
    }
    const auto now = std::chrono::steady_clock::now();
    // The signal and the flag are tested on every call, the parent's presence at most once per
    // interval: with calls 10 ms apart, on about every fifth.
    if (now - m_lastBlockCheck >= kBlockCheckInterval) {
        m_lastBlockCheck = now;
        if (!m_block.parentPresent())
            m_cancelled = true;
    }
    return !m_cancelled;
}
