/*
 * Runs a sink factory and the sink's open() on a side task and hands the result over through a
 * state that both sides share.
 */
#include "media/AudioSinkOpener.h"

#include "platform/CoreWait.h"
#include "platform/SideTasks.h"

AudioSinkOpener::AudioSinkOpener(AudioSinkFactory sinks, int sampleRate)
    : m_sampleRate(sampleRate)
{
    SideTasks::Start([opening = m_opening, sinks = std::move(sinks), sampleRate](std::stop_token) {
        opening->threadId = CoreWait::CurrentThreadId();
        std::unique_ptr<AudioSink> sink = sinks ? sinks() : nullptr;
        if (sink && !sink->open(sampleRate, 2))
            sink.reset();
        opening->sink = std::move(sink);
        // Set last, since it allows take() to move the sink out on another thread.
        opening->done = true;
    });
}

std::unique_ptr<AudioSink> AudioSinkOpener::take()
{
    if (!m_opening->done)
        return nullptr;
    return std::move(m_opening->sink);
}

std::function<pid_t()> AudioSinkOpener::threadIdSource() const
{
    return [opening = m_opening] { return opening->threadId.load(); };
}
