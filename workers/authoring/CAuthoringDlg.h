#pragma once

#include "common/AuthoringBlock.h"
#include "common/WorkerBlockView.h"
#include "common/WorkerCommandLines.h"
#include "workers/authoring/AuthoringModel.h"
#include "workers/authoring/DvdBuildCallback.h"

#include <chrono>
#include <cstdint>
#include <string>

// The authoring worker's job: read the menu project and the job file, write the DVD
// project "createdvd.xml" in the program folder, build the DVD-Video folder from it and
// report the outcome in the authoring block. It has no window and shows no message box of
// its own: a failure is its line on standard error, which the main window shows.
class CAuthoringDlg : private DvdBuildCallback {
public:
    explicit CAuthoringDlg(AuthoringCommandLine settings);
    ~CAuthoringDlg() override;
    CAuthoringDlg(const CAuthoringDlg&) = delete;
    CAuthoringDlg& operator=(const CAuthoringDlg&) = delete;

    // Looks for the block before anything else, so every failure after it is reported
    // there; returns the exit code (a WorkerExitCode).
    int Run();
    // For a failure that escaped the job, with its reason.
    void ReportUnexpectedFailure(const std::string& reason);

private:
    int WriteProjectAndBuild();
    int ReportBuildResult(std::int32_t status, int systemErrorCode, const std::string& detail);

    void OnProgress(std::int32_t percent) override;
    bool OnContinue() override;

    AuthoringCommandLine m_settings;
    AuthoringModel m_model;
    WorkerBlockView<AuthoringBlock> m_block;
    bool m_cancelled = false;
    std::chrono::steady_clock::time_point m_lastBlockCheck;
};
