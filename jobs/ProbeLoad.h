#pragma once

#include "common/MediaRecord.h"
#include "jobs/WorkerBlock.h"
#include "jobs/WorkerJob.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MediaRecordArray;
class ProbeWorkerJob;

// One load of source files through the probe workers: the progress block with the
// file count, the record array with every path, then one QvProbe per file, two at
// most, splitting the records by stride. The records hold the facts once the load has
// ended; a record left undone counts as failed. Both blocks have fixed names, so one
// load runs at a time.
class ProbeLoad {
public:
    static constexpr std::size_t kMaxFiles = kMaxLoadFiles;

    static constexpr int kMaxWorkers = 2;

    // programFolder and thumbnailFolder end in '/'. Up to maxWorkers workers share the
    // files, one worker at least.
    ProbeLoad(std::string programFolder, std::string thumbnailFolder, std::vector<std::string> sourcePaths,
              int maxWorkers = kMaxWorkers);
    ~ProbeLoad();
    ProbeLoad(const ProbeLoad&) = delete;
    ProbeLoad& operator=(const ProbeLoad&) = delete;

    // Once per load. False, with the outcome Failed and failureReason() saying why, when
    // there are more than kMaxFiles files, a path that no record can hold, a block that
    // cannot be made or a worker that cannot start; a worker that did start runs on to
    // its end. A load without files is done at once.
    bool start();
    // Polls every worker; true once all have ended.
    bool poll();
    // The workers have no stop field: the progress block closes, and each worker ends
    // after its current file.
    void stop();
    // Ends the load at once: every worker gets SIGKILL, one that a disk holds in a call is
    // reaped beside, and the records stay as the workers left them.
    void abandon();

    // Done when every worker is; otherwise the first of hung, stopped, failed and ended
    // without report that a worker came to.
    WorkerOutcome outcome() const;
    const std::string& failureReason() const { return m_failureReason; }
    // The counts of the load, for the progress dialog; the last ones once the block closed.
    const ProbeProgressBlock& progress() { return m_progress.read(); }
    // The records of the load; null before start().
    const MediaRecordArray* records() const { return m_records.get(); }
    // Why the worker could not take the file of this record, in its words; empty when it
    // gave none.
    std::string fileFailure(std::size_t index) const;
    std::size_t workerCount() const { return m_workers.size(); }
    const WorkerJob& worker(std::size_t index) const;

    // Before start().
    void setTimings(const WorkerTimings& timings) { m_timings = timings; }

private:
    void fail(std::string reason);

    std::string m_programFolder;
    std::string m_thumbnailFolder;
    std::vector<std::string> m_sourcePaths;
    int m_maxWorkers;
    WorkerTimings m_timings;
    WorkerBlock<ProbeProgressBlock> m_progress;
    std::unique_ptr<MediaRecordArray> m_records;
    std::vector<std::unique_ptr<ProbeWorkerJob>> m_workers;
    bool m_started = false;
    std::optional<WorkerOutcome> m_startOutcome;
    std::string m_failureReason;
};
