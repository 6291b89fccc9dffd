#pragma once

#include "media/AudioSink.h"
#include "media/tests/RealTimeSink.h"

#include <atomic>
#include <memory>
#include <mutex>

// A sound device that plays in real time until the test lets it die, as a device dies that
// is unplugged or whose server is gone: its played count stops for good though it holds
// sound, and it reports itself failed. A call on it once it has said so is counted, and does
// nothing. Its factory makes sinks that live after the first has died, as a device that is
// there again.
class DyingSink : public AudioSink {
public:
    struct Fate {
        std::atomic<bool> dead{false};
        std::atomic<bool> reported{false}; // the dead sink said it failed
        std::atomic<int> callsAfterReport{0};
        std::atomic<int> made{0};
        std::atomic<int> opened{0};
    };

    DyingSink(std::shared_ptr<RealTimeSink::Heard> heard, std::shared_ptr<Fate> fate, bool mortal)
        : m_device(std::move(heard), std::chrono::milliseconds(0))
        , m_fate(std::move(fate))
        , m_mortal(mortal)
    {
        ++m_fate->made;
    }
    bool open(int sampleRate, int channels) override
    {
        if (afterReport())
            return false;
        const bool opened = m_device.open(sampleRate, channels);
        m_fate->opened += opened ? 1 : 0;
        return opened;
    }
    void write(const int16_t* samples, int frameCount) override
    {
        if (!afterReport())
            m_device.write(samples, frameCount);
    }
    void reset() override
    {
        if (!afterReport())
            m_device.reset();
    }
    void setPaused(bool paused) override
    {
        if (!afterReport())
            m_device.setPaused(paused);
    }
    void setGains(double left, double right) override
    {
        if (!afterReport())
            m_device.setGains(left, right);
    }
    double playedSeconds() const override
    {
        if (afterReport())
            return m_stoodAt;
        return m_stoodAt = m_device.playedSeconds();
    }
    double queuedSeconds() const override
    {
        if (afterReport())
            return m_queuedAt;
        return m_queuedAt = m_device.queuedSeconds();
    }
    bool failed() const override
    {
        if (!isDead())
            return false;
        m_fate->reported = true;
        m_reported = true;
        return true;
    }

private:
    bool isDead() const { return m_mortal && m_fate->dead; }
    bool afterReport() const
    {
        if (!m_reported)
            return isDead(); // dead, not yet asked: it answers as a stalled device
        ++m_fate->callsAfterReport;
        return true;
    }

    RealTimeSink m_device;
    std::shared_ptr<Fate> m_fate;
    const bool m_mortal;
    mutable std::atomic<bool> m_reported{false};
    mutable double m_stoodAt = 0;
    mutable double m_queuedAt = 0;
};

// The first sink dies when the fate says so; those made after it live.
inline AudioSinkFactory DyingSinks(const std::shared_ptr<RealTimeSink::Heard>& heard,
                                   const std::shared_ptr<DyingSink::Fate>& fate)
{
    return [heard, fate] { return std::make_unique<DyingSink>(heard, fate, fate->made == 0); };
}
