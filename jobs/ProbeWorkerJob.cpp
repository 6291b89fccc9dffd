/*
 * Follows one probe process through its share of the records: readReport() counts the finished
 * ones, and a watcher on standard error keeps the reasons given for refused files. The records and
 * the progress block belong to the load, so both must outlive this job.
 */
#include "jobs/ProbeWorkerJob.h"

#include "common/MediaRecordArray.h"
#include "common/ProbeFailureLine.h"

#include <atomic>
#include <utility>

ProbeWorkerJob::ProbeWorkerJob(const std::string& programFolder, ProbeCommandLine orders, std::size_t fileCount,
                               MediaRecordArray& records, WorkerBlock<ProbeProgressBlock>& progress)
    : WorkerJob(programFolder + "QvProbe")
    , m_orders(std::move(orders))
    , m_fileCount(fileCount)
    , m_records(records)
    , m_progress(progress)
{
    watchStandardError([this](const std::string& text) {
        const std::optional<ProbeFailureLine> line = ParseProbeFailureLine(text);
        if (!line)
            return;
        // Only a record of this worker's share.
        const std::size_t index = line->number - 1;
        const auto count = static_cast<std::size_t>(m_orders.workerCount);
        // With two workers and index 1, line number 4 becomes index 3 and is kept, while number 3
        // becomes 2 and is dropped. Number 0 wraps to a huge index, which the first test refuses.
        if (index < m_fileCount && index % count == static_cast<std::size_t>(m_orders.workerIndex))
            m_fileFailures[index] = line->reason;
    });
}

std::string ProbeWorkerJob::fileFailure(std::size_t index) const
{
    const auto found = m_fileFailures.find(index);
    return found == m_fileFailures.end() ? std::string() : found->second;
}

std::optional<std::string> ProbeWorkerJob::commandLine(std::string&) const
{
    return ComposeProbeCommandLine(m_orders);
}

// The load made both blocks before its first worker.
bool ProbeWorkerJob::prepare(std::string&)
{
    return true;
}

WorkerReport ProbeWorkerJob::readReport()
{
    std::size_t share = 0;
    std::size_t done = 0;
    for (std::size_t index = static_cast<std::size_t>(m_orders.workerIndex); index < m_fileCount;
         index += static_cast<std::size_t>(m_orders.workerCount)) {
        ++share;
        if (std::atomic_ref<uint8_t>(m_records.record(index)->done).load(std::memory_order_acquire) != 0)
            ++done;
    }
    // Two of three records done give about 66.7; an empty share counts as done and must not divide
    // by zero.
    const double percent = share == 0 ? 100.0 : 100.0 * static_cast<double>(done) / static_cast<double>(share);
    return {done == share ? WorkerState::Done : WorkerState::Working, percent};
}

bool ProbeWorkerJob::requestStop(StopWay)
{
    // When another worker's stop has closed the block already, this leaves the last image as it
    // was.
    m_progress.close();
    return true;
}
