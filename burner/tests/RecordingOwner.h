/*
 * Keeps what a job reports for later comparison, and lets a test act in the middle of a running
 * job, for example to cancel it, through onDispatch.
 */
#pragma once

#include "burner/BurnerJobOwner.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// A job owner that records what it was asked to show and publish.
class RecordingOwner final : public BurnerJobOwner {
public:
    void DispatchWaitingMessages() override
    {
        ++dispatches;
        if (onDispatch)
            onDispatch();
    }
    void PublishPercent(int32_t percent) override
    {
        const std::lock_guard lock(m_mutex);
        m_percents.push_back(percent);
    }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }

    // Returns a copy made under the lock, so the caller can read it while further percents are
    // published.
    std::vector<int32_t> Percents()
    {
        const std::lock_guard lock(m_mutex);
        return m_percents;
    }

    std::function<void()> onDispatch;
    int dispatches = 0;
    std::vector<std::string> messages;

private:
    std::mutex m_mutex;
    std::vector<int32_t> m_percents;
};
