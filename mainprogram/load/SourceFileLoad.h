#pragma once

#include "common/MediaRecord.h"
#include "jobs/WorkerJob.h"
#include "mainprogram/load/LoadFailureReport.h"
#include "mainprogram/titles/SourceItem.h"
#include "platform/SideTasks.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class ProbeLoad;
class TitleIdGenerator;

// The source list holds this many titles at most.
inline constexpr int kMaxSourceRows = 99;

// What one load of source files brought: the new titles in the order of their files, the
// still images of the load joined into one title, and every file that got no row. The
// caller adds the titles to the list.
struct SourceLoadResult {
    std::vector<std::unique_ptr<SourceItem>> titles;
    std::vector<LoadFailure> failures;
    // The still-image title among titles, null when the load had no still image.
    SourceItem* stillTitle = nullptr;
};

// One load of source files without a window: the paths a record can hold go to the probe
// workers, and the caller's timer polls. Once the workers have ended, or the person has left
// the load, the records become titles, added to "titlebtn.xml", and the load-failure report is
// written on a thread of its own, which no one waits for: it reads the failed files, whose disk
// may not answer. A worker silent past the silence limit is stopped; whatever no worker
// finished counts as failed, and the file a worker was held on is said to be on a disk that did
// not answer when a look at it does not answer either.
class SourceFileLoad {
public:
    static constexpr std::chrono::seconds kSilenceLimit{60};

    // programFolder and tempFolder end in '/'; tempFolder takes the thumbnails and names
    // the titles' output files. rowsHeld: the rows the list holds already.
    SourceFileLoad(std::string programFolder, std::string tempFolder, std::vector<std::string> sourcePaths,
                   int rowsHeld);
    ~SourceFileLoad();
    SourceFileLoad(const SourceFileLoad&) = delete;
    SourceFileLoad& operator=(const SourceFileLoad&) = delete;

    // False when the load cannot run (too many files, no block, no worker): nothing is
    // loaded and failureReason() says why, for the one message the user gets.
    bool start();
    // True once every worker has ended; the titles take their ids from titleIds.
    bool poll(TitleIdGenerator& titleIds);
    // The person leaves the load: its workers end at once, what they finished becomes titles
    // and the rest failures.
    void cancel(TitleIdGenerator& titleIds);
    const std::string& failureReason() const { return m_failureReason; }
    // The counts of the load; zeros before start().
    ProbeProgressBlock progress();

    // Once poll() said true, or after cancel(): the titles and failures of the load.
    SourceLoadResult finish();
    // The report of the failures is written (or could not be).
    bool reportWritten() const;

    // Before start(); tests shorten the silence limit.
    void setSilenceLimit(std::chrono::milliseconds limit) { m_timings.silenceLimit = limit; }

private:
    void end(TitleIdGenerator& titleIds, bool cancelled);
    void makeTitles(TitleIdGenerator& titleIds, bool cancelled);
    // The records no worker finished whose file's disk did not answer: the file each worker
    // was on, looked at again.
    std::vector<bool> silentFiles() const;

    std::string m_programFolder;
    std::string m_tempFolder;
    std::vector<std::string> m_probedPaths;
    std::vector<LoadFailure> m_refused;
    int m_rowsHeld;
    WorkerTimings m_timings;
    std::unique_ptr<ProbeLoad> m_probe;
    std::string m_failureReason;
    SourceLoadResult m_result;
    bool m_ended = false;
    SideTask m_report; // the failure report, written beside the window
};

// What stands before a failed file's reason, on the line below its name.
inline constexpr char kLoadFailureReasonIndent[] = "    ";

// The message that names the files of a load that got no row: the language file's heading
// for them, a sentence with their count ("2 files were not loaded:"), then each file with
// the reason on the line below it when there is one; empty when there are none.
std::string LoadFailureMessage(const std::string& heading, const std::vector<LoadFailure>& failures);
