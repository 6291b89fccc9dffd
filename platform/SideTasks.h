#pragma once

#include <QMetaObject>
#include <QObject>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>

// One task that runs beside the window's thread. Dropping the handle, or stop(), asks the task
// to stop through its stop_token and drops the answer it was to hand over; the task's thread
// stays the owner's, which waits for it at the exit.
class SideTask {
public:
    struct State;

    SideTask() = default;
    ~SideTask() { stop(); }
    SideTask(SideTask&& other) noexcept = default;
    SideTask& operator=(SideTask&& other) noexcept;
    SideTask(const SideTask&) = delete;
    SideTask& operator=(const SideTask&) = delete;

    void stop();
    // The work has not returned yet (a dropped task's included, until it does).
    bool running() const;

private:
    friend class SideTasks;
    explicit SideTask(std::shared_ptr<State> state)
        : m_state(std::move(state))
    {
    }

    std::shared_ptr<State> m_state;
};

struct SideTask::State {
    std::mutex mutex;
    std::stop_source stop;
    QObject* receiver = nullptr; // where the answer goes; none once the task is dropped
    bool ended = false; // under the owner's lock
};

// The one way the program runs work beside the window's thread: each task on a thread of its
// own (a disk that stalls holds up only its own task), every thread owned by one owner that
// lives as long as the process. The program's end asks every task to stop and waits for them,
// before any static goes; a task that still runs past a few seconds (a call stuck on a disk
// that never answers) makes the exit end the process at once, with its status, so that no
// library's statics are torn down under a thread that is inside it. Its locks go first: the
// process itself lasts until the kernel lets that call go.
class SideTasks {
public:
    // Runs work on a thread of its own. Where no thread can be had, it runs here rather than not at all.
    static SideTask Start(std::function<void(std::stop_token)> work);

    // Runs work beside and hands what it returns to `answer` on receiver's thread, unless the
    // task was dropped or stopped by then. The handle goes before the receiver does.
    template <class Answer>
    static SideTask StartFor(QObject* receiver, std::function<Answer(std::stop_token)> work,
                             std::function<void(Answer)> answer)
    {
        auto state = std::make_shared<SideTask::State>();
        state->receiver = receiver;
        return start(state, [state, work = std::move(work), answer = std::move(answer)](std::stop_token stop) {
            Answer result = work(stop);
            const std::lock_guard lock(state->mutex);
            if (!state->receiver || stop.stop_requested())
                return;
            // Queued while the receiver cannot go: a drop takes this lock first.
            QMetaObject::invokeMethod(
                state->receiver,
                [stop, answer, result = std::move(result)]() mutable {
                    if (!stop.stop_requested())
                        answer(std::move(result));
                },
                Qt::QueuedConnection);
        });
    }

    // Runs work beside and waits up to limit for what it returns, for a caller that must not
    // wait on a disk: nullopt when it has not returned by then. The work then runs on to its
    // end on its own thread, which the exit waits for as for any task.
    template <class Value>
    static std::optional<Value> AnswerWithin(std::function<Value()> work, std::chrono::milliseconds limit)
    {
        struct Look {
            std::mutex mutex;
            std::condition_variable came;
            std::optional<Value> value;
        };
        const auto look = std::make_shared<Look>();
        const SideTask task = Start([look, work = std::move(work)](std::stop_token) {
            Value value = work();
            const std::lock_guard lock(look->mutex);
            look->value = std::move(value);
            look->came.notify_all();
        });
        std::unique_lock lock(look->mutex);
        look->came.wait_for(lock, limit, [&] { return look->value.has_value(); });
        return look->value;
    }

    // Asks every task to stop and waits up to limit for all to return; true when none runs.
    static bool Drain(std::chrono::milliseconds limit);
    // For the program's end, before its statics go: runs ExitFirst, drains, and where a task
    // still runs past kExitLimit, unlinks the process's own blocks, releases every named lock
    // of the process and ends it with status at once.
    static void DrainOrEnd(int status);
    // The tasks whose work has not returned.
    static int Running();

    static constexpr std::chrono::milliseconds kExitLimit{3000};

private:
    static SideTask start(std::shared_ptr<SideTask::State> state, std::function<void(std::stop_token)> work);
};

// What a side task that heeds no stop returns, for its starter to take on its own thread:
// work whose every step must be done whole (a file's removal, a folder's move), or that uses
// what its starter holds. The starter waits for it where this goes.
template <class Value> class SideAnswer {
public:
    SideAnswer() = default;
    explicit SideAnswer(std::function<Value()> work)
        : m_state(std::make_shared<State>())
    {
        SideTasks::Start([state = m_state, work = std::move(work)](std::stop_token) {
            Value value = work();
            const std::lock_guard lock(state->mutex);
            state->value = std::move(value);
            state->came.notify_all();
        });
    }
    ~SideAnswer() { wait(); }
    SideAnswer(SideAnswer&& other) noexcept = default;
    SideAnswer& operator=(SideAnswer&& other) noexcept
    {
        wait();
        m_state = std::move(other.m_state);
        return *this;
    }

    // Started, and not taken yet.
    bool valid() const { return m_state != nullptr; }
    // What the work returned, once; nullopt while it runs.
    std::optional<Value> take()
    {
        if (!m_state)
            return std::nullopt;
        std::optional<Value> value;
        {
            const std::lock_guard lock(m_state->mutex);
            value = std::exchange(m_state->value, std::nullopt);
        }
        if (value)
            m_state.reset();
        return value;
    }
    // Until the work has returned.
    void wait() const
    {
        if (!m_state)
            return;
        std::unique_lock lock(m_state->mutex);
        m_state->came.wait(lock, [this] { return m_state->value.has_value(); });
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable came;
        std::optional<Value> value;
    };
    std::shared_ptr<State> m_state;
};
