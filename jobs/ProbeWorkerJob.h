#pragma once

#include "common/MediaRecord.h"
#include "common/WorkerCommandLines.h"
#include "jobs/WorkerBlock.h"
#include "jobs/WorkerJob.h"

#include <cstddef>
#include <map>
#include <string>

class MediaRecordArray;

// One QvProbe of a load: it walks every workerCount-th record from its index on, over
// the blocks its load made. Its share is done once each of those records is done; it
// reports no failure of its own, since a file it cannot probe fails in its record. It
// has no stop field: a stop closes the load's progress block, which the worker looks
// for after every file. The reasons the worker gives for the files of its share it
// cannot take are kept as they come.
class ProbeWorkerJob : public WorkerJob {
public:
    ProbeWorkerJob(const std::string& programFolder, ProbeCommandLine orders, std::size_t fileCount,
                   MediaRecordArray& records, WorkerBlock<ProbeProgressBlock>& progress);

    // Why the worker could not take the file of this record (index from 0); empty when it
    // gave no reason.
    std::string fileFailure(std::size_t index) const;

private:
    std::optional<std::string> commandLine(std::string& whyNot) const override;
    bool prepare(std::string& whyNot) override;
    WorkerReport readReport() override;
    bool requestStop(StopWay way) override;
    bool reportsFailureByExitCode() const override { return true; }

    ProbeCommandLine m_orders;
    std::size_t m_fileCount;
    MediaRecordArray& m_records;
    WorkerBlock<ProbeProgressBlock>& m_progress;
    std::map<std::size_t, std::string> m_fileFailures;
};
