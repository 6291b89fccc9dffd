#pragma once

#include "mainprogram/run/RunStart.h"
#include "mainprogram/run/SourceChecks.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

// Start's preparation of a run from the window's request, on the run's checks' thread: the
// run's folders, the encoding record, the job file with its probe of every source, the menu's
// pages, then the look at the files the titles read. A refusal takes away what it made there,
// and so does a preparation its run let go of before it returned: the window waits for no disk.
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
    // From now on what the preparation makes is taken away where it is made, unless it has
    // returned already.
    void letGo();
    // The refusal as the window words it.
    std::string refusalText(const RunStartDecision& decision) const;

private:
    struct Shared {
        std::mutex mutex;
        std::optional<RunStartDecision> decision;
        bool letGo = false;
    };

    std::shared_ptr<const RunStartRequest> m_request;
    std::function<std::string(const std::string& key, const std::vector<std::string>& args)> m_refusalText;
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    SourceChecks::Ticket m_ticket = 0;
};
