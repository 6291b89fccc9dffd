#pragma once

#include "media/AudioSink.h"

#include <pulse/sample.h>
#include <pulse/volume.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

struct pa_context;
struct pa_mainloop_api;
struct pa_stream;
struct pa_threaded_mainloop;
struct pa_time_event;
struct timeval;

// The system's default sound output, through the sound server's client library on a
// connection and a thread of its own. Writes wait in a queue until the stream has room. The
// stream on the server holds the whole of what the sink is given ahead of the ear, the device
// only a few hundredths of a second of it: a reset drops the rest with the stream.
// The device is a thing that fails: once it has (gone, its server lost, its count stopped
// while fed, its stream never made) the sink plays nothing more and reports it. The sink
// judges that on a timer of its own loop, whether the server answers or not. Its played time
// follows the stream's, never faster than real time and a tenth: a server back from a stall
// reports at once what it played in its rush to catch up, and the pictures that follow the
// sink go on from where they stood. No call waits on the server for more than a few seconds,
// and each sink's teardown is its own: nothing is left for the process's exit.
class DeviceAudioSink final : public AudioSink {
public:
    // Null when no sound server answers (a build server, a headless session).
    static std::unique_ptr<AudioSink> Make();

    ~DeviceAudioSink() override;
    DeviceAudioSink(const DeviceAudioSink&) = delete;
    DeviceAudioSink& operator=(const DeviceAudioSink&) = delete;

    bool open(int sampleRate, int channels) override;
    void write(const int16_t* samples, int frameCount) override;
    void reset() override;
    void setPaused(bool paused) override;
    // As the stream's volume on the server, which acts on what it holds: asked for, never
    // waited on.
    void setGains(double left, double right) override;
    double playedSeconds() const override;
    double queuedSeconds() const override;
    bool failed() const override;

private:
    DeviceAudioSink() = default;
    bool connect();

    // All below with the loop's lock held.
    bool waitLocked(const std::function<bool()>& done);
    bool connectStreamLocked();
    void closeStreamLocked();
    void drainLocked();
    void corkLocked();
    pa_cvolume volumeLocked() const;
    void sendVolumeLocked();
    void failLocked();
    // The counts start again from 0, for a new stream.
    void startAgainLocked();
    long long playedUSecsLocked() const;
    // A stream that plays none of what it holds, or is never made, fails the sink.
    void watchForStallLocked();

    static void OnContextState(pa_context* context, void* self);
    static void OnStreamState(pa_stream* stream, void* self);
    static void OnStreamWritable(pa_stream* stream, size_t bytes, void* self);
    static void OnReportDue(pa_mainloop_api* api, pa_time_event* timer, const struct timeval* now, void* self);

    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    pa_stream* m_stream = nullptr;
    pa_time_event* m_reportTimer = nullptr;
    std::atomic<bool> m_failed{false};

    bool m_waitExpired = false;
    pa_sample_spec m_spec{};
    bool m_paused = true;
    double m_gains[2] = {1.0, 1.0};
    std::vector<char> m_pending;
    long long m_bytesWritten = 0; // into the stream since the open or reset
    mutable long long m_streamPlayedUSecs = 0; // as the stream tells it, never past what it was given
    mutable long long m_playedUSecs = 0; // as the sink reports it: follows the stream's, no faster than real time
    mutable std::chrono::steady_clock::time_point m_reportedAt; // m_playedUSecs was last brought up to date
    std::chrono::steady_clock::time_point m_openedAt; // the stream was asked for
    long long m_lastSeenUSecs = 0; // the stream's time at the last look of the timer
    std::chrono::steady_clock::time_point m_lastRiseAt;
};
