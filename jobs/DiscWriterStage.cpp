/*
 * Resets a job's fields in a shared block that stays open between starts, so its disc count
 * carries on.
 */
#include "jobs/DiscWriterStage.h"

#include <utility>

DiscWriterStage::DiscWriterStage(std::string blockName)
    : m_blockName(std::move(blockName))
{
}

bool DiscWriterStage::prepareStart()
{
    if (!m_block.isOpen() && !m_block.create(m_blockName))
        return false;
    DiscWriterBlock& block = *m_block.live();
    block.percent = 0;
    block.cancelRequest = 0;
    block.succeeded = 0;
    block.failed = 0;
    block.failureStage = DiscWriterFailedNowhere;
    // Without this read the image would still show the previous job's result until the next poll.
    m_block.read();
    return true;
}

int32_t DiscWriterStage::discCount()
{
    return m_block.read().discCount;
}

void DiscWriterStage::discountFailedDisc()
{
    DiscWriterBlock* block = m_block.live();
    if (block && block->discCount > 0)
        m_block.Store(block->discCount, block->discCount - 1);
}
