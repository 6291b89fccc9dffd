#pragma once

#include "common/WorkerCommandLines.h"
#include "jobs/DiscWriterStage.h"
#include "jobs/WorkerJob.h"

#include <string>

// One start of QvDiscWriter in a writing stage: an ISO image, or one disc (a copy or a
// retry), reported in the stage's block; the orders name that block. Orders whose
// fields cannot travel in the command line start nothing.
class DiscWriterJob : public WorkerJob {
public:
    // The executable lies in the main program's own folder. The stage outlives the job.
    DiscWriterJob(const std::string& programFolder, DiscWriterCommandLine orders, DiscWriterStage& stage);

    // The block as the last poll saw it.
    const DiscWriterBlock& state() const { return m_stage.block().image(); }

private:
    std::optional<std::string> commandLine(std::string& whyNot) const override;
    bool prepare(std::string& whyNot) override;
    WorkerReport readReport() override;
    bool requestStop(StopWay way) override;
    bool reportsFailureByExitCode() const override { return true; }

    DiscWriterCommandLine m_orders;
    DiscWriterStage& m_stage;
};
