/*
 * Converts one title with several threads: runners encode pieces of the picture into one packet
 * queue per piece, a join thread writes those queues to the output in order, and a sound thread
 * filters and encodes the sound into the same writer. The calling thread plans the pieces, starts
 * the others, then reports progress until they end. Positions and end marks are shared under
 * m_mutex, and a change to one that a thread waits on is announced through m_changed. A failure or
 * a stop goes through m_halt, which wakes whoever waits.
 */
#include "workers/transcoder/VideoConversion.h"

#include "common/EncodingRecord.h"
#include "encoding/SoundTrack.h"
#include "encoding/TargetWriter.h"
#include "media/MediaError.h"
#include "media/StageClock.h"
#include "workers/transcoder/TitleFilters.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <chrono>
#include <limits>
#include <thread>

namespace {

// A stop must end the worker within a second; the block is looked at this often.
constexpr auto kReportInterval = std::chrono::milliseconds(100);
// Neither the sound nor the joined picture runs further than this ahead of the other:
// the muxer holds what one stream brings until the other catches up, and the file
// interleaves them as closely.
constexpr double kLeadSeconds = 1;

} // namespace

void VideoConversion::pieceStage(const SegmentOrders& orders)
{
    for (;;) {
        std::size_t index;
        {
            std::unique_lock lock(m_mutex);
            // With 2 segments, piece 2 is not begun until piece 0 is joined. The piece queues have
            // no practical limit, so this wait is what bounds the packets held in memory.
            m_changed.wait(lock, [&] {
                return m_halt.halted() || m_nextPiece >= m_segments.size()
                    || m_nextPiece < m_piecesJoined + static_cast<std::size_t>(m_threads.segments);
            });
            if (m_halt.halted() || m_nextPiece >= m_segments.size())
                return;
            index = m_nextPiece++;
        }
        const SegmentPlace place{index == 0, index + 1 == m_segments.size()};
        SegmentPipeline(m_halt, m_framesEncoded).run(orders, m_segments[index], place, *m_pieces[index]);
    }
}

void VideoConversion::joinStage(TargetWriter& writer)
{
    m_halt.guarded([&] {
        const AVRational frameTime = av_inv_q(writer.videoSettings().frameRate);
        bool anyPicture = false;
        for (std::size_t index = 0; index < m_segments.size(); ++index) {
            // Packets are counted from the first frame of their piece: with firstFrame 250, a pts
            // of 3 becomes 253 in the output.
            const int64_t offset = m_segments[index].firstFrame;
            EncodedPacket packet;
            while (m_pieces[index]->pop(packet)) {
                if (packet->pts != AV_NOPTS_VALUE)
                    packet->pts += offset;
                if (packet->dts != AV_NOPTS_VALUE)
                    packet->dts += offset;
                // Read before the write: the muxer takes the packet and leaves it blank.
                const double endSeconds
                    = packet->dts != AV_NOPTS_VALUE ? (packet->dts + 1) * av_q2d(frameTime) : m_joinedSeconds;
                {
                    const StageClock::Scope waiting(Stage::Idle);
                    std::unique_lock lock(m_mutex);
                    m_changed.wait(lock, [&] {
                        return m_halt.halted() || m_soundEnded || m_joinedSeconds < m_soundSeconds + kLeadSeconds;
                    });
                }
                if (m_halt.halted())
                    return;
                if (const MediaError error = writer.writeVideoPacket(*packet, frameTime); error != MediaError::None) {
                    m_halt.halt(writer.failureText(error));
                    return;
                }
                anyPicture = true;
                std::lock_guard lock(m_mutex);
                // The mark only moves forward. It follows dts, which rises in the order of
                // writing, while pts may jump about when pictures are reordered; at 25 frames a
                // second a dts of 24 gives 1 s.
                m_joinedSeconds = std::max(m_joinedSeconds, endSeconds);
                m_changed.notify_all();
            }
            // The loop above also ends when a halt cancels the queue, and a piece cut off that way
            // must not count as joined.
            if (m_halt.halted())
                return;
            std::lock_guard lock(m_mutex);
            m_piecesJoined = index + 1;
            m_changed.notify_all();
        }
        // Nothing of the source reached the encoder: a window past its end, or a picture
        // no frame of which could be decoded.
        if (!anyPicture)
            m_halt.halt(MediaErrorText(MediaError::NoStream));
    });
    {
        // Set outside the guarded block, so that it is reached after an early return too: the
        // sound stops waiting for more picture on this mark.
        std::lock_guard lock(m_mutex);
        m_joinEnded = true;
        m_changed.notify_all();
    }
    stageEnded(writer);
}

void VideoConversion::soundStage(SourceReader& reader, TitleFilters& filters, TargetWriter& writer,
                                 const TargetSettings& target)
{
    m_halt.guarded([&] {
        const TitleFilters::Push encode = [&](StageItem item) {
            const double startSeconds = item.frame->pts * av_q2d(item.timeBase);
            if (!awaitPicture(startSeconds, startSeconds - kLeadSeconds))
                return false;
            const StageClock::Scope encoding(Stage::Sound);
            if (const MediaError error = writer.writeAudio(*item.frame, item.timeBase); error != MediaError::None) {
                m_halt.halt(writer.failureText(error));
                return false;
            }
            return true;
        };
        const SourceReader::Push filter = [&](StageItem item) {
            // Items of the other stream are passed over with true, since false would stop the
            // reader before the sound is read.
            if (item.stream != StageItem::Stream::Audio)
                return true;
            const StageClock::Scope filtering(Stage::Filter);
            if (const MediaError error = filters.process(item, encode); error != MediaError::None) {
                m_halt.halt(MediaErrorText(error));
                return false;
            }
            // TitleFilters reports no error when encode refuses, so the halt flag is what ends the
            // reading here.
            return !m_halt.halted();
        };
        if (writer.hasAudio()) {
            const MediaError error
                = reader.audioChannels() > 0 ? reader.process(filter, m_halt.flag()) : writeSilence(writer, target);
            if (error != MediaError::None)
                m_halt.halt(writer.failureText(error));
        }
        if (m_halt.halted())
            return;
        const StageClock::Scope encoding(Stage::Sound);
        if (const MediaError error = writer.finishAudio(); error != MediaError::None)
            m_halt.halt(writer.failureText(error));
    });
    {
        std::lock_guard lock(m_mutex);
        // From here on the picture is no longer held to the sound's lead, however early the sound
        // ended.
        m_soundEnded = true;
        m_changed.notify_all();
    }
    stageEnded(writer);
}

// Publishes how far the sound has come, then waits until the picture has reached pictureSeconds or
// has ended; false means a halt. The position has to be published before the wait, or the join
// could be waiting for the sound at the same time. As it stands the two cannot block each other:
// the join waits only when it is a full kLeadSeconds past soundSeconds, and by then the sound may
// go on, provided a frame of silence is no longer than that lead.
bool VideoConversion::awaitPicture(double soundSeconds, double pictureSeconds)
{
    const StageClock::Scope waiting(Stage::Idle);
    std::unique_lock lock(m_mutex);
    // The sound before this time is with the writer: the picture may go on to it.
    m_soundSeconds = soundSeconds;
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return m_halt.halted() || m_joinEnded || pictureSeconds <= m_joinedSeconds; });
    return !m_halt.halted();
}

MediaError VideoConversion::writeSilence(TargetWriter& writer, const TargetSettings& target)
{
    const Encoder& encoder = writer.audioEncoder();
    SoundTrack silence;
    // As long as the picture turns out to be: the track ends with the first frame past it.
    if (const MediaError error = silence.open({}, 0, std::numeric_limits<int64_t>::max(), target, encoder);
        error != MediaError::None)
        return error;
    const AVRational timeBase{1, encoder.context()->sample_rate};
    MediaError written = MediaError::None;
    silence.readUntil(std::numeric_limits<int64_t>::max(), [&](AVFrame& frame) {
        const double startSeconds = frame.pts * av_q2d(timeBase);
        // Silence follows the picture, so that it never runs past the picture's end.
        if (!awaitPicture(startSeconds, (frame.pts + frame.nb_samples) * av_q2d(timeBase)))
            return false;
        {
            std::lock_guard lock(m_mutex);
            // Until the join has ended, m_joinedSeconds may still grow and is no end to go by.
            // With a picture of 10 s, a frame of silence that starts at 9.99 s is written and one
            // that starts at 10 s ends the track.
            if (m_joinEnded && startSeconds >= m_joinedSeconds)
                return false;
        }
        const StageClock::Scope encoding(Stage::Sound);
        written = writer.writeAudio(frame, timeBase);
        return written == MediaError::None;
    });
    return written;
}

void VideoConversion::stageEnded(TargetWriter& writer)
{
    {
        std::lock_guard lock(m_mutex);
        // The join and the sound each come here once. Counting under the lock lets just one of
        // them reach 0, and that one completes the file after both have stopped writing.
        if (--m_stagesRunning > 0)
            return;
    }
    m_halt.guarded([&] {
        if (m_halt.halted())
            return;
        if (const MediaError error = writer.complete(); error != MediaError::None)
            m_halt.halt(writer.failureText(error));
    });
    std::lock_guard lock(m_mutex);
    // Set after a failure as well, because waitForTheEnd leaves its loop only on this mark or on a
    // stop.
    m_ended = true;
    m_changed.notify_all();
}

bool VideoConversion::waitForTheEnd(const ProgressReport& keepGoing, double expectedSeconds)
{
    std::unique_lock lock(m_mutex);
    while (!m_changed.wait_for(lock, kReportInterval, [this] { return m_ended; })) {
        // The report runs without the lock, so that a slow one does not hold up the stages.
        lock.unlock();
        // 500 frames at 25 a second are 20 s, or 25 percent of an expected 80 s. All pieces add to
        // the one count, so frames of a later piece count before they are joined.
        const double outputSeconds = m_framesEncoded * m_frameSeconds;
        const double percent = expectedSeconds > 0 ? outputSeconds / expectedSeconds * 100 : 0;
        const bool goOn = keepGoing(percent);
        lock.lock();
        if (!goOn)
            return false;
    }
    return true;
}

// One object serves one run: the queues are appended to, and the piece counters and end marks are
// not set back here.
ConversionEnd VideoConversion::run(const TargetSettings& target, const VideoTitleOrders& orders,
                                   const ProgressReport& keepGoing)
{
    const auto cannotRead = [&](MediaError error) {
        m_failureReason = "the source " + orders.sourcePath + " cannot be read: " + MediaErrorText(error);
        return ConversionEnd::Failed;
    };
    SourceReader sound;
    if (const MediaError error = sound.open(orders.sourcePath, orders.window, SourceStreams::Sound, 1);
        error != MediaError::None)
        return cannotRead(error);
    SegmentOrders pieces;
    // Kept as a pointer, like the subtitles below, so target and orders have to outlive the piece
    // runners; they do, as the runners are joined before the return.
    pieces.target = &target;
    pieces.sourcePath = orders.sourcePath;
    pieces.windowStartSeconds = orders.window.startSeconds;
    // The picture's facts and key frames, for the plan of the pieces.
    SourceReader pictureFacts;
    if (const MediaError error = pictureFacts.open(orders.sourcePath, orders.window, SourceStreams::Picture, 1);
        error != MediaError::None)
        return cannotRead(error);
    pieces.source = pictureFacts.picture();
    pieces.picture = PlanOutputPicture(target, pieces.source);
    pieces.flipSource = orders.flipSource;
    if (!orders.subtitles.empty())
        pieces.subtitles = &orders.subtitles;
    pieces.subtitleStyle = orders.subtitleStyle;

    // Every title of a disc carries the same streams, as players keep their step only then: on a
    // DVD a source without sound gets silence in the disc's sound format.
    const bool withoutSound = sound.audioChannels() <= 0 && target.standard->videoType != VideoType::DvdVideo;
    const int channels = withoutSound ? 0 : OutputChannels(target, sound.audioChannels());
    TargetWriter writer;
    if (const MediaError error = writer.open(target, pieces.picture, channels, orders.outputPath);
        error != MediaError::None) {
        m_failureReason = "the output " + orders.outputPath + " cannot be made: " + writer.failureText(error);
        return ConversionEnd::Failed;
    }
    pieces.encoder = writer.videoSettings();
    m_frameSeconds = av_q2d(av_inv_q(pieces.encoder.frameRate));
    // A source of 100 s used from 10 s on gives 90 s. When the source does not tell its length
    // this is 0 or less, and the progress then stays at 0.
    const double expectedSeconds
        = orders.window.lengthSeconds.value_or(sound.durationSeconds() - orders.window.startSeconds);
    m_segments = PlanSegments(orders.window.lengthSeconds, expectedSeconds, pieces.encoder.frameRate,
                              JoinsInPieces(pieces.encoder) ? m_threads.segments : 1,
                              [&pictureFacts](double seconds) { return pictureFacts.keyFrameAtOrBefore(seconds); });
    pictureFacts.close();
    // A title planned as a single piece keeps all the threads; with two at once, a decoder count
    // of 8 becomes 4 for each.
    const int atOnce = std::min<int>(m_threads.segments, static_cast<int>(m_segments.size()));
    const StageThreads pieceThreads = PieceThreads(m_threads, atOnce);
    pieces.decoderThreads = pieceThreads.decoder;
    pieces.scalerThreads = pieceThreads.scaler;
    pieces.encoder.threadCount = pieceThreads.encoder;
    for (std::size_t index = 0; index < m_segments.size(); ++index)
        m_pieces.push_back(std::make_unique<EncodedPackets>(std::numeric_limits<std::size_t>::max()));
    // Registered before the threads start, so that no halt goes unheard. Cancelling wakes a join
    // that waits on a queue, and notifying under the lock keeps a waiter from missing the call
    // between its check and its sleep. As this takes m_mutex, the code here raises its halts
    // without holding it.
    const int wakeJoin = m_halt.onHalt([this] {
        for (const auto& piece : m_pieces)
            piece->cancel();
        std::lock_guard lock(m_mutex);
        m_changed.notify_all();
    });

    TitleFilters soundFilters(target, pieces.source, pieces.picture,
                              writer.hasAudio() ? &writer.audioEncoder() : nullptr, orders.window.lengthSeconds,
                              BurntSubtitles{}, false, 1);
    // The threads refer to locals of this method, so there must be no return between here and the
    // joins below.
    std::vector<std::thread> pieceRunners;
    for (int runner = 0; runner < atOnce; ++runner)
        pieceRunners.emplace_back([&] { pieceStage(pieces); });
    std::thread joinThread([&] { joinStage(writer); });
    std::thread soundThread([&] { soundStage(sound, soundFilters, writer, target); });
    const bool wanted = waitForTheEnd(keepGoing, expectedSeconds);
    if (!wanted)
        m_halt.halt({});
    for (std::thread& runner : pieceRunners)
        runner.join();
    joinThread.join();
    soundThread.join();
    m_halt.forget(wakeJoin);

    // Looked at before the failure, so a conversion that was stopped is reported as stopped even
    // if a stage failed while it was ending.
    if (!wanted)
        return ConversionEnd::Stopped;
    if (const std::string failure = m_halt.failure(); !failure.empty()) {
        writer.close();
        m_failureReason = "the conversion of " + orders.sourcePath + " failed: " + failure;
        return ConversionEnd::Failed;
    }
    return ConversionEnd::Done;
}
