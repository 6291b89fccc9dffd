#pragma once

#include "BurnerJobOwner.h"
#include "WorkerCommandLines.h"
#include "common/DiscWriterBlock.h"
#include "common/WorkerBlockView.h"
#include "engine/BurnerEngine.h"

#include <QTimer>

#include <memory>

class BurnerJobRunner;
struct BurnerJob;

// How QvDiscWriter ends; the main program follows the block, not these.
enum DiscWriterExitCode {
    DiscWriterExitSucceeded = 0,
    DiscWriterExitFailed = 1,
    DiscWriterExitBadCommandLine = 2,
    DiscWriterExitNoBlock = 3,
};

// The disc writer's job: one image, or one disc (erase, medium check, burn), reported in
// the disc writer block. It has no window: the job thread's wait keeps this thread's
// events flowing, so the 50 ms cancel poll runs while the engine works.
class CDiscWriterDlg : private BurnerJobOwner {
public:
    CDiscWriterDlg(DiscWriterCommandLine settings, BurnerEngineFactories factories);
    ~CDiscWriterDlg();
    CDiscWriterDlg(const CDiscWriterDlg&) = delete;
    CDiscWriterDlg& operator=(const CDiscWriterDlg&) = delete;

    // Looks for the block first, so every failure after it is reported there; returns the
    // exit code. The job thread has returned when it returns, cancelled or not.
    int Run();
    // For a failure that escaped the job: the block reads "failed" at the stage it has.
    void ReportUnexpectedFailure();

private:
    void ListWriters();
    BurnerJob Job() const;
    bool RunImageJob();
    bool RunDiscJob();
    void OnCancelPoll();

    void ReportSuccess();
    void ReportFailure();
    void ReportFailure(DiscWriterFailureStage stage);

    void DispatchWaitingMessages() override;
    void PublishPercent(int32_t percent) override;
    void ShowMessage(const std::string& text) override;

    DiscWriterCommandLine m_settings;
    std::unique_ptr<BurnerJobRunner> m_runner;
    WorkerBlockView<DiscWriterBlock> m_block;
    QTimer m_cancelPoll;
};
