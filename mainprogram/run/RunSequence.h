#pragma once

#include "jobs/WorkerJob.h"
#include "mainprogram/run/MenuPageRendering.h"
#include "mainprogram/run/RunEndNote.h"
#include "mainprogram/run/RunOutputs.h"
#include "mainprogram/run/RunPlan.h"
#include "mainprogram/run/RunStart.h"
#include "mainprogram/run/SlideshowGaps.h"
#include "mainprogram/run/SourceChecks.h"

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class AuthoringJob;
class ConversionJob;
class RunPreparation;
class DiscWriterJob;
class DiscWriterStage;

// The questions a run asks its user between two discs; the window answers them.
class RunQuestions {
public:
    virtual ~RunQuestions() = default;
    // Before every copy after the first: "Ready to burn disc NO.<n>. Are you sure?"
    virtual bool confirmNextCopy(int32_t copyNumber) = 0;
    // After a failed image or disc, by its failure stage: try again?
    virtual bool confirmRetry(int32_t failureStage, const std::string& reason) = 0;
};

// Checking: Start's preparation of the run and its look at the files the run reads, beside the
// window; nothing runs yet. CleaningUp: the run's result and detail are known, and what it made
// and does not leave goes beside the window; no worker runs.
enum class RunStage { Idle, Checking, Converting, Authoring, Writing, CleaningUp, Ended };

// Where one title of a run stands, for its row in the list.
enum class TitleProgress { Waiting, Converting, Converted, Failed, Stopped };
struct TitleState {
    int32_t titleId = 0;
    TitleProgress progress = TitleProgress::Waiting;
    double percent = 0; // of its conversion, 0 to 100
};

// How a run ended, for the message the window shows. Slideshow pictures and music that could
// not be read, and the menu's files that were missing or changed when its pages were made,
// are named in the detail of every end but a stop, a completed run's too.
enum class RunResult {
    None, // not ended yet
    Completed,
    Stopped, // by Stop, or by a No to a copy or retry question
    RefusedToStart, // nothing started; detail says why
    TitlesFailed, // detail names each failed title and page
    AuthoringFailed,
    WritingFailed,
};

// One run of the main program: converts the titles with up to workerCount QvTranscoder
// workers while QvPageRender renders the menu pages one at a time beside them, then has
// QvAuthoring build the DVD-Video folder and QvDiscWriter write an image or discs, copy
// after copy. The caller's timer calls poll(); nothing here waits. A worker that fails,
// dies, hangs or cannot start fails its part, and a run with failures goes no further; so
// does a file the run reads (a source, a picture, music, subtitles) that changed by the end
// of the step that reads it. Those files are looked at beside the run, and a step that
// depends on a look waits for its answer, polled, as long as the disk takes; a stop waits
// for no disk but Start's preparation, so that none writes the program's files under the next
// run's.
// A run that does not complete deletes the outputs its conversions made, and only files
// the run made itself: never a source, never a file the user had under an output's name.
// That clean-up runs beside the window too, and the run has ended once it has returned.
class RunSequence {
public:
    RunSequence(RunPlan plan, RunQuestions& questions);
    // A run whose plan Start prepares beside the window, in Checking.
    RunSequence(RunStartRequest request, RunQuestions& questions);
    ~RunSequence();
    RunSequence(const RunSequence&) = delete;
    RunSequence& operator=(const RunSequence&) = delete;

    // Once. False, with RefusedToStart and nothing started, when the plan has no title or a
    // disc label the disc cannot carry. Otherwise the files the run reads are looked at
    // beside the window: the poll that has the answer starts the workers, or ends the run
    // with RefusedToStart and nothing started when an output is the same file as a source or
    // a title's subtitle file is missing or too large.
    // A run made from a request prepares its plan there first: the poll after the preparation
    // returned ends the run with RefusedToStart, its words and nothing made when it refused.
    bool start();
    // One look at every live worker and the next step; true once the run has ended.
    bool poll();
    // Asks every live worker to end; poll() goes on until they have. In Checking the run ends
    // at the next poll, or in a preparation once it has returned: what it made goes with it.
    void stop();
    // Start's preparation has not returned.
    bool preparing() const { return m_preparation != nullptr; }
    // For an end that cannot wait for the preparation (its probe stuck on a disk that does not
    // answer): the run ends as stopped, and its clean-up takes away what the preparation made
    // so far; the preparation takes away itself what it makes after.
    void letGoOfPreparation();
    // Once, at the poll after the preparation returned: what it gave back for the window (the
    // refusal, a folder it made, a lowered bitrate), without the plan.
    std::optional<RunStartDecision> takePrepared() { return std::exchange(m_prepared, std::nullopt); }

    RunStage stage() const { return m_stage; }
    RunResult result() const { return m_result; }
    const std::string& detail() const { return m_detail; }
    // What the run builds or where its files go; empty before its preparation has returned.
    const std::string& outputFolder() const { return m_plan.outputFolder; }
    // Of the stage that runs: the average over titles and pages, or the worker's percent.
    double percent() const;
    // Menu pages are still to render or rendering.
    bool renderingMenu() const { return m_stage == RunStage::Converting && !m_pages.allDone(); }
    // The disc writer erases the medium.
    bool erasing() const;
    int liveWorkerCount() const;
    // The process ids of the live workers.
    std::vector<pid_t> workerProcessIds() const;
    // The title ids whose conversion completed.
    const std::vector<int32_t>& convertedTitles() const { return m_converted; }
    // Every title of the plan in plan order, as the last poll saw it; a title that goes
    // onto the disc as it is counts as converted once the run has reached it.
    const std::vector<TitleState>& titleStates() const { return m_titleStates; }

    // Before start(): the timings every worker of the run gets.
    void setTimings(const WorkerTimings& timings) { m_timings = timings; }

private:
    // Start and its preparation (RunSequence_Start.cpp).
    // Starts the workers once the look at the run's files has answered, or refuses.
    void pollStartCheck();
    // Takes the plan once the preparation has returned; false while it has not, or when the
    // run ended with it.
    bool takePreparation();
    void noteTitleInputs();
    void startWorkers();
    void takePlan(RunPlan plan);
    void refuseToStart(std::string reason);

    // The conversions (RunSequence_Conversions.cpp).
    void pollConversions();
    void startConversions();
    void afterConversions();

    // The DVD's authoring and its move (RunSequence_Authoring.cpp).
    void startAuthoring();
    void startAuthoringWorker();
    void pollAuthoring();
    void endAfterTheMove(std::string note);

    // The image or the discs (RunSequence_Writing.cpp).
    void startWriting();
    void pollWriting();
    bool confirmed(bool answer) const;

    // The run's end (RunSequence.cpp).
    void finish(RunResult result, std::string detail = {});
    void pollCleanUp();

    // The titles' ends and the looks at their files (RunSequence_Conversions.cpp).
    // A title whose worker ended, waiting for the look at its files.
    struct EndingTitle {
        std::unique_ptr<ConversionJob> job;
        SlideshowGaps gaps;
        std::optional<SourceChecks::Ticket> look; // none when the end needs no look
    };
    // Asks whether a file of the title is not what Start saw, leaving out the gaps its worker named.
    SourceChecks::Ticket askInputChange(const RunTitle& title, const SlideshowGaps& gaps, std::string during);
    // Ends the title once the look at its files has answered, or at once in a stop; true once ended.
    // A failed title as its end names it: with the temp folder it was written into where the
    // disk's reason stopped it there.
    std::string FailedTitleNamed(const RunTitle& title, const std::string& reason) const;
    bool endTitle(EndingTitle& ending);
    // Fails each title that goes onto the disc as it is whose source changed, once the disk
    // has answered: whether any did; nullopt while the answer is awaited.
    std::optional<bool> readySourcesChanged();
    // Stops a title whose video source changed while it converts, noting why, at the poll
    // after the answer; each answer that it has not changed asks again.
    void stopIfSourceChanged(const RunTitle& title, ConversionJob& job);
    const RunTitle& runTitle(int32_t titleId) const;
    TitleState& titleState(int32_t titleId);

    RunPlan m_plan;
    RunOutputs m_outputs;
    RunQuestions& m_questions;
    WorkerTimings m_timings;
    RunStage m_stage = RunStage::Idle;
    RunResult m_result = RunResult::None;
    std::string m_detail;
    bool m_stopping = false;
    bool m_dvdKept = false; // the finished DVD moved, or stays whole where the end says

    std::unique_ptr<RunPreparation> m_preparation; // until it has returned
    std::optional<RunStartDecision> m_prepared; // until the driver takes it
    SourceChecks::Ticket m_startCheck = 0;
    std::size_t m_nextTitle = 0;
    std::vector<std::unique_ptr<ConversionJob>> m_conversions;
    std::vector<EndingTitle> m_endingTitles;
    // The look at each converting title's source under way.
    std::map<int32_t, SourceChecks::Ticket> m_sourceLooks;
    // The looks at the ready titles' sources under way, by title id; none before they are asked.
    std::optional<std::map<int32_t, SourceChecks::Ticket>> m_readyLooks;
    bool m_readyChanged = false; // a ready title answered so far changed
    std::vector<int32_t> m_converted;
    // Titles stopped because their source changed, with the reason their end gives.
    std::map<int32_t, std::string> m_changedSources;
    std::vector<TitleState> m_titleStates;
    RunEndNote m_note;
    SourceChecks m_sources;
    MenuPageRendering m_pages;
    std::unique_ptr<AuthoringJob> m_authoring;
    std::unique_ptr<DiscWriterStage> m_writingStage;
    std::unique_ptr<DiscWriterJob> m_writer;
};
