#include "platform/SideTasks.h"

#include "platform/ExitFirst.h"
#include "platform/NamedLock.h"
#include "platform/SharedBlock.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <system_error>
#include <thread>

namespace {

struct Owner {
    std::mutex mutex;
    std::condition_variable ended;
    std::list<std::pair<std::thread, std::shared_ptr<SideTask::State>>> tasks;
};

// Lives as long as the process: the exit drains it before any static goes, and a thread
// stuck past the limit ends with the process.
Owner& TheOwner()
{
    static Owner* const owner = new Owner;
    return *owner;
}

void DrainAtExit(int status, void*)
{
    SideTasks::DrainOrEnd(status);
}

// Joins the threads whose work has returned; under the owner's lock.
void JoinEnded(Owner& owner)
{
    for (auto it = owner.tasks.begin(); it != owner.tasks.end();) {
        if (!it->second->ended) {
            ++it;
            continue;
        }
        it->first.join();
        it = owner.tasks.erase(it);
    }
}

} // namespace

SideTask& SideTask::operator=(SideTask&& other) noexcept
{
    if (this != &other) {
        stop();
        m_state = std::move(other.m_state);
    }
    return *this;
}

void SideTask::stop()
{
    if (!m_state)
        return;
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->receiver = nullptr;
    }
    m_state->stop.request_stop();
    m_state.reset();
}

bool SideTask::running() const
{
    if (!m_state)
        return false;
    const std::lock_guard lock(TheOwner().mutex);
    return !m_state->ended;
}

SideTask SideTasks::Start(std::function<void(std::stop_token)> work)
{
    return start(std::make_shared<SideTask::State>(), std::move(work));
}

SideTask SideTasks::start(std::shared_ptr<SideTask::State> state, std::function<void(std::stop_token)> work)
{
    // Registered at the first task, so the exit waits for the tasks before the statics made
    // until then go; on_exit, as an exit that cannot wait ends with the status it was given.
    [[maybe_unused]] static const int registered = on_exit(DrainAtExit, nullptr);
    // One copy of the work, which the thread lets go of: what it holds goes on the task's thread.
    auto run = std::make_shared<std::function<void()>>([state, work = std::move(work)]() mutable {
        work(state->stop.get_token());
        // What the work held goes before the exit may take it as ended.
        work = nullptr;
        Owner& owner = TheOwner();
        const std::lock_guard lock(owner.mutex);
        state->ended = true;
        owner.ended.notify_all();
    });
    Owner& owner = TheOwner();
    std::unique_lock lock(owner.mutex);
    JoinEnded(owner);
    try {
        owner.tasks.emplace_back(std::thread([run] { (*run)(); }), state);
    } catch (const std::system_error&) {
        lock.unlock();
        (*run)();
    }
    return SideTask(std::move(state));
}

bool SideTasks::Drain(std::chrono::milliseconds limit)
{
    Owner& owner = TheOwner();
    std::unique_lock lock(owner.mutex);
    for (auto& task : owner.tasks)
        task.second->stop.request_stop();
    const auto allEnded = [&owner] {
        for (const auto& task : owner.tasks) {
            if (!task.second->ended)
                return false;
        }
        return true;
    };
    const bool drained = owner.ended.wait_for(lock, limit, allEnded);
    JoinEnded(owner);
    return drained;
}

void SideTasks::DrainOrEnd(int status)
{
    ExitFirst::Run();
    if (Drain(kExitLimit))
        return;
    // No owner of a block closes it now: nothing of the program stays in /dev/shm.
    SharedBlock::UnlinkOwn();
    std::fflush(nullptr);
    // A task held in a call that the kernel cannot end keeps the process, and so its locks,
    // until the call returns: a new start must not wait for that.
    NamedLock::ReleaseEveryHeld();
    std::_Exit(status);
}

int SideTasks::Running()
{
    Owner& owner = TheOwner();
    const std::lock_guard lock(owner.mutex);
    int running = 0;
    for (const auto& task : owner.tasks)
        running += task.second->ended ? 0 : 1;
    return running;
}
