#pragma once

#include "mainprogram/run/SourceStamps.h"
#include "platform/SideTasks.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

// A run's looks at the files it reads, made by a side task: a disk that stops answering (a
// network link gone, a FUSE driver that hangs) holds up only the answer, never the window.
// Notes and questions are taken in the order given, so a question always finds the notes
// made before it.
class SourceChecks {
public:
    using Answer = std::vector<std::string>;
    // Runs on the checks' task, against the stamps. The task may outlive the run, so a
    // question holds copies of what it needs and nothing of the run's.
    using Question = std::function<Answer(const SourceStamps&)>;
    using Ticket = std::uint64_t;

    SourceChecks();
    // Waits for no disk: a look under way ends when its disk answers, and then the task ends
    // and lets the files it held go; what was still to be asked is dropped.
    ~SourceChecks();
    SourceChecks(const SourceChecks&) = delete;
    SourceChecks& operator=(const SourceChecks&) = delete;

    // Notes the files at these paths as they are when the thread gets to them.
    void note(std::vector<std::string> paths);
    Ticket ask(Question question);
    // The answer to the ticket's question, once; nullopt while the disk has not answered.
    std::optional<Answer> take(Ticket ticket);

private:
    struct Shared;
    static void AnswerInTurn(const std::shared_ptr<Shared>& shared, const std::stop_token& stop);
    // Under the shared lock: a task takes the work unless one does already.
    void answerWhenAsked();

    std::shared_ptr<Shared> m_shared;
    Ticket m_lastTicket = 0;
    SideTask m_answering;
};
