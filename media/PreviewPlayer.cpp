#include "media/PreviewPlayer.h"

#include "media/PlaybackClock.h"
#include "media/SubtitleOverlay.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QPainter>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

std::mutex g_livePlayersMutex;
// What closed sources leave, still being let go.
std::mutex g_teardownsMutex;
std::condition_variable g_teardownsDone;
int g_teardowns = 0;

// The players alive, for the exit.
std::vector<PreviewPlayer*>& LivePlayers()
{
    static std::vector<PreviewPlayer*> players;
    return players;
}

// exit() (Qt's, when the display is lost) tears down the statics under a playing preview:
// its threads end first.
void ClosePlayersAtExit()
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
    std::unique_lock lock(g_teardownsMutex);
    g_teardownsDone.wait(lock, [] { return g_teardowns == 0; });
}

// Lets go of what a closed source leaves on a thread of its own: freeing a large file's
// decoders takes a while on a slow machine, and a sink still on its way waits on its server.
template <typename... Owned> void TearDownAside(Owned... owned)
{
    {
        const std::lock_guard lock(g_teardownsMutex);
        ++g_teardowns;
    }
    std::thread([... owned = std::move(owned)]() mutable {
        (owned.reset(), ...);
        const std::lock_guard lock(g_teardownsMutex);
        --g_teardowns;
        g_teardownsDone.notify_all();
    }).detach();
}

} // namespace

PreviewPlayer::PreviewPlayer(std::unique_ptr<PlaybackClock> clock, QObject* parent)
    : QObject(parent)
    , m_clock(std::move(clock))
    , m_transport(*m_clock)
{
    m_transport.setPositionNotice([this] { post([this] { emit notify(PositionChanged, m_state); }); });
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

MediaError PreviewPlayer::setSourceFile(const std::string& path)
{
    closeSource();
    auto pictures = std::make_unique<PreviewPicturePath>(
        m_transport, m_pictureChain,
        [this](QImage& picture, double seconds, int read) { showPicture(picture, seconds, read); });
    const MediaError opened = pictures->open(path);
    if (opened == MediaError::NoStream)
        pictures.reset();
    else if (opened != MediaError::None)
        return opened;
    auto sound = std::make_unique<PreviewSoundPath>(m_transport, m_sound);
    if (!(m_streamsToRender & AudioStream)
        || sound->open(path, pictures ? pictures->originSeconds() : 0.0, m_sinks) != MediaError::None)
        sound.reset();
    // Registered once the file is open, so the exit closes the source before what it uses goes.
    [[maybe_unused]] static const int registered = std::atexit(ClosePlayersAtExit);
    if (!pictures && !sound)
        return MediaError::NoStream;
    m_renderedStreams = (sound ? AudioStream : 0) | (pictures && (m_streamsToRender & VideoStream) ? VideoStream : 0);
    const AVFormatContext& format = pictures ? pictures->format() : sound->format();
    m_durationSeconds = format.duration > 0 ? double(format.duration) / AV_TIME_BASE : 0;
    m_path = path;
    m_pictures = std::move(pictures);
    m_soundPath = std::move(sound);
    {
        const std::lock_guard lock(m_transport.mutex());
        m_clock->followSink(nullptr);
        if (m_soundPath && m_soundPath->sinkComing())
            m_clock->awaitSink();
        m_picturePosted = false;
    }
    m_clock->pause();
    m_state = Stopped;
    startPaths();
    seekTo(0);
    return MediaError::None;
}

void PreviewPlayer::closeSource()
{
    stopPaths();
    m_path.clear();
    m_renderedStreams = 0;
    m_durationSeconds = 0;
    m_state = NoSource;
    ++m_generation;
}

void PreviewPlayer::startPaths()
{
    const auto finished = [this](int read) { finishRead(read); };
    // Pictures not to render are not read, unless there is no sound to end the play.
    const bool readPictures = m_pictures && ((m_renderedStreams & VideoStream) || !m_soundPath);
    m_paths = (readPictures ? 1 : 0) + (m_soundPath ? 1 : 0);
    if (readPictures) {
        m_pictures->start([this](int read) {
            // A read past the last picture shows none: the time goes on all the same.
            firstPictureCame(read);
            finishRead(read);
        });
    }
    if (m_soundPath)
        m_soundPath->start(finished);
}

void PreviewPlayer::stopPaths()
{
    if (!m_pictures && !m_soundPath)
        return;
    {
        const std::lock_guard lock(m_transport.mutex());
        m_transport.quitLocked();
    }
    m_transport.wakeAll();
    if (m_pictures)
        m_pictures->join();
    if (m_soundPath)
        m_soundPath->join();
    {
        const std::lock_guard lock(m_transport.mutex());
        m_clock->followSink(nullptr);
        m_transport.reopenLocked();
    }
    TearDownAside(std::move(m_pictures), std::move(m_soundPath));
}

bool PreviewPlayer::run()
{
    if (m_state == NoSource)
        return false;
    if (m_state == Running)
        return true;
    {
        const std::lock_guard lock(m_transport.mutex());
        m_clock->start();
        m_transport.setRunningLocked(true);
        // The sound of a device that failed comes back from here, if a device is there again.
        if (m_clock->sinkLost())
            startReadLocked(m_clock->seconds());
        m_state = Running;
    }
    m_transport.wakeAll();
    emit notify(StateChanged, Running);
    return true;
}

void PreviewPlayer::pause()
{
    if (m_state == NoSource || m_state == Paused)
        return;
    {
        const std::lock_guard lock(m_transport.mutex());
        m_clock->pause();
        m_transport.setRunningLocked(false);
        m_state = Paused;
    }
    m_transport.wakeAll();
    emit notify(StateChanged, Paused);
}

void PreviewPlayer::stop()
{
    if (m_state == NoSource || m_state == Stopped)
        return;
    {
        const std::lock_guard lock(m_transport.mutex());
        m_clock->pause();
        m_transport.setRunningLocked(false);
        m_state = Stopped;
    }
    seekTo(0);
    emit notify(StateChanged, Stopped);
}

double PreviewPlayer::currentPosition() const
{
    if (m_state == NoSource)
        return 0;
    const double seconds = m_clock->seconds();
    return m_durationSeconds > 0 ? std::min(seconds, m_durationSeconds) : seconds;
}

void PreviewPlayer::setCurrentPosition(double seconds)
{
    if (m_state == NoSource)
        return;
    seekTo(std::clamp(seconds, 0.0, std::max(m_durationSeconds, 0.0)));
}

void PreviewPlayer::setTrackingPosition(int position)
{
    setCurrentPosition(m_durationSeconds * std::clamp(position, 0, kTrackingRange) / kTrackingRange);
}

void PreviewPlayer::setVolume(int volume)
{
    m_sound.volume = std::clamp(volume, -10000, 0);
}

void PreviewPlayer::setBalance(int balance)
{
    m_sound.balance = std::clamp(balance, -10000, 10000);
}

void PreviewPlayer::setPictureChain(PictureChain chain)
{
    m_pictureChain = std::move(chain);
}

void PreviewPlayer::setSubtitleOverlay(std::shared_ptr<SubtitleOverlay> overlay)
{
    const std::lock_guard lock(m_transport.mutex());
    m_overlay = std::move(overlay);
}

void PreviewPlayer::setAudioTap(AudioHandler tap)
{
    const std::lock_guard lock(m_sound.tapMutex);
    m_sound.tap = std::move(tap);
}

void PreviewPlayer::seekTo(double seconds)
{
    {
        const std::lock_guard lock(m_transport.mutex());
        startReadLocked(seconds);
    }
    m_transport.wakeAll();
}

void PreviewPlayer::startReadLocked(double seconds)
{
    m_transport.startReadLocked(seconds);
    // A person sees the time go on once the new place's picture is there, however busy the
    // machine: until then a short clip could play through without a picture.
    if (m_renderedStreams & VideoStream)
        m_clock->awaitFirstPicture();
}

void PreviewPlayer::firstPictureCame(int read)
{
    bool timeGoesOn = false;
    {
        const std::lock_guard lock(m_transport.mutex());
        timeGoesOn = m_transport.isCurrentLocked(read) && m_clock->firstPictureCame();
    }
    if (timeGoesOn)
        m_transport.wakeAll();
}

void PreviewPlayer::finishRead(int read)
{
    if (m_transport.lastToFinish(read, m_paths))
        finishAtTheEnd(read);
}

void PreviewPlayer::finishAtTheEnd(int read)
{
    if (!m_transport.waitForClock(m_durationSeconds, read))
        return;
    {
        const std::lock_guard lock(m_transport.mutex());
        if (!m_transport.isCurrentLocked(read))
            return;
        m_clock->pause();
        m_clock->setSeconds(m_durationSeconds);
        m_transport.setRunningLocked(false);
        m_state = Stopped;
    }
    post([this] { emit notify(StateChanged, Stopped); });
}

void PreviewPlayer::showPicture(QImage& picture, double seconds, int read)
{
    if (!(m_renderedStreams & VideoStream))
        return;
    std::shared_ptr<SubtitleOverlay> overlay;
    {
        const std::lock_guard lock(m_transport.mutex());
        overlay = m_overlay;
    }
    if (overlay) {
        QPoint topLeft;
        const QImage& cues = overlay->imageAt(static_cast<int64_t>(std::llround(seconds * 1000)), topLeft);
        if (!cues.isNull()) {
            QPainter painter(&picture);
            painter.drawImage(topLeft, cues);
        }
    }
    // One picture at a time waits for the player's thread, the latest: a busy thread gets
    // the picture of the time it comes to, not each it missed. The one it replaces is let go
    // after the lock, which the sound shares: freeing a picture may take a while.
    QImage replaced = std::move(picture);
    bool timeGoesOn = false;
    bool posted = false;
    {
        const std::lock_guard lock(m_transport.mutex());
        if (m_transport.isCurrentLocked(read))
            timeGoesOn = m_clock->firstPictureCame();
        std::swap(m_nextPicture, replaced);
        m_nextPictureRead = read;
        posted = m_picturePosted;
        m_picturePosted = true;
    }
    // The sound waiting for this picture starts with it, not at its next look at the clock.
    if (timeGoesOn)
        m_transport.wakeAll();
    if (posted)
        return;
    post([this] {
        QImage next;
        {
            const std::lock_guard lock(m_transport.mutex());
            m_picturePosted = false;
            // A seek after this picture was taken leaves it unshown.
            if (!m_transport.isCurrentLocked(m_nextPictureRead))
                return;
            next = std::move(m_nextPicture);
        }
        if (!next.isNull())
            emit frameReady(next);
    });
}

void PreviewPlayer::post(std::function<void()> signal)
{
    // Queued to the player's own thread, and dropped once the source it came from is closed.
    QMetaObject::invokeMethod(
        this,
        [this, generation = m_generation.load(), signal = std::move(signal)] {
            if (generation == m_generation)
                signal();
        },
        Qt::QueuedConnection);
}
