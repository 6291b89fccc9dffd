#pragma once

#include "media/BoundedQueue.h"
#include "media/SubtitleOverlay.h"
#include "workers/transcoder/SourceReader.h"
#include "workers/transcoder/StageItem.h"
#include "workers/transcoder/StageThreads.h"
#include "workers/transcoder/encoding/TargetSettings.h"

#include <atomic>
#include <condition_variable>
#include <functional>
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

// One video title into its target file: the read and filter stages and the picture's and
// the sound's encoders each on a thread of their own over bounded queues, while the
// calling thread reports. The sound's encoder runs beside the picture's, which sets the
// pace, so that it does not lengthen it. The file
// carries the target's name only once it is complete; a failed or stopped conversion
// leaves none.
class VideoConversion {
public:
    // keepGoing gets the progress in percent about ten times a second on the calling
    // thread; false stops the conversion.
    using ProgressReport = std::function<bool(double percent)>;

    // threads: of the decoder and the scaler; the encoder takes the target's threadCount.
    explicit VideoConversion(StageThreads threads) : m_threads(threads) {}

    ConversionEnd run(const TargetSettings& target, const VideoTitleOrders& orders, const ProgressReport& keepGoing);
    // Why the run failed, in words for the worker's failure line.
    const std::string& failureReason() const { return m_failureReason; }

private:
    void readStage(SourceReader& reader);
    void filterStage(TitleFilters& filters);
    void encodeVideoStage(TargetWriter& writer);
    void encodeAudioStage(TargetWriter& writer);
    // The last encoder stage to end completes the file, unless the run failed or stopped.
    void encoderEnded(TargetWriter& writer);
    // Runs one stage's body; anything it throws fails the conversion with its reason.
    void guarded(const std::function<void()>& stage);
    // Ends every stage at once; an empty failure for a stop. The first failure's words
    // are the ones reported.
    void halt(const std::string& failure);
    bool waitForTheEnd(const ProgressReport& keepGoing, double expectedSeconds);

    StageThreads m_threads;
    // About half a second of pictures with their sound between two stages; the sound's
    // frames are small, and its own queue holds a second of them.
    BoundedQueue<StageItem> m_decoded{6};
    BoundedQueue<StageItem> m_filteredVideo{6};
    BoundedQueue<StageItem> m_filteredAudio{32};
    std::atomic<bool> m_stop{false};
    std::atomic<double> m_outputSeconds{0};
    std::mutex m_mutex;
    std::condition_variable m_endChanged;
    int m_encodersRunning = 2;
    bool m_ended = false;
    std::string m_failure; // empty: none
    std::string m_failureReason;
};
