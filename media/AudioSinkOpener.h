#pragma once

#include "media/AudioSink.h"

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <memory>

// Makes a sink and opens it for a rate as a side task: a device's server may take seconds to
// answer, or never answer, and nobody waits on it, not even the opener's end. An opener let go
// of before its sink came leaves the task to free the sink once it comes, or to end with the
// process, whose exit waits for it only a few seconds: an end never waits on a server that
// does not answer.
class AudioSinkOpener {
public:
    AudioSinkOpener(AudioSinkFactory sinks, int sampleRate);
    AudioSinkOpener(const AudioSinkOpener&) = delete;
    AudioSinkOpener& operator=(const AudioSinkOpener&) = delete;

    int sampleRate() const { return m_sampleRate; }
    // The opening is over, with a sink or none.
    bool done() const { return m_opening->done; }
    // Once done, the sink open at the rate, null when none opened; null before.
    std::unique_ptr<AudioSink> take();
    // The id of the thread that opens the sink, 0 until it runs; callable from any thread,
    // also once the opener has gone.
    std::function<pid_t()> threadIdSource() const;

private:
    // Shared with the task, which may outlive the opener.
    struct Opening {
        std::unique_ptr<AudioSink> sink; // the thread's until done
        std::atomic<bool> done{false};
        std::atomic<pid_t> threadId{0};
    };

    const int m_sampleRate;
    const std::shared_ptr<Opening> m_opening = std::make_shared<Opening>();
};
