#pragma once

#include "common/ConversionBlock.h"
#include "common/EncodingRecord.h"
#include "jobs/ConversionJob.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Runs the real QvTranscoder through its driver, as the main program does once it has
// written the job file and the encoding record, and keeps every state its block showed.

struct SubtitleOrders {
    std::string srtPath;
    std::string fontName = "Arial";
    int32_t fontSize = 14;
    int32_t bold = 0;
    uint32_t fontColor = 0xFFFFFF;
    uint32_t backgroundColor = 0xFFFFFF;
};

struct TitleOrders {
    int32_t id = 0;
    int32_t stillImage = 0;
    std::string sourcePath;
    std::string outputPath;
    int32_t startTime = 0;
    int32_t endTime = 0;
    int32_t duration = 0;
    std::optional<int32_t> needConvert; // none: the attribute is left out
    std::optional<SubtitleOrders> subtitle;
    std::vector<std::string> images; // still-image titles
    std::string musicPath; // still-image titles; empty: no music
};

// The job file "menu/data/alltitles.xml" of the program folder, as the main program writes it.
void WriteJobFile(const std::string& programFolder, const std::vector<TitleOrders>& titles);

// The record the main program holds after choosing the target: its per-target defaults
// over the advanced settings' own defaults.
EncodingRecord TargetDefaults(int32_t videoType, int32_t tvSystem);

// A title id no other test process uses at the same time.
int32_t UniqueTitleId();

// What the block showed while the worker ran.
struct WorkerWatch {
    std::vector<ConversionBlock> changes; // every distinct state seen, in order
    ConversionBlock last{};
    bool ended = false; // the worker exited within the limit
    bool exitedWithZero = false;
    std::optional<ProcessExit> exit; // how the worker ended, once it did
    std::chrono::milliseconds runTime{0};
    std::optional<std::chrono::milliseconds> afterStop; // from the stop to the worker's exit
    std::string errorOutput; // what the worker wrote on standard error
};

// The lines "QvTranscoder: " and a reason that a failing worker writes on standard error.
std::vector<std::string> FailureLines(const std::string& errorOutput);

// Starts the conversion and polls it until the worker exits or the limit passes.
class TranscoderRun {
public:
    TranscoderRun(const std::string& programFolder, int32_t titleId);

    WorkerWatch run(std::chrono::milliseconds limit = std::chrono::minutes(2));

    // Called on every new state the block shows; may stop the worker.
    std::function<void(const ConversionBlock& state, TranscoderRun& run)> onChange;
    // The two ways a parent stops a worker: the stop flag, or closing the block.
    void requestStop();
    void closeBlock();
    // What a parent that ended sends its worker: SIGTERM.
    void terminate();

private:
    ConversionJob m_job;
    std::optional<std::chrono::steady_clock::time_point> m_stoppedAt;
};
