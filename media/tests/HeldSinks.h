#pragma once

#include "media/AudioSink.h"
#include "media/tests/RealTimeSink.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

// Sinks whose making stands three seconds, and after that until the test lets it go on, as
// with a sound server that accepts and is slow to answer; once made, each plays in real time
// into heard.
struct HeldSinks {
    std::shared_ptr<RealTimeSink::Heard> heard = std::make_shared<RealTimeSink::Heard>();
    std::shared_ptr<std::atomic<bool>> mayCome = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<int>> made = std::make_shared<std::atomic<int>>(0);

    AudioSinkFactory factory() const
    {
        return [heard = heard, mayCome = mayCome, made = made]() -> std::unique_ptr<AudioSink> {
            const auto heldUntil = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (!*mayCome || std::chrono::steady_clock::now() < heldUntil)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ++*made;
            return std::make_unique<RealTimeSink>(heard, std::chrono::milliseconds(0));
        };
    }
    // Seconds of sound played into heard.
    double heardSeconds() const
    {
        const std::lock_guard lock(heard->mutex);
        return heard->sampleRate > 0 ? double(heard->samples.size()) / 2 / heard->sampleRate : 0.0;
    }
};
