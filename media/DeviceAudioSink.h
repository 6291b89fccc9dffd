#pragma once

#include "media/AudioSink.h"

#include <QAudioDevice>
#include <QByteArray>
#include <QThread>

#include <functional>
#include <mutex>

class QAudioSink;
class QIODevice;
class QTimer;

// The system's default sound output through Qt Multimedia, pushed to from a thread of its
// own: the sink and its timer live there, writes wait in a queue until the device has room.
class DeviceAudioSink final : public AudioSink {
public:
    // Null when the system has no sound output (a build server, a headless session).
    static std::unique_ptr<AudioSink> Make();

    explicit DeviceAudioSink(const QAudioDevice& output);
    ~DeviceAudioSink() override;

    bool open(int sampleRate, int channels) override;
    void write(const int16_t* samples, int frameCount) override;
    void reset() override;
    void setPaused(bool paused) override;
    double playedSeconds() const override;
    double queuedSeconds() const override;

private:
    // On the sink's thread.
    void runThere(const std::function<void()>& work);
    void closeThere();
    void restartThere();
    void feedThere();

    QAudioDevice m_output;
    QThread m_thread;
    QObject* m_home; // lives on m_thread
    QAudioSink* m_sink = nullptr;
    QIODevice* m_device = nullptr;
    QTimer* m_feed = nullptr;
    bool m_paused = true;
    qsizetype m_bufferBytes = 0; // the device's buffer size asked for at each start

    mutable std::mutex m_mutex;
    QByteArray m_pending;
    int m_bytesPerFrame = 0;
    int m_bytesPerSecond = 0;
    long long m_bytesWritten = 0; // into the device since the open or reset
    long long m_bytesPlayed = 0;
    // The device's played count at the last look, in microseconds: it may carry on across a
    // restart, or stand a while before it starts again from 0, so only its rises count.
    long long m_processedUSecs = 0;
    long long m_playedUSecs = 0; // since the open or reset
    // Resets asked for that the device has not made yet: until it has made the last, sound fed
    // to it would go to the stream the reset drops, and be counted as held for good.
    int m_resetsPending = 0;
};
