#include "mainprogram/run/RunDriver.h"

#include "common/FailureLine.h"
#include "platform/ExitFirst.h"
#include "platform/SystemLog.h"
#include "platform/TerminationSignal.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// Conversions poll once a second, the disc writer every 50 ms; one pace serves both.
constexpr int kPollIntervalMs = 100;

// How long a Stop, or the program's end, waits for a preparation to reach its next step.
constexpr std::chrono::seconds kPreparationWaitAtEnd{3};
// How long an exit that no one sees waits for a stopped run's clean-up once its workers ended.
constexpr std::chrono::seconds kCleanUpWaitAtExit{3};

std::string Printed(const char* format, double value)
{
    char text[128];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string PrintedWhole(const char* format, double value)
{
    char text[128];
    std::snprintf(text, sizeof text, format, static_cast<int>(value));
    return text;
}

// The drivers whose run is live, for the exit.
std::vector<RunDriver*>& LiveDrivers()
{
    static std::vector<RunDriver*> drivers;
    return drivers;
}

void EndLiveRunsAtExit()
{
    for (RunDriver* driver : std::vector<RunDriver*>(LiveDrivers()))
        driver->endAtExit();
}

void NoteLive(RunDriver* driver)
{
    // Registered after the list was made, so the exit stops the runs before it frees the list.
    LiveDrivers();
    [[maybe_unused]] static const int registered = std::atexit(EndLiveRunsAtExit);
    LiveDrivers().push_back(driver);
}

void NoteEnded(RunDriver* driver)
{
    std::vector<RunDriver*>& drivers = LiveDrivers();
    drivers.erase(std::remove(drivers.begin(), drivers.end(), driver), drivers.end());
}

} // namespace

std::string RunProgressCaption(const RunSequence& run, const std::string& buildingMenuText)
{
    switch (run.stage()) {
    case RunStage::Converting:
        if (run.renderingMenu())
            return buildingMenuText + " " + Printed("%3.2lf%%", run.percent());
        return Printed("%3.2lf%%", run.percent());
    case RunStage::Authoring:
        return PrintedWhole("Building DVD Video %d%%", run.percent());
    case RunStage::Writing:
        if (run.percent() <= 0)
            return {};
        return PrintedWhole(run.erasing() ? "Erase DVD Video %d%%" : "Burning DVD Video %d%%", run.percent());
    default:
        return {};
    }
}

RunDriver::RunDriver(RunQuestions& questions, std::string buildingMenuText, QObject* parent)
    : QObject(parent)
    , m_questions(questions)
    , m_buildingMenuText(std::move(buildingMenuText))
{
    m_timer.setInterval(kPollIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &RunDriver::poll);
}

RunDriver::~RunDriver()
{
    NoteEnded(this);
}

bool RunDriver::start(RunPlan plan)
{
    if (m_run)
        return false;
    return begin(std::make_unique<RunSequence>(std::move(plan), m_questions));
}

bool RunDriver::start(RunStartRequest request)
{
    if (m_run)
        return false;
    return begin(std::make_unique<RunSequence>(std::move(request), m_questions));
}

bool RunDriver::begin(std::unique_ptr<RunSequence> run)
{
    m_run = std::move(run);
    m_stopAsked = false;
    m_closing = false;
    m_run->setTimings(m_timings);
    NoteLive(this);
    if (!m_run->start()) {
        end();
        return false;
    }
    m_timer.start();
    emit titlesChanged(m_run->titleStates());
    emit progress(0, QString::fromStdString(RunProgressCaption(*m_run, m_buildingMenuText)));
    return true;
}

void RunDriver::stop()
{
    if (!m_run)
        return;
    // A preparation that waits on a disk that does not answer is let go of, as at the close.
    if (!m_stopAsked)
        m_letGoAt = std::chrono::steady_clock::now() + kPreparationWaitAtEnd;
    m_stopAsked = true;
    m_run->stop();
}

void RunDriver::stopForTheClose()
{
    if (!m_run || m_closing)
        return;
    m_closing = true;
    m_letGoAt = std::chrono::steady_clock::now() + kPreparationWaitAtEnd;
    m_run->stop();
    m_timer.start();
}

void RunDriver::letGoOfAStuckPreparation()
{
    if (m_run->preparing() && std::chrono::steady_clock::now() >= m_letGoAt)
        m_run->letGoOfPreparation();
}

void RunDriver::stopAndWait()
{
    if (!m_run)
        return;
    m_timer.stop();
    if (!m_closing)
        m_letGoAt = std::chrono::steady_clock::now() + kPreparationWaitAtEnd;
    m_run->stop();
    if (m_polling)
        m_endWithoutReport = true;
    else
        waitForTheEnd();
}

void RunDriver::endAtExit()
{
    if (!m_run)
        return;
    // What the end must do goes before its wait for the run, which a request to end cuts short.
    ExitFirst::Run();
    // No event loop hears a request to end any more: one ends the process at once.
    TerminationSignal::EndProcessOnRequest();
    // exit() may come from a question's own loop, whose poll never returns: the run ends here,
    // asking nothing once stopped, and its object stays for that poll.
    m_timer.stop();
    if (!m_closing)
        m_letGoAt = std::chrono::steady_clock::now() + kPreparationWaitAtEnd;
    m_run->stop();
    const bool ended = runToItsEnd(std::chrono::steady_clock::now() + kCleanUpWaitAtExit);
    NoteEnded(this);
    if (!ended) {
        // The clean-up stays with its disk, and the exit ends it with the process; the next
        // Start into that folder finds what it left.
        const std::string& folder = m_run->outputFolder();
        const std::string reason = "ended before the stopped run had taken its unfinished files away"
            + (folder.empty() ? std::string() : " from \"" + folder + "\"") + ": the disk did not answer";
        WriteFailureLine(reason);
        WriteSystemLog(reason);
        return;
    }
    if (!m_polling)
        m_run.reset();
}

bool RunDriver::runToItsEnd(std::optional<std::chrono::steady_clock::time_point> giveUpAt)
{
    // Every worker ends within its stop grace, killed at the latest; then the run's clean-up
    // returns, however long its disk takes unless the wait has a limit.
    for (;;) {
        letGoOfAStuckPreparation();
        if (m_run->poll())
            return true;
        if (giveUpAt && std::chrono::steady_clock::now() >= *giveUpAt && m_run->liveWorkerCount() == 0
            && !m_run->preparing())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollIntervalMs));
    }
}

void RunDriver::waitForTheEnd()
{
    runToItsEnd();
    NoteEnded(this);
    m_run.reset();
}

void RunDriver::poll()
{
    if (!m_run || m_polling)
        return;
    if (m_closing || m_stopAsked)
        letGoOfAStuckPreparation();
    m_polling = true;
    const bool ended = m_run->poll();
    m_polling = false;
    if (m_endWithoutReport) {
        m_endWithoutReport = false;
        waitForTheEnd();
        if (m_closing)
            emit endedForTheClose();
        return;
    }
    if (m_closing) {
        if (ended) {
            m_timer.stop();
            NoteEnded(this);
            m_run.reset();
            emit endedForTheClose();
        }
        return;
    }
    if (const std::optional<RunStartDecision> decision = m_run->takePrepared())
        emit prepared(*decision);
    emit titlesChanged(m_run->titleStates());
    if (ended) {
        end();
        return;
    }
    emit progress(m_run->percent(), QString::fromStdString(RunProgressCaption(*m_run, m_buildingMenuText)));
}

void RunDriver::end()
{
    m_timer.stop();
    NoteEnded(this);
    const RunResult result = m_run->result();
    const QString detail = QString::fromStdString(m_run->detail());
    // Gone before the end is shown: a box the end opens may be where the program ends.
    m_run.reset();
    emit progress(0, QString());
    emit finished(result, detail);
}
