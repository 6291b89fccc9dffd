/*
 * Runs a disc writer over a block that belongs to a DiscWriterStage, which this job uses to
 * prepare the start, follow progress and request cancellation.
 */
#include "jobs/DiscWriterJob.h"

#include <utility>

namespace {

// Cancelling a burn waits for the drive; a busy drive may take this long.
constexpr std::chrono::seconds kDiscStopGrace{30};

} // namespace

// The stage is kept by reference, so it must outlive the job.
DiscWriterJob::DiscWriterJob(const std::string& programFolder, DiscWriterCommandLine orders, DiscWriterStage& stage)
    : WorkerJob(programFolder + kDiscWriterProgramName)
    , m_orders(std::move(orders))
    , m_stage(stage)
{
    // Replaces any name the caller put in the orders, so that the worker is told the name of the
    // very block this job reads.
    m_orders.blockName = m_stage.blockName();
    // Only the stop grace is changed; the other timings keep their defaults.
    WorkerTimings timings;
    timings.stopGrace = kDiscStopGrace;
    setTimings(timings);
}

std::optional<std::string> DiscWriterJob::commandLine(std::string& whyNot) const
{
    return Accepted(ComposeDiscWriterCommandLine(executablePath(), m_orders), whyNot);
}

bool DiscWriterJob::prepare(std::string& whyNot)
{
    if (m_stage.prepareStart())
        return true;
    whyNot = "Could not create primo burn file mapping object.";
    if (m_stage.block().inUse())
        whyNot += " " + BlockInUseSentence(m_stage.blockName());
    return false;
}

WorkerReport DiscWriterJob::readReport()
{
    const DiscWriterBlock& block = m_stage.block().read();
    WorkerState state = WorkerState::Working;
    // If both flags were 1, success would win.
    if (block.succeeded == 1)
        state = WorkerState::Done;
    else if (block.failed == 1)
        state = WorkerState::Failed;
    return {state, static_cast<double>(block.percent)};
}

bool DiscWriterJob::requestStop(StopWay way)
{
    WorkerBlock<DiscWriterBlock>& block = m_stage.block();
    if (way == StopWay::CloseBlock)
        block.close();
    else if (DiscWriterBlock* live = block.live())
        block.Store(live->cancelRequest, 1);
    return true;
}
