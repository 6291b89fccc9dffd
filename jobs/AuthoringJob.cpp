/*
 * Creates the shared block, starts the worker with its orders on the command line, and then uses
 * that block both to read progress and to ask for a stop.
 */
#include "jobs/AuthoringJob.h"

#include <utility>

AuthoringJob::AuthoringJob(const std::string& programFolder, AuthoringCommandLine orders)
    : WorkerJob(programFolder + kAuthoringProgramName)
    , m_orders(std::move(orders))
{
}

std::optional<std::string> AuthoringJob::commandLine(std::string& whyNot) const
{
    return Accepted(ComposeAuthoringCommandLine(executablePath(), m_orders), whyNot);
}

bool AuthoringJob::prepare(std::string& whyNot)
{
    if (m_block.create(m_orders.blockName))
        return true;
    whyNot = "Could not create DVD builder file mapping object.";
    if (m_block.inUse())
        whyNot += " " + BlockInUseSentence(m_orders.blockName);
    return false;
}

// The worker writes stopOrFailed 1 on failure, and 0 with succeeded 1 on success.
WorkerReport AuthoringJob::readReport()
{
    const AuthoringBlock& block = m_block.read();
    WorkerState state = WorkerState::Working;
    // Success is tested first because requestStop sets stopOrFailed too: a worker that finished
    // despite a stop request still counts as Done.
    if (block.succeeded == 1)
        state = WorkerState::Done;
    else if (block.stopOrFailed == 1)
        state = WorkerState::Failed;
    return {state, static_cast<double>(block.progress)};
}

bool AuthoringJob::requestStop(StopWay way)
{
    // Without a live block there is nowhere to store the request, and the call still returns true.
    if (way == StopWay::CloseBlock)
        m_block.close();
    else if (AuthoringBlock* block = m_block.live())
        m_block.Store(block->stopOrFailed, 1);
    return true;
}
