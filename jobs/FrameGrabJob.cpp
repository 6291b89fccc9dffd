#include "jobs/FrameGrabJob.h"

#include <utility>

FrameGrabJob::FrameGrabJob(const std::string& programFolder, std::optional<std::string> requestPath)
    : WorkerJob(programFolder + "QvFrameGrab")
    , m_orders{programFolder, std::move(requestPath)}
{
    WorkerTimings timings;
    timings.silenceLimit = std::chrono::milliseconds::zero();
    setTimings(timings);
}

std::optional<std::string> FrameGrabJob::commandLine(std::string& whyNot) const
{
    return Accepted(ComposeFrameGrabCommandLine(m_orders), whyNot);
}

// The designer writes the request before it starts the worker.
bool FrameGrabJob::prepare(std::string&)
{
    return true;
}

// The request file holds what became of the request; a failure that escaped it ends the
// worker with its failure line and code.
WorkerReport FrameGrabJob::readReport()
{
    const std::optional<ProcessExit> exit = exitStatus();
    if (!exit || !exit->succeeded())
        return {};
    return {WorkerState::Done, 100.0};
}

bool FrameGrabJob::requestStop(StopWay)
{
    return false;
}
