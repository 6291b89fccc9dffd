#pragma once

#include "mainprogram/run/RunPlan.h"
#include "mainprogram/target/OutputSizeEstimate.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class OutputTargetList;
struct EncodingRecord;
struct SourceItem;

// What Start reads from the window and its settings.
struct RunStartRequest {
    std::string programFolder; // ends in '/'
    std::string tempFolder; // of the options; ends in '/'
    int workerCount = 1;
    bool eject = false;
    EncodingRecord* encoding = nullptr; // the window's record; a lowered bitrate is written into it
    const OutputTargetList* targets = nullptr;
    std::string labelText;
    std::string copiesText;
    bool menuOn = false; // "Enable DVD Menu", with a menu project that is not empty
    std::vector<const SourceItem*> rows;
    std::function<bool(const std::string& sourcePath)> isDvdReadySource;
    int64_t seconds = 0; // titles and menu pages, for the size estimate
    DiscSize disc = DiscSize::None;
    std::string timeStamp; // MakeTimeStamp() of this Start
};

// Start's decision: a plan, with the encoding record, the job file and the Xvid values
// written; or the reason nothing starts, as a language key (selecttarget, invalidtarget,
// a target path's or the menu limits' key) with the texts of its %1 and %2, or a text.
// The label and the copy count as the window shows them afterwards.
struct RunStartDecision {
    std::optional<RunPlan> plan;
    std::string messageKey;
    std::vector<std::string> messageArgs;
    std::string messageText;
    std::string labelShown;
    std::string copiesShown;
    // An MPEG target's folder was missing and Start made it.
    bool folderCreated = false;
};

RunStartDecision PrepareRun(const RunStartRequest& request);
