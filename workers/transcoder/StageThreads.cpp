/*
 * Divides the machine's cores among the conversions that run at once, then among the stages of
 * each conversion and its pieces, rounding down but leaving every stage one thread at least.
 */
#include "workers/transcoder/StageThreads.h"

#include <algorithm>

namespace {

// As the worker decides: a still-image title always converts, a video title when it
// needs it or is cut at its end.
bool Converts(const TitleJob& title)
{
    return title.isStillImage || title.needConvert || title.endTime < title.duration;
}

} // namespace

StageThreads ShareCores(int cores, int workerCount, int codingThreads)
{
    // With 16 cores and 2 workers the share is 8: 8 threads for the decoder, 2 for the scaler, 2
    // for an automatic encoder, and 2 segments.
    const int share = std::max(1, std::max(1, cores) / std::max(1, workerCount));
    StageThreads threads;
    threads.decoder = share;
    threads.scaler = std::max(1, share / 4);
    threads.encoder = codingThreads > 0 ? std::min(codingThreads, std::max(1, cores)) : std::max(1, share / 4);
    threads.segments = std::clamp(share / 4, 1, 2);
    return threads;
}

StageThreads PieceThreads(const StageThreads& title, int pieces)
{
    const int share = std::max(1, pieces);
    StageThreads threads;
    threads.decoder = std::max(1, title.decoder / share);
    threads.scaler = std::max(1, title.scaler / share);
    threads.encoder = std::max(1, title.encoder / share);
    threads.segments = 1;
    return threads;
}

int ConversionsAtOnce(int workerCount, const std::vector<TitleJob>& titles)
{
    const auto converting = static_cast<int>(std::count_if(titles.begin(), titles.end(), Converts));
    // A job with nothing to convert still gives 1.
    return std::clamp(std::min(workerCount, std::max(1, converting)), 1, 5);
}
