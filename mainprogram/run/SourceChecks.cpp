/*
 * Queues notes and questions about files and has a side task work through them one at a time.
 * note() and ask() push work and start a task if none is answering; the task files each answer
 * under its ticket, where take() picks it up. The queue, the answers and the flag sit behind one
 * mutex, and the task's own pointer to them keeps them alive once the object is gone.
 */
#include "mainprogram/run/SourceChecks.h"

#include <deque>
#include <map>
#include <mutex>
#include <utility>

struct SourceChecks::Shared {
    std::mutex mutex;
    // Ticket 0 wants no answer: a note.
    std::deque<std::pair<Ticket, std::function<Answer(SourceStamps&)>>> work;
    std::map<Ticket, Answer> answers;
    bool answering = false; // a task takes the work in turn
    SourceStamps stamps; // only the answering task touches them
};

SourceChecks::SourceChecks()
    : m_shared(std::make_shared<Shared>())
{
}

SourceChecks::~SourceChecks()
{
    const std::lock_guard lock(m_shared->mutex);
    m_shared->work.clear();
}

void SourceChecks::AnswerInTurn(const std::shared_ptr<Shared>& shared, const std::stop_token& stop)
{
    std::unique_lock lock(shared->mutex);
    while (!shared->work.empty() && !stop.stop_requested()) {
        auto [ticket, look] = std::move(shared->work.front());
        shared->work.pop_front();
        // Unlocked while the disk is looked at, so note(), ask() and take() need not wait for it.
        lock.unlock();
        Answer answer = look(shared->stamps);
        lock.lock();
        if (ticket != 0)
            shared->answers.emplace(ticket, std::move(answer));
    }
    // Cleared under the lock that saw the queue empty: work pushed later finds the flag down and
    // starts a new task.
    shared->answering = false;
}

void SourceChecks::answerWhenAsked()
{
    if (m_shared->answering)
        return;
    m_shared->answering = true;
    m_answering = SideTasks::Start([shared = m_shared](std::stop_token stop) { AnswerInTurn(shared, stop); });
}

void SourceChecks::note(std::vector<std::string> paths)
{
    const std::lock_guard lock(m_shared->mutex);
    m_shared->work.emplace_back(0, [paths = std::move(paths)](SourceStamps& stamps) {
        for (const std::string& path : paths)
            stamps.note(path);
        return Answer{};
    });
    answerWhenAsked();
}

SourceChecks::Ticket SourceChecks::ask(Question question)
{
    const std::lock_guard lock(m_shared->mutex);
    // Counted up before use, so the first ticket is 1 and 0 stays free for notes.
    const Ticket ticket = ++m_lastTicket;
    m_shared->work.emplace_back(ticket,
                                [question = std::move(question)](SourceStamps& stamps) { return question(stamps); });
    answerWhenAsked();
    return ticket;
}

std::optional<SourceChecks::Answer> SourceChecks::take(Ticket ticket)
{
    const std::lock_guard lock(m_shared->mutex);
    auto answered = m_shared->answers.find(ticket);
    if (answered == m_shared->answers.end())
        return std::nullopt;
    Answer answer = std::move(answered->second);
    m_shared->answers.erase(answered);
    return answer;
}
