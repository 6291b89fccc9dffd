#include "media/DeviceAudioSink.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int kFeedPeriodMs = 10;
// A thread that has not answered in this long never will: it waits in the sound library for a
// device that is gone.
constexpr auto kLongestAnswer = 3s;
// A device that holds sound and plays none of it for this long has stopped for good; one that
// starts, or restarts at a seek, stands a second or so before it plays.
constexpr auto kLongestStall = 4s;
// What a device must hold before a count that stands is a stall: less may be its last frames.
constexpr long long kFedUSecs = 50000;

bool IsDeviceError(QAudio::Error error)
{
    return error == QAudio::OpenError || error == QAudio::IOError || error == QAudio::FatalError;
}

struct Completion {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
};

} // namespace

// Everything the sound thread touches: it outlives the sink when the thread never ends.
class DeviceSoundStream {
public:
    explicit DeviceSoundStream(const QAudioDevice& output);
    ~DeviceSoundStream() { delete m_home; }

    // Runs work on the thread and waits for it, kLongestAnswer at most: false when it has not
    // run by then, and the device counts as failed.
    bool runThere(const std::function<void()>& work);
    void post(std::function<void()> work);
    // Closes the device and ends the thread; true once the thread has ended, within kLongestAnswer.
    bool end();

    void openThere(int sampleRate, int channels);
    void closeThere();
    void restartThere();
    void pauseThere(bool paused);
    void feedThere();
    // False, failing the device, when its stream is dead: no call may reach it then.
    bool aliveThere();
    void failThere();

    const QAudioDevice m_output;
    QThread m_thread;
    QObject* m_home; // lives on m_thread
    std::atomic<bool> m_failed{false};
    std::atomic<bool> m_ended{false};

    // On the thread.
    QAudioSink* m_sink = nullptr;
    QIODevice* m_device = nullptr;
    QTimer* m_feed = nullptr;
    bool m_paused = true;
    qsizetype m_bufferBytes = 0; // the device's buffer size asked for at each start
    std::chrono::steady_clock::time_point m_lastRiseAt; // of the played count, or not fed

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

namespace {

std::mutex g_liveMutex;

// The streams whose thread runs, for the exit.
std::vector<DeviceSoundStream*>& LiveStreams()
{
    static std::vector<DeviceSoundStream*> streams;
    return streams;
}

// The thread the sound library first opened a stream on, where it follows its server: it
// notices the server's loss and connects again there, so it lives as long as the process.
QThread* g_libraryThread = nullptr;
QObject* g_libraryHome = nullptr; // lives on g_libraryThread

void EndStreamsAtExit()
{
    std::vector<DeviceSoundStream*> streams;
    {
        const std::lock_guard lock(g_liveMutex);
        streams = LiveStreams();
    }
    for (DeviceSoundStream* stream : streams)
        stream->end();
    if (g_libraryThread) {
        g_libraryThread->quit();
        g_libraryThread->wait(QDeadlineTimer(kLongestAnswer));
    }
}

// Opens and closes a stream on a thread of the sound library's own, once: the library sets
// itself up on the thread of the first stream, and the sinks' threads end.
void StartSoundLibrary(const QAudioDevice& output)
{
    static std::once_flag started;
    std::call_once(started, [&output] {
        g_libraryThread = new QThread;
        g_libraryThread->setObjectName(QStringLiteral("sound library"));
        g_libraryHome = new QObject;
        g_libraryHome->moveToThread(g_libraryThread);
        g_libraryThread->start();
        const auto completion = std::make_shared<Completion>();
        QMetaObject::invokeMethod(g_libraryHome, [output, completion] {
            QAudioFormat format;
            format.setSampleRate(44100);
            format.setChannelCount(2);
            format.setSampleFormat(QAudioFormat::Int16);
            {
                QAudioSink first(output, format);
                first.start();
            }
            const std::lock_guard lock(completion->mutex);
            completion->finished = true;
            completion->done.notify_all();
        });
        std::unique_lock lock(completion->mutex);
        completion->done.wait_for(lock, kLongestAnswer, [&] { return completion->finished; });
        // Registered once the library is up, so the exit ends the threads before it goes.
        LiveStreams();
        std::atexit(EndStreamsAtExit);
    });
}

} // namespace

std::unique_ptr<AudioSink> DeviceAudioSink::Make()
{
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    if (output.isNull())
        return nullptr;
    StartSoundLibrary(output);
    return std::make_unique<DeviceAudioSink>(output);
}

DeviceAudioSink::DeviceAudioSink(const QAudioDevice& output)
    : m_stream(new DeviceSoundStream(output))
{
}

DeviceAudioSink::~DeviceAudioSink()
{
    if (m_stream->end())
        delete m_stream;
}

DeviceSoundStream::DeviceSoundStream(const QAudioDevice& output)
    : m_output(output)
    , m_home(new QObject)
{
    m_thread.setObjectName(QStringLiteral("preview sound"));
    m_home->moveToThread(&m_thread);
    m_thread.start();
    const std::lock_guard lock(g_liveMutex);
    LiveStreams().push_back(this);
}

bool DeviceSoundStream::runThere(const std::function<void()>& work)
{
    if (m_ended)
        return false;
    const auto completion = std::make_shared<Completion>();
    QMetaObject::invokeMethod(m_home, [work, completion] {
        work();
        const std::lock_guard lock(completion->mutex);
        completion->finished = true;
        completion->done.notify_all();
    });
    std::unique_lock lock(completion->mutex);
    if (completion->done.wait_for(lock, kLongestAnswer, [&] { return completion->finished; }))
        return true;
    m_failed = true;
    return false;
}

void DeviceSoundStream::post(std::function<void()> work)
{
    if (!m_ended)
        QMetaObject::invokeMethod(m_home, std::move(work));
}

bool DeviceSoundStream::end()
{
    if (!m_ended.exchange(true)) {
        {
            const std::lock_guard lock(g_liveMutex);
            std::vector<DeviceSoundStream*>& streams = LiveStreams();
            streams.erase(std::remove(streams.begin(), streams.end(), this), streams.end());
        }
        QMetaObject::invokeMethod(m_home, [this] {
            closeThere();
            m_thread.quit();
        });
    }
    return m_thread.wait(QDeadlineTimer(kLongestAnswer));
}

bool DeviceAudioSink::open(int sampleRate, int channels)
{
    DeviceSoundStream& stream = *m_stream;
    if (stream.m_failed)
        return false;
    bool opened = false;
    if (stream.runThere([&stream, sampleRate, channels] { stream.openThere(sampleRate, channels); }))
        opened = stream.m_device != nullptr && !stream.m_failed;
    if (!opened)
        stream.post([&stream] { stream.closeThere(); });
    return opened;
}

void DeviceSoundStream::openThere(int sampleRate, int channels)
{
    closeThere();
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(channels);
    format.setSampleFormat(QAudioFormat::Int16);
    if (m_failed || sampleRate <= 0 || channels <= 0 || !m_output.isFormatSupported(format))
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
    if (!m_device)
        return;
    m_feed = new QTimer;
    m_feed->setInterval(kFeedPeriodMs);
    QObject::connect(m_feed, &QTimer::timeout, m_home, [this] { feedThere(); });
    m_feed->start();
}

void DeviceAudioSink::write(const int16_t* samples, int frameCount)
{
    DeviceSoundStream& stream = *m_stream;
    const std::lock_guard lock(stream.m_mutex);
    if (stream.m_bytesPerFrame > 0 && frameCount > 0 && !stream.m_failed)
        stream.m_pending.append(reinterpret_cast<const char*>(samples), qsizetype(frameCount) * stream.m_bytesPerFrame);
}

void DeviceAudioSink::reset()
{
    DeviceSoundStream& stream = *m_stream;
    {
        const std::lock_guard lock(stream.m_mutex);
        stream.m_pending.clear();
        stream.m_bytesWritten = 0;
        stream.m_bytesPlayed = 0;
        stream.m_playedUSecs = 0;
        // No feed until the device has dropped its old sound.
        ++stream.m_resetsPending;
    }
    stream.post([&stream] {
        stream.restartThere();
        const std::lock_guard lock(stream.m_mutex);
        --stream.m_resetsPending;
    });
}

void DeviceAudioSink::setPaused(bool paused)
{
    DeviceSoundStream& stream = *m_stream;
    stream.post([&stream, paused] { stream.pauseThere(paused); });
}

double DeviceAudioSink::playedSeconds() const
{
    const std::lock_guard lock(m_stream->m_mutex);
    return m_stream->m_bytesPerSecond > 0 ? double(m_stream->m_bytesPlayed) / m_stream->m_bytesPerSecond : 0;
}

double DeviceAudioSink::queuedSeconds() const
{
    const DeviceSoundStream& stream = *m_stream;
    const std::lock_guard lock(stream.m_mutex);
    return stream.m_bytesPerSecond > 0
        ? double(stream.m_bytesWritten - stream.m_bytesPlayed + stream.m_pending.size()) / stream.m_bytesPerSecond
        : 0;
}

bool DeviceAudioSink::failed() const
{
    return m_stream->m_failed;
}

void DeviceSoundStream::closeThere()
{
    // Let go of first: freeing a sink runs the thread's events, and one may come here again.
    // Freed without a stop, which drains and waits on a stream that may be dead.
    std::unique_ptr<QTimer> feed(std::exchange(m_feed, nullptr));
    std::unique_ptr<QAudioSink> sink(std::exchange(m_sink, nullptr));
    m_device = nullptr;
    feed.reset();
    sink.reset();
    const std::lock_guard lock(m_mutex);
    m_bytesPerFrame = 0;
    m_bytesPerSecond = 0;
    m_pending.clear();
}

bool DeviceSoundStream::aliveThere()
{
    if (m_failed || !m_sink)
        return false;
    // A dead stream shows in the error, in no room at all, or in its device gone from the list:
    // the last is the only sign while it is suspended.
    if (IsDeviceError(m_sink->error()) || m_sink->bytesFree() < 0
        || !QMediaDevices::audioOutputs().contains(m_output)) {
        failThere();
        return false;
    }
    return true;
}

void DeviceSoundStream::failThere()
{
    m_failed = true;
    m_device = nullptr;
    if (m_feed)
        m_feed->stop();
}

void DeviceSoundStream::restartThere()
{
    if (!aliveThere())
        return;
    m_sink->stop();
    // Each start asks for the size the last one was given, and a device may give less than
    // it is asked for: restarted each seek, the buffer shrank to a millisecond and the sound
    // came in crumbs. Ask as at the open.
    m_sink->setBufferSize(m_bufferBytes);
    m_device = m_sink->start();
    if (!m_device) {
        failThere();
        return;
    }
    if (m_paused)
        m_sink->suspend();
    m_lastRiseAt = std::chrono::steady_clock::now();
    const std::lock_guard lock(m_mutex);
    m_processedUSecs = m_sink->processedUSecs();
}

void DeviceSoundStream::pauseThere(bool paused)
{
    m_paused = paused;
    if (!m_device || !aliveThere())
        return;
    if (paused)
        m_sink->suspend();
    else
        m_sink->resume();
    m_lastRiseAt = std::chrono::steady_clock::now();
}

void DeviceSoundStream::feedThere()
{
    if (!m_sink || !m_device || m_failed)
        return;
    const qsizetype free = m_paused ? 0 : m_sink->bytesFree();
    if (free < 0 || IsDeviceError(m_sink->error())) {
        failThere();
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    const std::lock_guard lock(m_mutex);
    if (m_resetsPending > 0 || m_bytesPerFrame == 0)
        return;
    // A count that fell has started again from 0 since the last look.
    const long long processed = m_sink->processedUSecs();
    if (processed != m_processedUSecs)
        m_lastRiseAt = now;
    m_playedUSecs += processed >= m_processedUSecs ? processed - m_processedUSecs : processed;
    m_processedUSecs = processed;
    // The device's time, never ahead of what it was given (some devices count what they took).
    const long long writtenUSecs = m_bytesWritten * 1000000 / m_bytesPerSecond;
    m_playedUSecs = std::min(m_playedUSecs, writtenUSecs);
    const long long played = m_playedUSecs * m_bytesPerSecond / 1000000;
    m_bytesPlayed = played / m_bytesPerFrame * m_bytesPerFrame;
    // A stream the server lost may look alive and never play again.
    if (m_paused || writtenUSecs - m_playedUSecs < kFedUSecs)
        m_lastRiseAt = now;
    else if (now - m_lastRiseAt > kLongestStall) {
        failThere();
        return;
    }
    if (m_paused)
        return;
    const long long room = std::min<long long>(free, m_pending.size()) / m_bytesPerFrame * m_bytesPerFrame;
    if (room <= 0)
        return;
    const qint64 written = m_device->write(m_pending.constData(), room);
    if (written <= 0)
        return;
    m_pending.remove(0, written);
    m_bytesWritten += written;
}
