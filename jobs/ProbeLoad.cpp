/*
 * Spreads a list of files over a few probe processes and sums up how they end. start() checks the
 * paths, makes the progress block and then the record array, and launches the workers, which share
 * both. After that the caller polls until each worker has ended; outcome() is worked out afresh
 * from the workers, unless start() settled it before launching one.
 */
#include "jobs/ProbeLoad.h"

#include "common/MediaRecordArray.h"
#include "jobs/ProbeWorkerJob.h"

#include <algorithm>
#include <utility>

ProbeLoad::ProbeLoad(std::string programFolder, std::string thumbnailFolder, std::vector<std::string> sourcePaths,
                     int maxWorkers)
    : m_programFolder(std::move(programFolder))
    , m_thumbnailFolder(std::move(thumbnailFolder))
    , m_sourcePaths(std::move(sourcePaths))
    , m_maxWorkers(std::max(maxWorkers, 1))
{
}

ProbeLoad::~ProbeLoad() = default;

bool ProbeLoad::start()
{
    if (m_started)
        return false;
    m_started = true;
    const std::size_t fileCount = m_sourcePaths.size();
    if (fileCount > kMaxFiles) {
        fail("more than " + std::to_string(kMaxFiles) + " files in one load");
        return false;
    }
    for (const std::string& path : m_sourcePaths) {
        if (CheckRecordPath(path) != RecordPathFault::None) {
            fail("no record can hold the path " + path);
            return false;
        }
    }
    if (!m_progress.create(kProbeProgressBlockName)) {
        fail(m_progress.inUse() ? BlockInUseText(kProbeProgressBlockName) : "cannot create the load's progress block");
        return false;
    }
    // Set before the first worker starts, so the total stands by the time one can open the block.
    m_progress.live()->totalCount = static_cast<int32_t>(fileCount);
    // Without files no record array is made, so records() stays null although the load is done.
    if (fileCount == 0) {
        m_startOutcome = WorkerOutcome::Done;
        return true;
    }
    SharedBlockRefusal refusal = SharedBlockRefusal::None;
    m_records = MediaRecordArray::Create(kMediaRecordArrayName, m_sourcePaths, &refusal);
    if (!m_records) {
        fail(refusal == SharedBlockRefusal::InUse ? BlockInUseText(kMediaRecordArrayName)
                                                  : "cannot create the load's record array");
        return false;
    }

    // Five files with a limit of two give two workers: index 0 takes records 0, 2 and 4, index 1
    // takes 1 and 3. One file gives one worker, so no share is empty.
    const int workerCount = static_cast<int>(std::min(fileCount, static_cast<std::size_t>(m_maxWorkers)));
    for (int index = 0; index < workerCount; ++index) {
        auto worker
            = std::make_unique<ProbeWorkerJob>(m_programFolder, ProbeCommandLine{workerCount, index, m_thumbnailFolder},
                                               fileCount, *m_records, m_progress);
        worker->setTimings(m_timings);
        const bool started = worker->start();
        // Kept even when it did not start: its Failed outcome then counts in outcome(), which
        // stays None until the workers started before it have ended.
        m_workers.push_back(std::move(worker));
        if (!started) {
            m_failureReason = m_workers.back()->failureReason();
            return false;
        }
    }
    return true;
}

bool ProbeLoad::poll()
{
    for (const std::unique_ptr<ProbeWorkerJob>& worker : m_workers)
        worker->poll();
    return outcome() != WorkerOutcome::None;
}

void ProbeLoad::stop()
{
    // The first stop closes the block they share, yet each worker needs its own call to start its
    // grace time.
    for (const std::unique_ptr<ProbeWorkerJob>& worker : m_workers)
        worker->stop();
}

void ProbeLoad::abandon()
{
    for (const std::unique_ptr<ProbeWorkerJob>& worker : m_workers)
        worker->abandon();
}

WorkerOutcome ProbeLoad::outcome() const
{
    if (m_startOutcome)
        return *m_startOutcome;
    if (m_workers.empty())
        return WorkerOutcome::None;
    for (const std::unique_ptr<ProbeWorkerJob>& worker : m_workers) {
        if (worker->outcome() == WorkerOutcome::None)
            return WorkerOutcome::None;
    }
    // The order of this list decides, not that of the workers: Done beside Failed gives Failed,
    // Failed beside Stopped gives Stopped.
    for (const WorkerOutcome ranked :
         {WorkerOutcome::Hung, WorkerOutcome::Stopped, WorkerOutcome::Failed, WorkerOutcome::EndedWithoutReport}) {
        for (const std::unique_ptr<ProbeWorkerJob>& worker : m_workers) {
            if (worker->outcome() == ranked)
                return ranked;
        }
    }
    return WorkerOutcome::Done;
}

std::string ProbeLoad::fileFailure(std::size_t index) const
{
    for (const std::unique_ptr<ProbeWorkerJob>& worker : m_workers) {
        std::string reason = worker->fileFailure(index);
        if (!reason.empty())
            return reason;
    }
    return {};
}

const WorkerJob& ProbeLoad::worker(std::size_t index) const
{
    return *m_workers.at(index);
}

void ProbeLoad::fail(std::string reason)
{
    m_failureReason = std::move(reason);
    m_startOutcome = WorkerOutcome::Failed;
}
