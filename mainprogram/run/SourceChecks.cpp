#include "mainprogram/run/SourceChecks.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

struct SourceChecks::Shared {
    std::mutex mutex;
    std::condition_variable asked;
    // Ticket 0 wants no answer: a note.
    std::deque<std::pair<Ticket, std::function<Answer(SourceStamps&)>>> work;
    std::map<Ticket, Answer> answers;
    bool ending = false;
    SourceStamps stamps; // only the thread touches them
};

SourceChecks::SourceChecks()
    : m_shared(std::make_shared<Shared>())
{
    std::thread(AnswerInTurn, m_shared).detach();
}

SourceChecks::~SourceChecks()
{
    const std::lock_guard lock(m_shared->mutex);
    m_shared->ending = true;
    m_shared->work.clear();
    m_shared->asked.notify_one();
}

void SourceChecks::AnswerInTurn(const std::shared_ptr<Shared>& shared)
{
    std::unique_lock lock(shared->mutex);
    for (;;) {
        shared->asked.wait(lock, [&] { return shared->ending || !shared->work.empty(); });
        if (shared->ending)
            return;
        auto [ticket, look] = std::move(shared->work.front());
        shared->work.pop_front();
        lock.unlock();
        Answer answer = look(shared->stamps);
        lock.lock();
        if (ticket != 0)
            shared->answers.emplace(ticket, std::move(answer));
    }
}

void SourceChecks::note(std::vector<std::string> paths)
{
    const std::lock_guard lock(m_shared->mutex);
    m_shared->work.emplace_back(0, [paths = std::move(paths)](SourceStamps& stamps) {
        for (const std::string& path : paths)
            stamps.note(path);
        return Answer{};
    });
    m_shared->asked.notify_one();
}

SourceChecks::Ticket SourceChecks::ask(Question question)
{
    const std::lock_guard lock(m_shared->mutex);
    const Ticket ticket = ++m_lastTicket;
    m_shared->work.emplace_back(ticket,
                                [question = std::move(question)](SourceStamps& stamps) { return question(stamps); });
    m_shared->asked.notify_one();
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
