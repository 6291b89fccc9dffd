#pragma once

#include <cstdint>
#include <functional>
#include <memory>

// Where the preview's sound plays: interleaved signed 16-bit PCM pushed in, the time it
// has played read back, so the picture can follow the sound. Every call may come from
// any thread.
class AudioSink {
public:
    virtual ~AudioSink() = default;

    // For this rate and channel count, dropping what was queued; false when no device plays it.
    virtual bool open(int sampleRate, int channels) = 0;
    // Queues the samples and returns at once.
    virtual void write(const int16_t* samples, int frameCount) = 0;
    // Drops what is queued; the played time starts again from 0.
    virtual void reset() = 0;
    virtual void setPaused(bool paused) = 0;
    // Factors on the left and right channel (0 silent, 1 as given), acting on what plays from
    // now on, including what is queued.
    virtual void setGains(double left, double right) = 0;
    // Seconds of sound played since the open or the last reset, and still queued after them.
    // The played count may be a device's, which at a reset may carry on, or stand a while
    // before it starts again from 0: what it played is what its count rose by.
    virtual double playedSeconds() const = 0;
    virtual double queuedSeconds() const = 0;
    // The device has failed for good (gone, its server lost, its count stopped while fed): it
    // plays nothing more, and no other call may reach it. A new sink may find a device again.
    virtual bool failed() const { return false; }
};

// Makes the sink of the next file's sound; null plays none.
using AudioSinkFactory = std::function<std::unique_ptr<AudioSink>()>;
