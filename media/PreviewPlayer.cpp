#include "media/PreviewPlayer.h"

#include "media/PreviewPlay.h"
#include "platform/SideTasks.h"

#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

std::mutex g_livePlayersMutex;

// The players alive, for the exit.
std::vector<PreviewPlayer*>& LivePlayers()
{
    static std::vector<PreviewPlayer*> players;
    return players;
}

// exit() (Qt's, when the display is lost, or main's return) tears down the statics under a
// playing preview: its threads end first, and the side tasks that let go of its files. One
// stuck on a disk that stalls would find what it uses gone if it came back, so the drain ends
// the process with its status, before any static goes.
void ClosePlayersAtExit(int status, void*)
{
    std::vector<PreviewPlayer*> players;
    {
        const std::lock_guard lock(g_livePlayersMutex);
        players = LivePlayers();
    }
    for (PreviewPlayer* player : players) {
        if (player->thread() == QThread::currentThread())
            player->closeSource();
    }
    SideTasks::DrainOrEnd(status);
}

// Runs the work as a side task, which the exit waits for: an open reads the file, and letting
// go of a closed file joins its threads and frees its decoders, each of which takes a while on
// a large file, a slow machine or a stalled disk.
void RunAside(std::function<void()> work)
{
    // Registered at the first work aside, so no static it may use goes before the exit has
    // waited for it; and again once a file is open, so the players close before the sound
    // library ends (takeOpenedFile).
    [[maybe_unused]] static const int registered = on_exit(ClosePlayersAtExit, nullptr);
    SideTasks::Start([work = std::move(work)](std::stop_token) { work(); });
}

} // namespace

PreviewPlayer::PreviewPlayer(PlaybackClock::TimeSource now, QObject* parent)
    : QObject(parent)
    , m_now(std::move(now))
{
    const std::lock_guard lock(g_livePlayersMutex);
    LivePlayers().push_back(this);
}

PreviewPlayer::~PreviewPlayer()
{
    {
        const std::lock_guard lock(g_livePlayersMutex);
        std::vector<PreviewPlayer*>& players = LivePlayers();
        players.erase(std::remove(players.begin(), players.end(), this), players.end());
    }
    closeSource();
}

void PreviewPlayer::openSourceFile(const std::string& path)
{
    makePlay(path);
    m_opening = true;
    RunAside([this, play = m_play, path] {
        const MediaError error = play->open(path);
        // Closed meanwhile, the play tells no one, and goes with this thread's hold on it.
        play->tellOwner([this, error] { emit opened(int(takeOpenedFile(error))); });
    });
}

void PreviewPlayer::makePlay(const std::string& path)
{
    closeSource();
    PreviewPlay::Settings settings{m_now,
                                   m_pictureChain,
                                   m_overlay,
                                   m_sound,
                                   m_sinks,
                                   (m_streamsToRender & AudioStream) != 0,
                                   (m_streamsToRender & VideoStream) != 0};
    PreviewPlay::Owner owner;
    owner.post = [this](std::function<void()> call) { post(std::move(call)); };
    owner.showPicture = [this](const QImage& picture) { emit frameReady(picture); };
    owner.positionMoved = [this] { emit notify(PositionChanged, m_state); };
    owner.ended = [this] {
        m_state = Stopped;
        emit notify(StateChanged, Stopped);
    };
    m_play = std::make_shared<PreviewPlay>(std::move(settings), std::move(owner));
    m_path = path;
    m_state = Stopped;
    m_askedSeconds = 0;
    m_askedPartOfDuration.reset();
}

MediaError PreviewPlayer::takeOpenedFile(MediaError error)
{
    m_opening = false;
    if (error != MediaError::None) {
        closeSource();
        return error;
    }
    // Registered once a file is open, so the exit closes the source before what it uses goes;
    // on_exit, as the exit that cannot wait for a stuck thread ends with the status given.
    [[maybe_unused]] static const int registered = on_exit(ClosePlayersAtExit, nullptr);
    m_renderedStreams = (m_play->rendersSound() ? AudioStream : 0) | (m_play->rendersPictures() ? VideoStream : 0);
    m_durationSeconds = m_play->durationSeconds();
    m_play->start();
    m_play->seekTo(m_askedPartOfDuration ? m_durationSeconds * *m_askedPartOfDuration
                                         : std::clamp(m_askedSeconds, 0.0, std::max(m_durationSeconds, 0.0)));
    if (m_state == Running)
        m_play->run();
    return MediaError::None;
}

void PreviewPlayer::closeSource()
{
    if (m_play) {
        m_play->close();
        RunAside([play = std::move(m_play)]() mutable { play.reset(); });
    }
    m_opening = false;
    m_path.clear();
    m_renderedStreams = 0;
    m_durationSeconds = 0;
    m_state = NoSource;
    ++m_generation;
}

bool PreviewPlayer::run()
{
    if (m_state == NoSource)
        return false;
    if (m_state == Running)
        return true;
    if (!m_opening)
        m_play->run();
    m_state = Running;
    emit notify(StateChanged, Running);
    return true;
}

void PreviewPlayer::pause()
{
    if (m_state == NoSource || m_state == Paused)
        return;
    if (!m_opening)
        m_play->pause();
    m_state = Paused;
    emit notify(StateChanged, Paused);
}

void PreviewPlayer::stop()
{
    if (m_state == NoSource || m_state == Stopped)
        return;
    if (!m_opening)
        m_play->pause();
    m_state = Stopped;
    setCurrentPosition(0);
    emit notify(StateChanged, Stopped);
}

double PreviewPlayer::currentPosition() const
{
    if (m_state == NoSource)
        return 0;
    if (m_opening)
        return m_askedPartOfDuration ? 0 : m_askedSeconds;
    const double seconds = m_play->seconds();
    return m_durationSeconds > 0 ? std::min(seconds, m_durationSeconds) : seconds;
}

void PreviewPlayer::setCurrentPosition(double seconds)
{
    if (m_state == NoSource)
        return;
    if (m_opening) {
        m_askedSeconds = std::max(seconds, 0.0);
        m_askedPartOfDuration.reset();
        return;
    }
    m_play->seekTo(std::clamp(seconds, 0.0, std::max(m_durationSeconds, 0.0)));
}

void PreviewPlayer::setTrackingPosition(int position)
{
    const double part = double(std::clamp(position, 0, kTrackingRange)) / kTrackingRange;
    if (m_opening && m_state != NoSource)
        m_askedPartOfDuration = part;
    else
        setCurrentPosition(m_durationSeconds * part);
}

void PreviewPlayer::setVolume(int volume)
{
    m_sound->volume = std::clamp(volume, -10000, 0);
    soundControlsChanged();
}

void PreviewPlayer::setBalance(int balance)
{
    m_sound->balance = std::clamp(balance, -10000, 10000);
    soundControlsChanged();
}

void PreviewPlayer::setMute(bool mute)
{
    m_sound->mute = mute;
    soundControlsChanged();
}

void PreviewPlayer::soundControlsChanged()
{
    // A play still opening takes the controls with its sink.
    if (m_play && !m_opening)
        m_play->soundControlsChanged();
}

void PreviewPlayer::setPictureChain(PictureChain chain)
{
    m_pictureChain = std::move(chain);
}

void PreviewPlayer::setSubtitleOverlay(std::shared_ptr<SubtitleOverlay> overlay)
{
    m_overlay = std::move(overlay);
    if (m_play)
        m_play->setOverlay(m_overlay);
}

void PreviewPlayer::setAudioTap(AudioHandler tap)
{
    const std::lock_guard lock(m_sound->tapMutex);
    m_sound->tap = std::move(tap);
}

void PreviewPlayer::post(std::function<void()> call)
{
    // Queued to the player's own thread, and dropped once the source it came from is closed.
    QMetaObject::invokeMethod(
        this,
        [this, generation = m_generation.load(), call = std::move(call)] {
            if (generation == m_generation)
                call();
        },
        Qt::QueuedConnection);
}
