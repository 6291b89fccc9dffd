#pragma once

#include "common/ConversionBlock.h"
#include "jobs/WorkerBlock.h"
#include "jobs/WorkerJob.h"

#include <cstdint>
#include <string>

// One title converted by QvTranscoder: the title's block, named after its title id, and
// the worker started with that id. The job file and the encoding record must be written.
class ConversionJob : public WorkerJob {
public:
    ConversionJob(const std::string& programFolder, int32_t titleId);

    int32_t titleId() const { return m_titleId; }
    // The block as the last poll saw it.
    const ConversionBlock& state() const { return m_block.image(); }

private:
    std::optional<std::string> commandLine(std::string& whyNot) const override;
    bool prepare(std::string& whyNot) override;
    WorkerReport readReport() override;
    bool requestStop(StopWay way) override;

    int32_t m_titleId;
    WorkerBlock<ConversionBlock> m_block;
};
