#pragma once

#include "common/AuthoringBlock.h"
#include "common/WorkerCommandLines.h"
#include "jobs/WorkerBlock.h"
#include "jobs/WorkerJob.h"

#include <string>

// The DVD-Video folder built by QvAuthoring: the authoring block under the orders' block
// name, and the worker started with the five-field command line. Orders whose fields
// cannot travel in it start nothing.
class AuthoringJob : public WorkerJob {
public:
    AuthoringJob(const std::string& programFolder, AuthoringCommandLine orders);

    // The block as the last poll saw it.
    const AuthoringBlock& state() const { return m_block.image(); }

private:
    std::optional<std::string> commandLine(std::string& whyNot) const override;
    bool prepare(std::string& whyNot) override;
    WorkerReport readReport() override;
    bool requestStop(StopWay way) override;
    bool reportsFailureByExitCode() const override { return true; }

    AuthoringCommandLine m_orders;
    WorkerBlock<AuthoringBlock> m_block;
};
