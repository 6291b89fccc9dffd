#pragma once

#include "media/AudioSink.h"
#include "media/MediaError.h"

extern "C" {
#include <libavutil/rational.h>
}

#include <QImage>
#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class PlaybackClock;
class SubtitleOverlay;
class VideoFrameSource;

// The preview's play object: a file read on a thread of its own into a queue of pictures
// and a queue of sound, each played out by a thread of its own: the sound pushed to a sink
// whose played time is the clock, each picture shown when the clock reaches it. Waiting
// for a picture never holds the sound back, whatever order the file keeps its streams in.
// It never starts by itself and never repeats; the end of the file stops it. Seeks go
// through VideoFrameSource, so the preview and every grab agree on which picture a time
// shows, while paused too. A file without pictures plays its sound alone.
class PreviewPlayer : public QObject {
    Q_OBJECT
public:
    enum State { NoSource = 0, Stopped = 1, Paused = 2, Running = 3 };
    enum Notification { StateChanged = 0, PositionChanged = 1 };
    enum StreamBit { AudioStream = 1, VideoStream = 2 };
    static constexpr int kAllStreams = 31;
    static constexpr int kTrackingRange = 10000;

    // Interleaved signed 16-bit PCM with the two channels' levels in hundredths of dBFS.
    struct AudioBuffer {
        const int16_t* samples = nullptr;
        int frameCount = 0;
        int channels = 0;
        int sampleRate = 0;
        int levels[2] = {-10000, -10000};
    };
    // Runs on the player's sound thread.
    using AudioHandler = std::function<void(const AudioBuffer&)>;

    // The decoded pictures' shape, and the time the read starts at after a seek.
    struct PictureShape {
        int width = 0;
        int height = 0;
        AVRational pixelAspect{1, 1};
        AVRational frameRate{25, 1};
        double startSeconds = 0;
    };
    // The picture chain in FFmpeg's filter language for frames of that shape ("": none).
    using PictureChain = std::function<std::string(const PictureShape&)>;

    explicit PreviewPlayer(std::unique_ptr<PlaybackClock> clock, QObject* parent = nullptr);
    ~PreviewPlayer() override;

    // Opens the file stopped at its start; NoSource again on failure (NoStream: neither
    // pictures nor sound to render).
    MediaError setSourceFile(const std::string& path);
    const std::string& sourceFile() const { return m_path; }
    void closeSource();

    bool run();
    void pause();
    // Back to the start, stopped.
    void stop();
    State state() const { return m_state.load(); }

    double currentPosition() const;
    double duration() const { return m_durationSeconds; }
    void setCurrentPosition(double seconds);
    // 0 to kTrackingRange over the whole file.
    void setTrackingPosition(int position);

    // The streams the open file renders (StreamBit); which streams to render at the next open.
    int renderedStreams() const { return m_renderedStreams; }
    void setStreamsToRender(int mask) { m_streamsToRender = mask; }

    // Hundredths of dB: -10000 silent to 0 full; balance -10000 left only to 10000 right only.
    void setVolume(int volume);
    int volume() const { return m_volume.load(); }
    void setBalance(int balance);
    int balance() const { return m_balance.load(); }
    void setMute(bool mute) { m_mute = mute; }
    bool mute() const { return m_mute.load(); }

    // Applies from the next open.
    void setPictureChain(PictureChain chain);
    // Subtitles drawn over each picture at its time; null for none.
    void setSubtitleOverlay(std::shared_ptr<SubtitleOverlay> overlay);

    // Gets each buffer before volume, balance and mute: the meter's tap.
    void setAudioTap(AudioHandler tap);
    // Where the sound plays from the next open on, after volume, balance and mute. With none,
    // or one that cannot open, the player plays on silent, on the steady clock.
    void setAudioSinks(AudioSinkFactory sinks) { m_sinks = std::move(sinks); }

signals:
    void notify(int code, int state);
    void frameReady(const QImage& frame);

private:
    struct Stream;

    void startThreads();
    void stopThreads();
    // The read thread: pictures and sound from each seek on into their queues.
    void readLoop();
    void readSound(Stream& stream);
    bool queuePicture(Stream& stream, const void* frame);
    bool queueSound(Stream& stream, const void* packet);
    // Waits while both queues reach far enough ahead of the clock, or one holds its most;
    // false once a seek or the close interrupts the read.
    bool waitForRoom(std::unique_lock<std::mutex>& lock, const Stream& stream);
    // The picture thread and the sound thread.
    void pictureLoop();
    void soundLoop();
    void showPicture(Stream& stream, const void* frame, double seconds, int read);
    void playAudio(Stream& stream, const void* packet, int read);
    // The sink for sound at this rate; false plays it on the steady clock.
    bool sinkPlays(Stream& stream, int sampleRate);
    void deliverAudio(Stream& stream, int frameCount, int sampleRate, double seconds, int read);
    // Writes the output so that it plays at its time: silence before it, or its late start cut.
    void writeToSink(Stream& stream, int frameCount, int sampleRate, double seconds, int read);
    // Emits on the player's thread, unless the source is closed by then.
    void post(std::function<void()> signal);
    // Waits until the clock reaches seconds; false once a seek has replaced the read or the source closes.
    bool waitForClock(double seconds, int read);
    void finishAtTheEnd(int read);
    void seekTo(double seconds);

    std::unique_ptr<PlaybackClock> m_clock;
    std::string m_path;
    PictureChain m_pictureChain;
    std::shared_ptr<SubtitleOverlay> m_overlay;
    double m_durationSeconds = 0;
    int m_renderedStreams = 0;
    int m_streamsToRender = kAllStreams;
    std::atomic<State> m_state{NoSource};
    std::atomic<int> m_volume{0};
    std::atomic<int> m_balance{0};
    std::atomic<bool> m_mute{false};

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    AudioHandler m_tap;
    AudioSinkFactory m_sinks;
    std::unique_ptr<Stream> m_stream;
    std::thread m_readThread;
    std::thread m_pictureThread;
    std::thread m_soundThread;
    bool m_quit = false;
    bool m_seekPending = false;
    double m_seekSeconds = 0; // where the current read starts
    std::atomic<int> m_read{0}; // each seek starts a read; what is queued for an older one is dropped
    bool m_pictureShown = false; // since the last seek
    std::atomic<bool> m_interrupt{false};
    std::atomic<int> m_generation{0}; // of the open source
    std::chrono::steady_clock::time_point m_lastPositionNotice;
};
