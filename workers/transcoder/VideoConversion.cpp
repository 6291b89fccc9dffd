#include "workers/transcoder/VideoConversion.h"

#include "workers/transcoder/TitleFilters.h"
#include "common/FailureLine.h"
#include "media/MediaError.h"
#include "media/StageClock.h"
#include "workers/transcoder/encoding/TargetWriter.h"

#include <chrono>
#include <thread>

namespace {

// A stop must end the worker within a second; the block is looked at this often.
constexpr auto kReportInterval = std::chrono::milliseconds(100);

} // namespace

void VideoConversion::halt(const std::string& failure)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_failure.empty())
            m_failure = failure;
    }
    m_stop = true;
    m_decoded.cancel();
    m_filteredVideo.cancel();
    m_filteredAudio.cancel();
}

void VideoConversion::guarded(const std::function<void()>& stage)
{
    try {
        stage();
    } catch (...) {
        halt(HandledExceptionText());
    }
}

void VideoConversion::readStage(SourceReader& reader)
{
    guarded([&] {
        const MediaError error = reader.process([this](StageItem item) { return m_decoded.push(std::move(item)); }, m_stop);
        if (error != MediaError::None)
            halt(MediaErrorText(error));
        m_decoded.close();
    });
}

void VideoConversion::filterStage(TitleFilters& filters)
{
    guarded([&] {
        const TitleFilters::Push push = [this](StageItem item) {
            const StageClock::Scope waiting(Stage::Idle);
            return (item.stream == StageItem::Stream::Video ? m_filteredVideo : m_filteredAudio).push(std::move(item));
        };
        StageItem item;
        while (m_decoded.pop(item)) {
            const StageClock::Scope filtering(Stage::Filter);
            if (const MediaError error = filters.process(item, push); error != MediaError::None) {
                halt(MediaErrorText(error));
                return;
            }
        }
        m_filteredVideo.close();
        m_filteredAudio.close();
    });
}

void VideoConversion::encodeVideoStage(TargetWriter& writer)
{
    guarded([&] {
        bool anyPicture = false;
        StageItem item;
        while (m_filteredVideo.pop(item)) {
            if (!item.frame)
                continue;
            const StageClock::Scope encoding(Stage::Encode);
            const double endSeconds = (item.frame->pts + 1) * av_q2d(item.timeBase);
            if (const MediaError error = writer.writeVideo(*item.frame, item.timeBase); error != MediaError::None) {
                halt(MediaErrorText(error));
                return;
            }
            m_outputSeconds = endSeconds;
            anyPicture = true;
        }
        if (m_stop)
            return;
        // Nothing of the source reached the encoder: a window past its end, or a picture
        // no frame of which could be decoded.
        const StageClock::Scope encoding(Stage::Encode);
        const MediaError error = anyPicture ? writer.finishVideo() : MediaError::NoStream;
        if (error != MediaError::None)
            halt(MediaErrorText(error));
    });
    encoderEnded(writer);
}

void VideoConversion::encodeAudioStage(TargetWriter& writer)
{
    guarded([&] {
        StageItem item;
        while (m_filteredAudio.pop(item)) {
            if (!item.frame)
                continue;
            const StageClock::Scope encoding(Stage::Sound);
            if (const MediaError error = writer.writeAudio(*item.frame, item.timeBase); error != MediaError::None) {
                halt(MediaErrorText(error));
                return;
            }
        }
        if (m_stop)
            return;
        const StageClock::Scope encoding(Stage::Sound);
        if (const MediaError error = writer.finishAudio(); error != MediaError::None)
            halt(MediaErrorText(error));
    });
    encoderEnded(writer);
}

void VideoConversion::encoderEnded(TargetWriter& writer)
{
    {
        std::lock_guard lock(m_mutex);
        if (--m_encodersRunning > 0)
            return;
    }
    guarded([&] {
        if (m_stop)
            return;
        if (const MediaError error = writer.complete(); error != MediaError::None)
            halt(MediaErrorText(error));
    });
    std::lock_guard lock(m_mutex);
    m_ended = true;
    m_endChanged.notify_all();
}

bool VideoConversion::waitForTheEnd(const ProgressReport& keepGoing, double expectedSeconds)
{
    std::unique_lock lock(m_mutex);
    while (!m_endChanged.wait_for(lock, kReportInterval, [this] { return m_ended; })) {
        lock.unlock();
        const double percent = expectedSeconds > 0 ? m_outputSeconds / expectedSeconds * 100 : 0;
        const bool goOn = keepGoing(percent);
        lock.lock();
        if (!goOn)
            return false;
    }
    return true;
}

ConversionEnd VideoConversion::run(const TargetSettings& target, const VideoTitleOrders& orders,
                                   const ProgressReport& keepGoing)
{
    SourceReader reader;
    if (const MediaError error = reader.open(orders.sourcePath, orders.window, m_threads.decoder);
        error != MediaError::None) {
        m_failureReason = "the source " + orders.sourcePath + " cannot be read: " + MediaErrorText(error);
        return ConversionEnd::Failed;
    }
    const SourcePicture source = reader.picture();
    const OutputPicture picture = PlanOutputPicture(target, source);
    const int channels = reader.audioChannels() > 0 ? OutputChannels(target, reader.audioChannels()) : 0;
    TargetWriter writer;
    if (const MediaError error = writer.open(target, picture, channels, orders.outputPath); error != MediaError::None) {
        m_failureReason = "the output " + orders.outputPath + " cannot be made: " + MediaErrorText(error);
        return ConversionEnd::Failed;
    }

    SubtitleOverlay overlay;
    const bool withSubtitles = !orders.subtitles.empty();
    if (withSubtitles)
        overlay.open(orders.subtitles, orders.subtitleStyle, picture.width, picture.height);
    TitleFilters filters(target, source, picture, writer.hasAudio() ? &writer.audioEncoder() : nullptr,
                         orders.window.lengthSeconds, withSubtitles ? &overlay : nullptr, orders.window.startSeconds,
                         orders.flipSource, m_threads.scaler);
    const double expectedSeconds = orders.window.lengthSeconds.value_or(reader.durationSeconds() - orders.window.startSeconds);

    std::thread readThread([&] { readStage(reader); });
    std::thread filterThread([&] { filterStage(filters); });
    std::thread encodeVideoThread([&] { encodeVideoStage(writer); });
    std::thread encodeAudioThread([&] { encodeAudioStage(writer); });
    const bool wanted = waitForTheEnd(keepGoing, expectedSeconds);
    if (!wanted)
        halt({});
    readThread.join();
    filterThread.join();
    encodeVideoThread.join();
    encodeAudioThread.join();

    if (!wanted)
        return ConversionEnd::Stopped;
    if (!m_failure.empty()) {
        writer.close();
        m_failureReason = "the conversion of " + orders.sourcePath + " failed: " + m_failure;
        return ConversionEnd::Failed;
    }
    return ConversionEnd::Done;
}
