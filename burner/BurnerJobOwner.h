#pragma once

#include <cstdint>
#include <string>

// The program that runs burner jobs: it keeps its own events flowing while a job waits,
// publishes the percent and shows failures.
class BurnerJobOwner {
public:
    // Handles the events waiting for the owner's thread, its timers among them.
    virtual void DispatchWaitingMessages() = 0;
    // Called on the owner's thread, and on the job thread for erase and format progress.
    virtual void PublishPercent(int32_t percent) = 0;
    virtual void ShowMessage(const std::string& text) = 0;

protected:
    ~BurnerJobOwner() = default;
};
