#pragma once

#include "common/WorkerCommandLines.h"
#include "jobs/WorkerJob.h"

// QvFrameGrab over a request file: the chapter request of the program folder, or a
// background request. The worker has no block: what it made stands in the request file,
// its exit code is its only report, and a stop is SIGTERM. While the menu designer holds
// the chapter lock the worker waits, so its silence has no limit.
class FrameGrabJob : public WorkerJob {
public:
    // programFolder ends in '/'; without requestPath, the chapter request.
    FrameGrabJob(const std::string& programFolder, std::optional<std::string> requestPath);

private:
    std::optional<std::string> commandLine(std::string& whyNot) const override;
    bool prepare(std::string& whyNot) override;
    WorkerReport readReport() override;
    bool requestStop(StopWay way) override;
    bool reportsFailureByExitCode() const override { return true; }

    FrameGrabCommandLine m_orders;
};
