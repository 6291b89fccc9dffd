#pragma once

#include "media/AudioSink.h"

#include <atomic>
#include <memory>
#include <thread>

// Makes a sink and opens it for a rate on a thread of its own: a device's server may take
// seconds to answer, or never answer, and nobody waits on it. The sink is taken once the
// opening is over; the destructor waits for it to be.
class AudioSinkOpener {
public:
    AudioSinkOpener(AudioSinkFactory sinks, int sampleRate);
    ~AudioSinkOpener();
    AudioSinkOpener(const AudioSinkOpener&) = delete;
    AudioSinkOpener& operator=(const AudioSinkOpener&) = delete;

    int sampleRate() const { return m_sampleRate; }
    // The opening is over, with a sink or none.
    bool done() const { return m_done; }
    // Once done, the sink open at the rate, null when none opened; null before.
    std::unique_ptr<AudioSink> take();

private:
    const int m_sampleRate;
    std::unique_ptr<AudioSink> m_sink; // the thread's until done
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};
