#pragma once

#include "media/AudioSink.h"
#include "media/MediaError.h"
#include "media/PlaybackClock.h"
#include "media/PreviewPicturePath.h"
#include "media/PreviewSoundPath.h"

#include <QImage>
#include <QObject>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class PreviewPlay;
class SubtitleOverlay;

// The preview's play object: a file's pictures and its sound, each read and played by a
// path of its own, paced by one clock. The sound leads: the clock is the time the sink has
// played, and it starts, at the start and after each seek, once the sound is in the sink.
// The pictures follow it, and those that fall behind give way, so a slow picture never
// holds the sound back. It never starts by itself and never repeats; the end of the file
// stops it. Seeks go through VideoFrameSource, so the preview and every grab agree on which
// picture a time shows, while paused too. A file without pictures plays its sound alone.
// Each file plays in a PreviewPlay of its own, opened and let go of beside the player's thread.
class PreviewPlayer : public QObject {
    Q_OBJECT
public:
    enum State { NoSource = 0, Stopped = 1, Paused = 2, Running = 3 };
    enum Notification { StateChanged = 0, PositionChanged = 1 };
    enum StreamBit { AudioStream = 1, VideoStream = 2 };
    static constexpr int kAllStreams = 31;
    static constexpr int kTrackingRange = 10000;

    // Interleaved signed 16-bit PCM with the two channels' levels in hundredths of dBFS.
    using AudioBuffer = PreviewAudioBuffer;
    // Runs on the player's sound thread.
    using AudioHandler = PreviewSoundControls::Handler;

    // The decoded pictures' shape, and the time the read starts at after a seek.
    using PictureShape = PreviewPicturePath::Shape;
    // The picture chain in FFmpeg's filter language for frames of that shape ("": none).
    using PictureChain = PreviewPicturePath::Chain;

    // The clock's time source: the steady clock; a test drives its own.
    explicit PreviewPlayer(PlaybackClock::TimeSource now = &std::chrono::steady_clock::now, QObject* parent = nullptr);
    ~PreviewPlayer() override;

    // Takes the file at once, stopped at its start, and opens it on a thread of its own:
    // opened() tells how it went, NoSource again on failure (NoStream: neither pictures nor
    // sound to render). Until then the player has no duration and renders no stream, and keeps
    // the Play, pause, stop and seek asked meanwhile.
    void openSourceFile(const std::string& path);
    // openSourceFile's open is on its way.
    bool isOpening() const { return m_opening; }
    const std::string& sourceFile() const { return m_path; }
    // Returns at once: the file's threads end and are joined beside the caller's thread, and
    // from here on neither they nor the open on its way reach the player or the tap.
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
    int volume() const { return m_sound->volume.load(); }
    void setBalance(int balance);
    int balance() const { return m_sound->balance.load(); }
    void setMute(bool mute);
    bool mute() const { return m_sound->mute.load(); }

    // Applies from the next open.
    void setPictureChain(PictureChain chain);
    // Subtitles drawn over each picture at its time; null for none.
    void setSubtitleOverlay(std::shared_ptr<SubtitleOverlay> overlay);

    // Gets each buffer before volume, balance and mute, as it plays: the meter's tap.
    void setAudioTap(AudioHandler tap);
    // Where the sound plays from the next open on, after volume, balance and mute. With none,
    // or one that cannot open, the player plays on silent, on the steady clock.
    void setAudioSinks(AudioSinkFactory sinks) { m_sinks = std::move(sinks); }

signals:
    void notify(int code, int state);
    void frameReady(const QImage& frame);
    // The end of openSourceFile's open: a MediaError.
    void opened(int error);

private:
    // A play of the next file with the settings of now; the player's source from here on.
    void makePlay(const std::string& path);
    // The play's file is open, or failed: it plays from the place and in the state asked.
    MediaError takeOpenedFile(MediaError error);
    // Runs on the player's thread, unless the source is closed by then.
    void post(std::function<void()> call);
    // Volume, balance or mute changed: the play's sink follows at once.
    void soundControlsChanged();

    const PlaybackClock::TimeSource m_now;
    const std::shared_ptr<PreviewSoundControls> m_sound = std::make_shared<PreviewSoundControls>();
    std::string m_path;
    PictureChain m_pictureChain;
    std::shared_ptr<SubtitleOverlay> m_overlay;
    double m_durationSeconds = 0;
    int m_renderedStreams = 0;
    int m_streamsToRender = kAllStreams;
    std::atomic<State> m_state{NoSource};
    AudioSinkFactory m_sinks;
    // The open file's; shared with the open on its way and the teardown.
    std::shared_ptr<PreviewPlay> m_play;
    bool m_opening = false;
    // The place asked while the file opens: seconds, or a part of the duration.
    double m_askedSeconds = 0;
    std::optional<double> m_askedPartOfDuration;
    std::atomic<int> m_generation{0}; // of the open source
};
