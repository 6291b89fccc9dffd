#include "media/DeviceAudioSink.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kFeedPeriodMs = 10;

} // namespace

std::unique_ptr<AudioSink> DeviceAudioSink::Make()
{
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    if (output.isNull())
        return nullptr;
    return std::make_unique<DeviceAudioSink>(output);
}

DeviceAudioSink::DeviceAudioSink(const QAudioDevice& output)
    : m_output(output)
    , m_home(new QObject)
{
    m_thread.setObjectName(QStringLiteral("preview sound"));
    m_home->moveToThread(&m_thread);
    m_thread.start();
}

DeviceAudioSink::~DeviceAudioSink()
{
    runThere([this] { closeThere(); });
    m_thread.quit();
    m_thread.wait();
    delete m_home;
}

bool DeviceAudioSink::open(int sampleRate, int channels)
{
    bool opened = false;
    runThere([&] {
        closeThere();
        QAudioFormat format;
        format.setSampleRate(sampleRate);
        format.setChannelCount(channels);
        format.setSampleFormat(QAudioFormat::Int16);
        if (sampleRate <= 0 || channels <= 0 || !m_output.isFormatSupported(format))
            return;
        {
            const std::lock_guard lock(m_mutex);
            m_bytesPerFrame = 2 * channels;
            m_bytesPerSecond = sampleRate * m_bytesPerFrame;
            m_pending.clear();
            m_bytesWritten = 0;
            m_bytesPlayed = 0;
            m_playedUSecs = 0;
        }
        m_sink = new QAudioSink(m_output, format);
        m_bufferBytes = m_sink->bufferSize();
        restartThere();
        opened = m_device != nullptr;
        m_feed = new QTimer;
        m_feed->setInterval(kFeedPeriodMs);
        QObject::connect(m_feed, &QTimer::timeout, m_home, [this] { feedThere(); });
        m_feed->start();
    });
    if (!opened)
        runThere([this] { closeThere(); });
    return opened;
}

void DeviceAudioSink::write(const int16_t* samples, int frameCount)
{
    const std::lock_guard lock(m_mutex);
    if (m_bytesPerFrame > 0 && frameCount > 0)
        m_pending.append(reinterpret_cast<const char*>(samples), qsizetype(frameCount) * m_bytesPerFrame);
}

void DeviceAudioSink::reset()
{
    {
        const std::lock_guard lock(m_mutex);
        m_pending.clear();
        m_bytesWritten = 0;
        m_bytesPlayed = 0;
        m_playedUSecs = 0;
        // No feed until the device has dropped its old sound.
        ++m_resetsPending;
    }
    QMetaObject::invokeMethod(m_home, [this] {
        restartThere();
        const std::lock_guard lock(m_mutex);
        --m_resetsPending;
    });
}

void DeviceAudioSink::setPaused(bool paused)
{
    QMetaObject::invokeMethod(m_home, [this, paused] {
        m_paused = paused;
        if (!m_sink)
            return;
        if (paused)
            m_sink->suspend();
        else
            m_sink->resume();
    });
}

double DeviceAudioSink::playedSeconds() const
{
    const std::lock_guard lock(m_mutex);
    return m_bytesPerSecond > 0 ? double(m_bytesPlayed) / m_bytesPerSecond : 0;
}

double DeviceAudioSink::queuedSeconds() const
{
    const std::lock_guard lock(m_mutex);
    return m_bytesPerSecond > 0 ? double(m_bytesWritten - m_bytesPlayed + m_pending.size()) / m_bytesPerSecond : 0;
}

void DeviceAudioSink::runThere(const std::function<void()>& work)
{
    QMetaObject::invokeMethod(m_home, work, Qt::BlockingQueuedConnection);
}

void DeviceAudioSink::closeThere()
{
    delete m_feed;
    m_feed = nullptr;
    if (m_sink)
        m_sink->stop();
    delete m_sink;
    m_sink = nullptr;
    m_device = nullptr;
    const std::lock_guard lock(m_mutex);
    m_bytesPerFrame = 0;
    m_bytesPerSecond = 0;
    m_pending.clear();
}

void DeviceAudioSink::restartThere()
{
    if (!m_sink)
        return;
    m_sink->stop();
    // Each start asks for the size the last one was given, and a device may give less than
    // it is asked for: restarted each seek, the buffer shrank to a millisecond and the sound
    // came in crumbs. Ask as at the open.
    m_sink->setBufferSize(m_bufferBytes);
    m_device = m_sink->start();
    if (m_paused)
        m_sink->suspend();
    const std::lock_guard lock(m_mutex);
    m_processedUSecs = m_sink->processedUSecs();
}

void DeviceAudioSink::feedThere()
{
    if (!m_sink || !m_device)
        return;
    const std::lock_guard lock(m_mutex);
    if (m_resetsPending > 0 || m_bytesPerFrame == 0)
        return;
    // A count that fell has started again from 0 since the last look.
    const long long processed = m_sink->processedUSecs();
    m_playedUSecs += processed >= m_processedUSecs ? processed - m_processedUSecs : processed;
    m_processedUSecs = processed;
    // The device's time, never ahead of what it was given (some devices count what they took).
    m_playedUSecs = std::min(m_playedUSecs, m_bytesWritten * 1000000 / m_bytesPerSecond);
    const long long played = m_playedUSecs * m_bytesPerSecond / 1000000;
    m_bytesPlayed = played / m_bytesPerFrame * m_bytesPerFrame;
    if (m_paused)
        return;
    const long long room
        = std::min<long long>(m_sink->bytesFree(), m_pending.size()) / m_bytesPerFrame * m_bytesPerFrame;
    if (room <= 0)
        return;
    const qint64 written = m_device->write(m_pending.constData(), room);
    if (written <= 0)
        return;
    m_pending.remove(0, written);
    m_bytesWritten += written;
}
