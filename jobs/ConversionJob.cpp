/*
 * Runs one title's conversion through a block named after the title id, which carries progress and
 * the outcome back and the stop request out.
 */
#include "jobs/ConversionJob.h"

#include "common/WorkerCommandLines.h"

ConversionJob::ConversionJob(const std::string& programFolder, int32_t titleId)
    : WorkerJob(programFolder + "QvTranscoder")
    , m_titleId(titleId)
{
}

std::optional<std::string> ConversionJob::commandLine(std::string&) const
{
    return ComposeTranscoderCommandLine(m_titleId);
}

bool ConversionJob::prepare(std::string& whyNot)
{
    if (m_block.create(ConversionBlockName(m_titleId)))
        return true;
    whyNot = m_block.inUse() ? BlockInUseText(ConversionBlockName(m_titleId))
                             : "cannot create the conversion block of title " + std::to_string(m_titleId);
    return false;
}

WorkerReport ConversionJob::readReport()
{
    const ConversionBlock& block = m_block.read();
    // failed counts only once finished is set: finished 0 with failed 1 still reads as Working.
    if (block.finished == 0)
        return {WorkerState::Working, block.percent};
    return {block.failed != 0 ? WorkerState::Failed : WorkerState::Done, block.percent};
}

bool ConversionJob::requestStop(StopWay way)
{
    // Closing takes the block away altogether, while the other way leaves it open and raises a
    // flag in it.
    if (way == StopWay::CloseBlock)
        m_block.close();
    else if (ConversionBlock* block = m_block.live())
        m_block.Store(block->stopRequest, 1);
    return true;
}
