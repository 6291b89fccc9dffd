#include "workers/transcoder/StageThreads.h"

#include <algorithm>

StageThreads ShareCores(int cores, int workerCount, int codingThreads)
{
    const int share = std::max(1, std::max(1, cores) / std::max(1, workerCount));
    StageThreads threads;
    threads.decoder = share;
    threads.scaler = std::max(1, share / 4);
    threads.encoder = codingThreads > 0 ? codingThreads : std::max(1, share / 4);
    return threads;
}
