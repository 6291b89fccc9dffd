#pragma once

#include "media/AudioSink.h"

#include <QAudioDevice>

class DeviceSoundStream;

// The system's default sound output through Qt Multimedia, pushed to from a thread of its
// own: the sink and its timer live there, writes wait in a queue until the device has room.
// The device is a thing that fails: once it has (gone, its server lost, its count stopped
// while fed) the sink calls nothing more on it, whose stream the sound library would abort
// on. No call waits for good on the thread: a thread that does not answer in a few seconds
// is left behind, and the sink counts as failed. At the process's exit every sink's thread
// ends before the sound library is torn down.
class DeviceAudioSink final : public AudioSink {
public:
    // Null when the system has no sound output (a build server, a headless session).
    static std::unique_ptr<AudioSink> Make();

    explicit DeviceAudioSink(const QAudioDevice& output);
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
    // Owned, unless its thread never ended: then it stays for that thread.
    DeviceSoundStream* m_stream;
};
