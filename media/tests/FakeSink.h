#pragma once

#include "media/AudioSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

// A sound device in memory: it keeps what it is given, at the gains of the time, and plays it
// only as far as the test lets it.
class FakeSink : public AudioSink {
public:
    struct Shared {
        std::mutex mutex;
        std::vector<int16_t> samples; // since the open
        int sampleRate = 0;
        bool opens = true;
        bool paused = true;
        double playableSeconds = 1e9; // since the last reset
        double heldBackSeconds = 0; // of what it was given, never reported played
        double writtenSeconds = 0;
        std::chrono::steady_clock::time_point firstWrittenAt; // since the open
    };

    explicit FakeSink(std::shared_ptr<Shared> shared)
        : m_shared(std::move(shared))
    {
    }
    bool open(int sampleRate, int channels) override
    {
        const std::lock_guard lock(m_shared->mutex);
        EXPECT_EQ(channels, 2);
        m_shared->sampleRate = sampleRate;
        m_shared->writtenSeconds = 0;
        m_shared->firstWrittenAt = {};
        return m_shared->opens;
    }
    void write(const int16_t* samples, int frameCount) override
    {
        const std::lock_guard lock(m_shared->mutex);
        if (m_shared->firstWrittenAt == std::chrono::steady_clock::time_point{})
            m_shared->firstWrittenAt = std::chrono::steady_clock::now();
        for (int i = 0; i < frameCount * 2; ++i)
            m_shared->samples.push_back(static_cast<int16_t>(std::lround(samples[i] * m_gains[i % 2])));
        m_shared->writtenSeconds += double(frameCount) / m_shared->sampleRate;
    }
    void reset() override
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->writtenSeconds = 0;
    }
    void setPaused(bool paused) override
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->paused = paused;
    }
    void setGains(double left, double right) override
    {
        const std::lock_guard lock(m_shared->mutex);
        m_gains[0] = left;
        m_gains[1] = right;
    }
    double playedSeconds() const override
    {
        const std::lock_guard lock(m_shared->mutex);
        return played();
    }
    double queuedSeconds() const override
    {
        const std::lock_guard lock(m_shared->mutex);
        return m_shared->writtenSeconds - played();
    }

private:
    double played() const
    {
        const double reported = std::max(m_shared->writtenSeconds - m_shared->heldBackSeconds, 0.0);
        return std::min(reported, m_shared->playableSeconds);
    }

    std::shared_ptr<Shared> m_shared;
    double m_gains[2] = {1.0, 1.0}; // under the shared mutex
};

// A sink factory whose sinks all keep their sound in shared.
inline AudioSinkFactory FakeSinks(const std::shared_ptr<FakeSink::Shared>& shared)
{
    return [shared] { return std::make_unique<FakeSink>(shared); };
}

// The seconds of sound the sinks were given since the open.
inline double GivenSeconds(FakeSink::Shared& shared)
{
    const std::lock_guard lock(shared.mutex);
    return shared.sampleRate > 0 ? double(shared.samples.size()) / 2 / shared.sampleRate : 0.0;
}

// The loudest sample the sinks were given: 0 for silence.
inline int LoudestSample(FakeSink::Shared& shared)
{
    const std::lock_guard lock(shared.mutex);
    int loudest = 0;
    for (const int16_t sample : shared.samples)
        loudest = std::max(loudest, std::abs(int(sample)));
    return loudest;
}
