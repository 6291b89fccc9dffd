#include "media/AudioSinkOpener.h"

AudioSinkOpener::AudioSinkOpener(AudioSinkFactory sinks, int sampleRate)
    : m_sampleRate(sampleRate)
{
    m_thread = std::thread([this, sinks = std::move(sinks)] {
        std::unique_ptr<AudioSink> sink = sinks ? sinks() : nullptr;
        if (sink && !sink->open(m_sampleRate, 2))
            sink.reset();
        m_sink = std::move(sink);
        m_done = true;
    });
}

AudioSinkOpener::~AudioSinkOpener()
{
    if (m_thread.joinable())
        m_thread.join();
}

std::unique_ptr<AudioSink> AudioSinkOpener::take()
{
    if (!m_done)
        return nullptr;
    if (m_thread.joinable())
        m_thread.join();
    return std::move(m_sink);
}
