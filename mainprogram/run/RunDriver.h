#pragma once

#include "mainprogram/run/RunSequence.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The window's seam to a run: a timer of the window's thread polls the run and reports
// its progress and its end; the window paints and asks the questions. One run at a time:
// a new one starts only once the last has ended, so no worker of a stopped run writes
// into the next run's blocks. A question runs an event loop of its own while the run's
// poll waits for its answer: meanwhile the run is neither polled again nor let go.
// A run still live when the process exits (QvDiscoria's display went away, and Qt ended
// the program) ends as endAtExit() ends it. At the program's end a preparation has a few
// seconds to reach its next step; one still stuck then (a probe on a disk that does not
// answer) is let go of, and the run's end takes away what it made so far. An exit waits a
// few seconds for that clean-up: no one sees it wait.
class RunDriver : public QObject {
    Q_OBJECT
public:
    // buildingMenuText: the language file's buildingmenu.
    RunDriver(RunQuestions& questions, std::string buildingMenuText, QObject* parent = nullptr);
    ~RunDriver() override;

    // False, with finished() already sent, when the run refuses to start at once (no title, a
    // disc label the disc cannot carry) or one still runs. A refusal for the files the run
    // reads comes as finished() at the poll after the disk has answered.
    bool start(RunPlan plan);
    // Start from the window: the plan is prepared beside the window's thread, and prepared()
    // reports what the preparation gave back before the run goes on or ends refused.
    bool start(RunStartRequest request);
    void stop();
    // For the window's close: stops the run as stop() does and reports nothing more but
    // endedForTheClose(), once its workers have ended and its clean-up has returned, polled
    // as before: the window's thread waits for no disk meanwhile.
    void stopForTheClose();
    // For the program's end: stops the run as stop() does and waits for its workers to end
    // and its clean-up to run, reporting nothing; the window is going. While a question of
    // the run is open, the run ends once the question has its answer, which a stop makes No.
    void stopAndWait();
    // For the process's exit: ends the run as stopAndWait() does, and also while a question of
    // the run is open, whose poll never returns once exit() runs: its workers end, what the run
    // made goes and its blocks close, and the run's object stays for the poll under it. A
    // clean-up that still waits on its disk a few seconds after the workers ended stays, named
    // on standard error and in the system's log, for the exit to end with the process; a
    // request to end ends the process meanwhile.
    void endAtExit();
    bool isBusy() const { return m_run != nullptr; }
    // A stopped run that has not ended yet: its workers end and its clean-up runs.
    bool windingDown() const { return m_run && m_stopAsked; }
    // A question of the run is open, its poll waiting for the answer.
    bool asking() const { return m_polling; }

    void setPollIntervalMs(int intervalMs) { m_timer.setInterval(intervalMs); }
    void setWorkerTimings(const WorkerTimings& timings) { m_timings = timings; }
    // The run while busy, for a look at its state.
    const RunSequence* run() const { return m_run.get(); }

signals:
    // Position 0 to 100 and the caption of the main progress bar.
    void progress(double percent, const QString& caption);
    // Each title of the run as it stands, at the start and after every poll; for the rows.
    void titlesChanged(const std::vector<TitleState>& titles);
    // Once, when Start's preparation has returned, before the run goes on or finished() says
    // why it did not: what the preparation gave back for the window, without the plan.
    void prepared(const RunStartDecision& decision);
    void finished(RunResult result, const QString& detail);
    // After stopForTheClose(), in place of every other report: the run has ended.
    void endedForTheClose();

private:
    bool begin(std::unique_ptr<RunSequence> run);
    void poll();
    void end();
    // Polls the run until it has ended (true), or until giveUpAt once no worker is left and no
    // preparation runs (false).
    bool runToItsEnd(std::optional<std::chrono::steady_clock::time_point> giveUpAt = std::nullopt);
    void waitForTheEnd();
    // At the program's end: lets go of a preparation that did not reach its next step in time.
    void letGoOfAStuckPreparation();

    RunQuestions& m_questions;
    std::string m_buildingMenuText;
    WorkerTimings m_timings;
    QTimer m_timer;
    std::unique_ptr<RunSequence> m_run;
    bool m_polling = false; // a poll of the run is on the stack, waiting for a question's answer
    bool m_endWithoutReport = false; // stopAndWait() came meanwhile
    bool m_stopAsked = false;
    bool m_closing = false; // stopForTheClose() came: only the end is reported
    std::chrono::steady_clock::time_point m_letGoAt; // of a preparation, after a Stop or at the end
};

// The main progress bar's caption for the run as it stands.
std::string RunProgressCaption(const RunSequence& run, const std::string& buildingMenuText);
