#pragma once

#include "burner/BurnerJobOwner.h"
#include "burner/engine/BurnerEngine.h"
#include "common/DiscWriterBlock.h"
#include "common/WorkerBlockView.h"
#include "common/WorkerCommandLines.h"

#include <QTimer>

#include <memory>
#include <string>

class BurnerJobRunner;
struct BurnerJob;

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
    // exit code (a WorkerExitCode). The job thread has returned when it returns, cancelled
    // or not.
    int Run();
    // For a failure that escaped the job, with its reason: the block reads "failed" at the
    // stage it has.
    void ReportUnexpectedFailure(const std::string& reason);

private:
    void ListWriters();
    BurnerJob Job() const;
    bool RunImageJob();
    bool RunDiscJob();
    void OnCancelPoll();

    void ReportSuccess();
    // The block reads "failed", and the failure line is written.
    void ReportFailure(const std::string& line);
    void ReportFailure(DiscWriterFailureStage stage, const std::string& line);
    // What failed, and why: the stop that was heard, or else the last message shown.
    std::string withReason(const std::string& what) const;

    void DispatchWaitingMessages() override;
    void PublishPercent(int32_t percent) override;
    void ShowMessage(const std::string& text) override;

    DiscWriterCommandLine m_settings;
    std::unique_ptr<BurnerJobRunner> m_runner;
    WorkerBlockView<DiscWriterBlock> m_block;
    QTimer m_cancelPoll;
    std::string m_stopReason;
    std::string m_lastMessage;
};
