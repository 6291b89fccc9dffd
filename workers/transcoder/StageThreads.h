#pragma once

#include "common/TitleJob.h"

#include <vector>

// Threads each stage of one conversion may use. The machine's cores are shared among the
// conversion workers that run at once, so several workers do not each claim every core
// and spend the difference switching between threads.
struct StageThreads {
    int decoder = 1;
    int scaler = 1;
    int encoder = 1;
    // Pieces of the title that convert at once where the target allows it; the threads
    // above are then shared among them.
    int segments = 1;
};

// cores: of the machine; workerCount: conversions at once (the options' worker count);
// codingThreads: the encoding record's choice for the encoder, 0 for automatic, never more
// than the machine's cores. Decoding
// costs the most, so it takes the whole share; the scaler and the encoder take a quarter
// of it each: they cost a fraction of the decoding, and their slice threads, waking for
// every picture, spend more in switching than they save once the cores are busy. A piece
// of a title takes four cores at least, and two pieces at most run at once: more pieces
// gain little more and each holds a decoder's pictures in memory.
StageThreads ShareCores(int cores, int workerCount, int codingThreads);
// The threads of one of `pieces` pieces that convert at once.
StageThreads PieceThreads(const StageThreads& title, int pieces);

// Conversions that run at once: the options' worker count, 1 to 5, and no more than the
// job's titles that convert, so that a lone title is not held to a share of the cores.
int ConversionsAtOnce(int workerCount, const std::vector<TitleJob>& titles);
