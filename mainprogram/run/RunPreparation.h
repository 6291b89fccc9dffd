#pragma once

#include "mainprogram/run/RunStart.h"
#include "mainprogram/run/SourceChecks.h"

#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

// Start's preparation of a run from the window's request, on the run's checks' task: the
// run's folders, the encoding record, the job file with its probe of every source, the menu's
// pages, then the look at the files the titles read. A stop ends it at its next step, and a
// refusal takes away what it made there. A preparation its run let go of before it returned
// hands what it has made so far to the run's end, and takes away itself what it makes after.
class RunPreparation {
public:
    explicit RunPreparation(RunStartRequest request);
    // Lets go of a preparation that has not returned.
    ~RunPreparation();
    RunPreparation(const RunPreparation&) = delete;
    RunPreparation& operator=(const RunPreparation&) = delete;

    // Once.
    void ask(SourceChecks& checks);
    // True once the preparation has returned; its decision is then taken, once: nullopt when
    // the run let go of it meanwhile.
    bool take(SourceChecks& checks, std::optional<RunStartDecision>& decision);
    // The preparation ends at its next step, refused, with what it made taken away.
    void stop();
    // For an end that cannot wait for the preparation to return (a probe stuck on a disk that
    // does not answer): what it has made among the user's files so far, for the end to take
    // away. From now on what it makes is taken away where it is made, unless it has returned.
    RunOutputFiles letGo();
    // The refusal as the window words it.
    std::string refusalText(const RunStartDecision& decision) const;

private:
    struct Shared {
        std::mutex mutex;
        std::optional<RunStartDecision> decision;
        bool letGo = false;
        RunOutputFiles made; // so far, until let go of
    };

    std::shared_ptr<const RunStartRequest> m_request;
    std::function<std::string(const std::string& key, const std::vector<std::string>& args)> m_refusalText;
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    SourceChecks::Ticket m_ticket = 0;
    std::stop_source m_stop;
};
