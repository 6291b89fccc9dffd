#pragma once

#include "encoding/TargetSettings.h"
#include "media/SubtitleOverlay.h"
#include "workers/transcoder/ConversionHalt.h"
#include "workers/transcoder/ConversionSegments.h"
#include "workers/transcoder/SegmentPipeline.h"
#include "workers/transcoder/SourceReader.h"
#include "workers/transcoder/StageThreads.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TargetWriter;
class TitleFilters;

// What a video title asks of its conversion.
struct VideoTitleOrders {
    std::string sourcePath;
    std::string outputPath;
    SourceWindow window;
    std::vector<SrtCue> subtitles; // none: no subtitles
    SubtitleStyle subtitleStyle;
    bool flipSource = false; // the source's picture upside down before every other filter
};

enum class ConversionEnd { Done, Stopped, Failed };

// One video title into its target file. The picture converts in pieces, several at once
// where the cores and the target allow it (the MPEG video encoder uses little more than
// one core however many threads it gets), each piece on threads of its own; a join writes
// their packets in order, and the sound, read, filtered and encoded on a thread of its
// own, goes into the file in step with the joined picture. The calling thread reports. The file
// carries the target's name only once it is complete; a failed or stopped conversion
// leaves none.
class VideoConversion {
public:
    // keepGoing gets the progress in percent about ten times a second on the calling
    // thread; false stops the conversion.
    using ProgressReport = std::function<bool(double percent)>;

    explicit VideoConversion(StageThreads threads)
        : m_threads(threads)
    {
    }

    ConversionEnd run(const TargetSettings& target, const VideoTitleOrders& orders, const ProgressReport& keepGoing);
    // Why the run failed, in words for the worker's failure line.
    const std::string& failureReason() const { return m_failureReason; }

private:
    // Runs the pieces in order, at most m_threads.segments at once and never more than
    // that many ahead of the join.
    void pieceStage(const SegmentOrders& orders);
    void joinStage(TargetWriter& writer);
    void soundStage(SourceReader& reader, TitleFilters& filters, TargetWriter& writer, const TargetSettings& target);
    // Tells the join the sound is with the writer up to soundSeconds, then waits until the
    // picture in the file reaches pictureSeconds or ends; false on a halt.
    bool awaitPicture(double soundSeconds, double pictureSeconds);
    // Silence in the writer's sound format, for a source without sound, until the picture's end.
    MediaError writeSilence(TargetWriter& writer, const TargetSettings& target);
    // The join and the sound each end here; the last completes the file.
    void stageEnded(TargetWriter& writer);
    bool waitForTheEnd(const ProgressReport& keepGoing, double expectedSeconds);

    StageThreads m_threads;
    ConversionHalt m_halt;
    std::vector<ConversionSegment> m_segments;
    std::vector<std::unique_ptr<EncodedPackets>> m_pieces; // one per segment
    std::atomic<int64_t> m_framesEncoded{0};
    double m_frameSeconds = 0;

    std::mutex m_mutex;
    std::condition_variable m_changed; // the join moved on, a stage ended, or the halt
    std::size_t m_nextPiece = 0;
    std::size_t m_piecesJoined = 0;
    double m_joinedSeconds = 0; // of the picture in the file
    double m_soundSeconds = 0; // of the sound in the file
    bool m_joinEnded = false;
    bool m_soundEnded = false;
    int m_stagesRunning = 2;
    bool m_ended = false;
    std::string m_failureReason;
};
