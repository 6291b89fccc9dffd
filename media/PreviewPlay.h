#pragma once

#include "media/AudioSink.h"
#include "media/MediaError.h"
#include "media/PlaybackClock.h"
#include "media/PreviewPicturePath.h"
#include "media/PreviewSoundPath.h"
#include "media/PreviewTransport.h"

#include <QImage>

#include <functional>
#include <memory>
#include <mutex>
#include <string>

class SubtitleOverlay;

// One file of the preview as it plays: its clock, what its threads share, its picture and
// sound paths, and the picture waiting for the player's thread. The player makes one for
// each file; it opens on any thread. Its close cuts it off from the player and the meter's
// tap at once, without waiting for its threads, so it can be let go of beside the player's
// thread, which then joins them.
class PreviewPlay {
public:
    // Queues a call to the player's thread that runs only while this play is the player's,
    // so it may use the play.
    using Post = std::function<void(std::function<void()>)>;

    // What the play is made with, kept from the player's settings at the time.
    struct Settings {
        PlaybackClock::TimeSource now;
        PreviewPicturePath::Chain pictureChain;
        std::shared_ptr<SubtitleOverlay> overlay;
        std::shared_ptr<PreviewSoundControls> sound;
        AudioSinkFactory sinks;
        bool soundWanted = true;
        bool picturesWanted = true;
    };

    // What the play tells its player, each on the player's thread.
    struct Owner {
        Post post;
        std::function<void(const QImage&)> showPicture;
        std::function<void()> positionMoved;
        std::function<void()> ended;
    };

    PreviewPlay(Settings settings, Owner owner);
    ~PreviewPlay();
    PreviewPlay(const PreviewPlay&) = delete;
    PreviewPlay& operator=(const PreviewPlay&) = delete;

    // Opens the file's pictures and sound, stopped at the start; NoStream when neither is
    // there to render.
    MediaError open(const std::string& path);
    bool rendersSound() const { return m_soundPath != nullptr; }
    bool rendersPictures() const { return m_pictures && m_settings.picturesWanted; }
    double durationSeconds() const { return m_durationSeconds; }

    // The player's side, on its thread, once the file is open.
    void start();
    void run();
    void pause();
    void seekTo(double seconds);
    double seconds() const { return m_clock.seconds(); }
    void setOverlay(std::shared_ptr<SubtitleOverlay> overlay);
    // The sound controls' volume, balance or mute changed: the sink plays by them at once,
    // what it holds too.
    void soundControlsChanged();
    // Calls the player's thread through the owner's post, until the close.
    void tellOwner(std::function<void()> call);
    // Ends the threads' work and cuts them off from the player and the tap at once; they
    // end by themselves, and the play's destruction joins them.
    void close();

private:
    // A new read from seconds, the transport's mutex held.
    void startReadLocked(double seconds);
    // The read's first picture is shown, or its pictures ended without one: the clock goes on.
    void firstPictureCame(int read);
    // A path is done with the read; the last one waits for the end of the file.
    void finishRead(int read);
    void finishAtTheEnd(int read);
    void showPicture(QImage& picture, double seconds, int read);

    const Settings m_settings;
    const Owner m_owner;
    std::mutex m_ownerMutex;
    bool m_closed = false; // under m_ownerMutex
    PlaybackClock m_clock;
    PreviewTransport m_transport;
    std::shared_ptr<SubtitleOverlay> m_overlay; // under the transport's mutex
    double m_durationSeconds = 0;
    int m_paths = 0; // started
    // The picture the player's thread shows next: one at a time goes there, the latest.
    QImage m_nextPicture;
    int m_nextPictureRead = 0;
    bool m_picturePosted = false;
    // Last: their threads use what is above, and the destruction joins them first.
    std::unique_ptr<PreviewPicturePath> m_pictures;
    std::unique_ptr<PreviewSoundPath> m_soundPath;
};
