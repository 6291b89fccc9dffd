#pragma once

#include "media/AudioSink.h"

#include <pulse/sample.h>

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
// connection and a thread of its own. Writes wait in a queue until the stream has room.
// The device is a thing that fails: once it has (gone, its server lost, its count stopped
// while fed) the sink plays nothing more and reports it. No call waits on the server for
// more than a few seconds, and each sink's teardown is its own: nothing is left for the
// process's exit.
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
    void failLocked();
    long long playedUSecsLocked() const;
    void watchForStallLocked();

    static void OnContextState(pa_context* context, void* self);
    static void OnStreamState(pa_stream* stream, void* self);
    static void OnStreamWritable(pa_stream* stream, size_t bytes, void* self);
    static void OnTimingUpdate(pa_stream* stream, void* self);
    static void OnReportDue(pa_mainloop_api* api, pa_time_event* timer, const struct timeval* now, void* self);

    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    pa_stream* m_stream = nullptr;
    pa_time_event* m_reportTimer = nullptr;
    std::atomic<bool> m_failed{false};

    bool m_waitExpired = false;
    pa_sample_spec m_spec{};
    bool m_paused = true;
    std::vector<char> m_pending;
    long long m_bytesWritten = 0; // into the stream since the open or reset
    mutable long long m_playedUSecs = 0;
    long long m_lastSeenUSecs = 0; // the stream's time at the last timing update
    std::chrono::steady_clock::time_point m_lastRiseAt;
};
