#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>

// The one stop of every stage of a conversion: the first failure's words are kept and
// every stage still waiting is woken at once.
class ConversionHalt {
public:
    // failure empty: a stop.
    void halt(const std::string& failure);
    bool halted() const { return m_stop; }
    const std::atomic<bool>& flag() const { return m_stop; }
    std::string failure() const;

    // Runs one stage's body; anything it throws halts the conversion with its reason.
    void guarded(const std::function<void()>& stage);

    // wake runs on the halt, or at once when it came already; until forget(id).
    int onHalt(std::function<void()> wake);
    void forget(int id);

private:
    mutable std::mutex m_mutex;
    std::atomic<bool> m_stop{false};
    std::string m_failure;
    std::map<int, std::function<void()>> m_wakes;
    int m_nextId = 0;
};
