#pragma once

#include "media/AudioSink.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A sound device that plays in real time: what it is given waits in its queue and is played
// at its rate by the steady clock while it runs. Time it runs with an empty queue is lost, as
// on a device that ran dry; what it played stays in heard, the way a listener heard it, the
// time it ran dry as silence, each sample at the gain of its channel when it played. Like a
// device, it may take a while to open, and its count of
// played sound may not start again from 0 at once at a reset.
class RealTimeSink : public AudioSink {
public:
    struct Heard {
        std::mutex mutex;
        std::vector<int16_t> samples; // interleaved stereo, in the order played
        std::vector<int16_t> givenSinceReset; // interleaved stereo, as written
        int sampleRate = 0;
    };
    // The played count at a reset.
    enum class CountAtReset {
        StartsAgain,
        CarriesOn, // counts on from what it played before
        Stands, // keeps the count before for a tenth of a second, then starts again from 0
    };

    RealTimeSink(std::shared_ptr<Heard> heard, std::chrono::milliseconds openingTime,
                 CountAtReset countAtReset = CountAtReset::StartsAgain)
        : m_heard(std::move(heard))
        , m_openingTime(openingTime)
        , m_countAtReset(countAtReset)
    {
    }
    bool open(int sampleRate, int channels) override
    {
        std::this_thread::sleep_for(m_openingTime);
        const std::lock_guard lock(m_mutex);
        playDue();
        m_queue.clear();
        m_rate = channels == 2 ? sampleRate : 0;
        m_playedFrames = 0;
        m_countBeforeReset = 0;
        const std::lock_guard heardLock(m_heard->mutex);
        m_heard->sampleRate = m_rate;
        // A device never stops to make room: what a minute plays is held from the start.
        m_heard->samples.reserve(std::size_t(std::max(m_rate, 0)) * 2 * 60);
        return m_rate > 0;
    }
    void write(const int16_t* samples, int frameCount) override
    {
        const std::lock_guard lock(m_mutex);
        playDue();
        m_queue.insert(m_queue.end(), samples, samples + std::max(frameCount, 0) * 2);
        const std::lock_guard heardLock(m_heard->mutex);
        m_heard->givenSinceReset.insert(m_heard->givenSinceReset.end(), samples, samples + std::max(frameCount, 0) * 2);
    }
    void reset() override
    {
        const std::lock_guard lock(m_mutex);
        playDue();
        m_queue.clear();
        m_countBeforeReset = reportedFrames();
        m_resetAt = std::chrono::steady_clock::now();
        m_playedFrames = 0;
        const std::lock_guard heardLock(m_heard->mutex);
        m_heard->givenSinceReset.clear();
    }
    void setPaused(bool paused) override
    {
        const std::lock_guard lock(m_mutex);
        playDue();
        m_paused = paused;
    }
    void setGains(double left, double right) override
    {
        const std::lock_guard lock(m_mutex);
        playDue();
        m_gains[0] = left;
        m_gains[1] = right;
    }
    double playedSeconds() const override
    {
        const std::lock_guard lock(m_mutex);
        playDue();
        return m_rate > 0 ? double(reportedFrames()) / m_rate : 0.0;
    }
    double queuedSeconds() const override
    {
        const std::lock_guard lock(m_mutex);
        playDue();
        return m_rate > 0 ? double(m_queue.size() / 2) / m_rate : 0.0;
    }

private:
    long long reportedFrames() const
    {
        switch (m_countAtReset) {
        case CountAtReset::CarriesOn:
            return m_countBeforeReset + m_playedFrames;
        case CountAtReset::Stands:
            if (std::chrono::steady_clock::now() - m_resetAt < std::chrono::milliseconds(100))
                return m_countBeforeReset;
            break;
        case CountAtReset::StartsAgain:
            break;
        }
        return m_playedFrames;
    }

    // Plays what the time since the last look takes from the queue.
    void playDue() const
    {
        const auto now = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(now - m_lookedAt).count();
        m_lookedAt = now;
        if (m_paused || m_rate <= 0) {
            m_owedFrames = 0;
            return;
        }
        m_owedFrames += seconds * m_rate;
        const auto due = static_cast<std::size_t>(m_owedFrames);
        const auto frames = std::min<std::size_t>(due, m_queue.size() / 2);
        m_owedFrames -= double(due);
        const auto end = m_queue.begin() + static_cast<std::ptrdiff_t>(frames * 2);
        {
            const std::lock_guard heardLock(m_heard->mutex);
            for (auto sample = m_queue.begin(); sample != end; ++sample) {
                const double gain = m_gains[(sample - m_queue.begin()) % 2];
                m_heard->samples.push_back(static_cast<int16_t>(std::lround(*sample * gain)));
            }
            m_heard->samples.insert(m_heard->samples.end(), (due - frames) * 2, 0);
        }
        m_queue.erase(m_queue.begin(), end);
        m_playedFrames += static_cast<long long>(frames);
    }

    std::shared_ptr<Heard> m_heard;
    const std::chrono::milliseconds m_openingTime;
    const CountAtReset m_countAtReset;
    long long m_countBeforeReset = 0;
    std::chrono::steady_clock::time_point m_resetAt;
    mutable std::mutex m_mutex;
    int m_rate = 0;
    bool m_paused = true;
    double m_gains[2] = {1.0, 1.0};
    mutable std::deque<int16_t> m_queue;
    mutable long long m_playedFrames = 0; // since the open or the last reset
    mutable double m_owedFrames = 0;
    mutable std::chrono::steady_clock::time_point m_lookedAt = std::chrono::steady_clock::now();
};

// A sink factory whose sinks all play into heard, each taking that long to open.
inline AudioSinkFactory RealTimeSinks(const std::shared_ptr<RealTimeSink::Heard>& heard,
                                      std::chrono::milliseconds openingTime,
                                      RealTimeSink::CountAtReset countAtReset = RealTimeSink::CountAtReset::StartsAgain)
{
    return
        [heard, openingTime, countAtReset] { return std::make_unique<RealTimeSink>(heard, openingTime, countAtReset); };
}
