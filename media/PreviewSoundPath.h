#pragma once

#include "media/AudioSink.h"
#include "media/AudioSinkOpener.h"
#include "media/Decoder.h"
#include "media/MediaError.h"
#include "media/ProbedStreamReader.h"

extern "C" {
#include <libavutil/rational.h>
}

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class PreviewTransport;
struct AVFormatContext;
struct AVFrame;
struct SwrContext;

// Interleaved signed 16-bit PCM with the two channels' levels in hundredths of dBFS.
struct PreviewAudioBuffer {
    const int16_t* samples = nullptr;
    int frameCount = 0;
    int channels = 0;
    int sampleRate = 0;
    int levels[2] = {-10000, -10000};
};

// What the person sets for the sound, kept while files come and go.
struct PreviewSoundControls {
    // Runs on the sound's thread, under tapMutex, as each buffer plays.
    using Handler = std::function<void(const PreviewAudioBuffer&)>;

    std::mutex tapMutex;
    Handler tap;
    std::atomic<int> volume{0};
    std::atomic<int> balance{0};
    std::atomic<bool> mute{false};
};

// The preview's sound: read from the file by a reader of its own, so no picture ever holds
// it back, whatever order the file keeps its streams in; decoded, made stereo 16-bit and
// written to the sink ahead of the clock as one continuous stream. Volume, balance and mute
// act in the sink, as it plays, and the meter's tap gets each buffer when the clock reaches
// it: what is heard, not what is written. Each read places its first sound exactly at the
// time it starts from; after that each buffer follows the one before, and only a real jump
// in the stamps (a gap or an overlap in the file) moves the sound: silence fills a gap, and
// an overlap is cut.
class PreviewSoundPath {
public:
    PreviewSoundPath(PreviewTransport& transport, std::shared_ptr<PreviewSoundControls> controls);
    ~PreviewSoundPath();
    PreviewSoundPath(const PreviewSoundPath&) = delete;
    PreviewSoundPath& operator=(const PreviewSoundPath&) = delete;

    // Opens the sound of the file `probed` has read, its time counted from `originSeconds`
    // after the file's start, and asks `sinks` for a sink for it, made and opened on a thread
    // of its own: the sound plays on the steady clock, silent, until it comes, and once it
    // has the clock follows it. NoStream when the file has no sound that decodes. A sink that
    // fails, or one that did not come, is asked for again at the next read; one that fails
    // while the sound plays is also asked for again by itself, until one comes (a stalled
    // server that answers again), and takes the sound up from the clock's time.
    MediaError open(const std::string& path, AVFormatContext& probed, double originSeconds,
                    const AudioSinkFactory& sinks);
    // A sink is on its way (until the sound's thread starts).
    bool sinkComing() const { return m_opening != nullptr; }
    // The id of the thread that opens the sink coming, 0 until it runs.
    std::function<pid_t()> sinkOpenerThread() const { return m_opening->threadIdSource(); }

    // Plays each read the transport starts; onReadEnd gets a read once all its sound is written.
    void start(std::function<void(int read)> onReadEnd);
    // After the transport's close.
    void join();
    // The tap is called no more, once a call under way has returned: the path may be let
    // go of without a join, and the tap's owner may go.
    void cutOffTap();
    // The controls' volume, balance and mute to the sink, under the transport's mutex.
    void applyGainsLocked();

private:
    struct SwrDeleter {
        void operator()(SwrContext* context) const;
    };
    // A buffer written, kept for the tap until the clock reaches the time it plays at.
    struct WrittenBuffer {
        double seconds = 0;
        int sampleRate = 0;
        int levels[2] = {0, 0};
        std::vector<int16_t> samples;
    };

    void loop();
    void playFrom(int read, double seconds);
    bool takeFrame(const AVFrame& frame, int read, double fromSeconds);
    bool convert(const AVFrame& frame);
    // Waits for the time of sound at seconds, of this rate: into the sink, while it holds
    // less than the lead; without one, the clock's time. toSink tells which.
    bool waitUntilDue(double seconds, int read, int sampleRate, bool& toSink);
    // The sink for sound at this rate; false plays it on the steady clock.
    bool sinkPlays(int sampleRate);
    // Follows the sink asked for once its opening is over, or notes that none came.
    void takeOpenedSink();
    // Lets the sink go and asks for a new one at this rate, if a device is there.
    void askForSink(int sampleRate);
    // After a failure, a sink is asked for again now and then while the sound plays.
    void askAgainIfDue(int sampleRate);
    void deliver(int frameCount, int sampleRate, double seconds, int read, bool toSink);
    // The time the buffer plays from; none when it is not played.
    std::optional<double> writeToSink(int frameCount, int sampleRate, double seconds, int read);
    // The clock has reached the oldest buffer the tap has yet to get.
    bool tapDue();
    // Gives the tap each buffer the clock has reached; never under the transport's mutex.
    void deliverDueTaps();
    // After the read's last sound: gives the tap the rest as the clock reaches it; false
    // once the read is replaced.
    bool deliverRemainingTaps(int read);

    PreviewTransport& m_transport;
    const std::shared_ptr<PreviewSoundControls> m_controls;
    bool m_tapCutOff = false; // under the controls' tapMutex
    std::thread m_thread;
    std::function<void(int)> m_onReadEnd;
    std::atomic<bool> m_interrupt{false};

    ProbedStreamReader m_reader;
    Decoder m_decoder;
    AVRational m_timeBase{1, 1};
    int64_t m_origin = 0; // in m_timeBase
    double m_originSeconds = 0; // after the file's start
    double m_nextSeconds = 0; // the time of the sound after the last buffer taken
    bool m_placed = false; // the read has written its first sound

    std::unique_ptr<SwrContext, SwrDeleter> m_resampler;
    int m_resamplerFormat = -1;
    int m_resamplerRate = 0;
    int m_resamplerChannels = 0;
    std::vector<int16_t> m_pcm;
    std::vector<int16_t> m_silence;
    std::deque<WrittenBuffer> m_untapped; // oldest first
    AudioSinkFactory m_sinks;
    std::unique_ptr<AudioSinkOpener> m_opening; // the sink asked for, until taken
    std::unique_ptr<AudioSink> m_sink; // set under the transport's mutex
    int m_sinkRate = 0; // the sink is open at this rate
    int m_soundRate = 0; // of the sound last taken
    bool m_sinkLost = false; // a sink failed, or none came, and none took its place yet
    bool m_askingAgain = false; // a sink failed while the sound played, and none came since
    std::chrono::steady_clock::time_point m_sinkAskedAt;
};
