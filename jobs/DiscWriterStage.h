#pragma once

#include "common/DiscWriterBlock.h"
#include "jobs/WorkerBlock.h"

#include <cstdint>
#include <string>

// The writing stage of a run: one disc writer block for every copy and every retry, so
// the block's discCount keeps counting the discs across the starts of QvDiscWriter. The
// stage ends, and the block closes, when the object goes away.
class DiscWriterStage {
public:
    explicit DiscWriterStage(std::string blockName);

    const std::string& blockName() const { return m_blockName; }

    // Before each start: makes the block at the first, then zeroes the fields of one job
    // (percent, cancelRequest, succeeded, failed, failureStage) and keeps the rest.
    bool prepareStart();
    // Discs written in this stage, and the number the next copy carries.
    int32_t discCount();
    int32_t nextCopyNumber() { return discCount() + 1; }
    // After a failed job: the worker counted its disc, which is not to count.
    void discountFailedDisc();

    WorkerBlock<DiscWriterBlock>& block() { return m_block; }

private:
    std::string m_blockName;
    WorkerBlock<DiscWriterBlock> m_block;
};
