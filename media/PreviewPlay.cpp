#include "media/PreviewPlay.h"

#include "media/Demuxer.h"
#include "media/SubtitleOverlay.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QPainter>

#include <cmath>

PreviewPlay::PreviewPlay(Settings settings, Owner owner)
    : m_settings(std::move(settings))
    , m_owner(std::move(owner))
    , m_clock(m_settings.now)
    , m_transport(m_clock)
    , m_overlay(m_settings.overlay)
{
    m_transport.setPositionNotice([this] { tellOwner(m_owner.positionMoved); });
}

PreviewPlay::~PreviewPlay()
{
    close();
    m_pictures.reset();
    m_soundPath.reset();
}

MediaError PreviewPlay::open(const std::string& path)
{
    // The file is probed once: the pictures take the probe's file, and the sound reads its
    // own by the probe's facts.
    Demuxer probe;
    if (const MediaError error = probe.open(path); error != MediaError::None)
        return error;
    auto pictures = std::make_unique<PreviewPicturePath>(
        m_transport, m_settings.pictureChain,
        [this](QImage& picture, double seconds, int read) { showPicture(picture, seconds, read); });
    const MediaError opened = pictures->open(probe, path);
    if (opened == MediaError::NoStream)
        pictures.reset();
    else if (opened != MediaError::None)
        return opened;
    AVFormatContext& probed = pictures ? pictures->format() : *probe.context();
    auto sound = std::make_unique<PreviewSoundPath>(m_transport, m_settings.sound);
    if (!m_settings.soundWanted
        || sound->open(path, probed, pictures ? pictures->originSeconds() : 0.0, m_settings.sinks) != MediaError::None)
        sound.reset();
    if (!pictures && !sound)
        return MediaError::NoStream;
    m_durationSeconds = probed.duration > 0 ? double(probed.duration) / AV_TIME_BASE : 0;
    m_pictures = std::move(pictures);
    m_soundPath = std::move(sound);
    if (m_soundPath && m_soundPath->sinkComing()) {
        const std::lock_guard lock(m_transport.mutex());
        m_clock.awaitSink(m_soundPath->sinkOpenerThread());
    }
    return MediaError::None;
}

void PreviewPlay::start()
{
    // Pictures not to render are not read, unless there is no sound to end the play.
    const bool readPictures = m_pictures && (m_settings.picturesWanted || !m_soundPath);
    m_paths = (readPictures ? 1 : 0) + (m_soundPath ? 1 : 0);
    if (readPictures) {
        m_pictures->start([this](int read) {
            // A read past the last picture shows none: the time goes on all the same.
            firstPictureCame(read);
            finishRead(read);
        });
    }
    if (m_soundPath)
        m_soundPath->start([this](int read) { finishRead(read); });
}

void PreviewPlay::run()
{
    {
        const std::lock_guard lock(m_transport.mutex());
        m_clock.start();
        m_transport.setRunningLocked(true);
        // The sound of a device that failed comes back from here, if a device is there again.
        if (m_clock.sinkLost())
            startReadLocked(m_clock.seconds());
    }
    m_transport.wakeAll();
}

void PreviewPlay::pause()
{
    {
        const std::lock_guard lock(m_transport.mutex());
        m_clock.pause();
        m_transport.setRunningLocked(false);
    }
    m_transport.wakeAll();
}

void PreviewPlay::seekTo(double seconds)
{
    {
        const std::lock_guard lock(m_transport.mutex());
        startReadLocked(seconds);
    }
    m_transport.wakeAll();
}

void PreviewPlay::setOverlay(std::shared_ptr<SubtitleOverlay> overlay)
{
    const std::lock_guard lock(m_transport.mutex());
    m_overlay = std::move(overlay);
}

void PreviewPlay::soundControlsChanged()
{
    if (!m_soundPath)
        return;
    const std::lock_guard lock(m_transport.mutex());
    m_soundPath->applyGainsLocked();
}

void PreviewPlay::tellOwner(std::function<void()> call)
{
    const std::lock_guard lock(m_ownerMutex);
    if (!m_closed)
        m_owner.post(std::move(call));
}

void PreviewPlay::close()
{
    {
        const std::lock_guard lock(m_transport.mutex());
        m_transport.quitLocked();
    }
    m_transport.wakeAll();
    if (m_soundPath)
        m_soundPath->cutOffTap();
    const std::lock_guard lock(m_ownerMutex);
    m_closed = true;
}

void PreviewPlay::startReadLocked(double seconds)
{
    m_transport.startReadLocked(seconds);
    // A person sees the time go on once the new place's picture is there, however busy the
    // machine: until then a short clip could play through without a picture.
    if (rendersPictures())
        m_clock.awaitFirstPicture();
}

void PreviewPlay::firstPictureCame(int read)
{
    bool timeGoesOn = false;
    {
        const std::lock_guard lock(m_transport.mutex());
        timeGoesOn = m_transport.isCurrentLocked(read) && m_clock.firstPictureCame();
    }
    if (timeGoesOn)
        m_transport.wakeAll();
}

void PreviewPlay::finishRead(int read)
{
    if (m_transport.lastToFinish(read, m_paths))
        finishAtTheEnd(read);
}

void PreviewPlay::finishAtTheEnd(int read)
{
    if (!m_transport.waitForClock(m_durationSeconds, read))
        return;
    {
        const std::lock_guard lock(m_transport.mutex());
        if (!m_transport.isCurrentLocked(read))
            return;
        m_clock.pause();
        m_clock.setSeconds(m_durationSeconds);
        m_transport.setRunningLocked(false);
    }
    tellOwner(m_owner.ended);
}

void PreviewPlay::showPicture(QImage& picture, double seconds, int read)
{
    if (!m_settings.picturesWanted)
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
            timeGoesOn = m_clock.firstPictureCame();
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
    tellOwner([this] {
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
            m_owner.showPicture(next);
    });
}
