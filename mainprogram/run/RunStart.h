#pragma once

#include "common/EncodingRecord.h"
#include "mainprogram/run/EarlierDvdBuilds.h"
#include "mainprogram/run/RunPlan.h"
#include "mainprogram/run/RunTitles.h"
#include "mainprogram/target/OutputSizeEstimate.h"
#include "mainprogram/target/OutputTargetList.h"
#include "mainprogram/titles/SourceItem.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

// What Start reads from the window and its settings, as copies: the preparation runs beside
// the window's thread and reads nothing of the window's.
struct RunStartRequest {
    std::string programFolder; // ends in '/'
    std::string tempFolder; // of the options; ends in '/'
    int workerCount = 1;
    bool eject = false;
    EncodingRecord encoding{};
    OutputTargetList targets;
    std::string labelText;
    std::string copiesText;
    bool menuOn = false; // "Enable DVD Menu", with a menu project that is not empty
    std::vector<SourceItem> rows;
    // Called beside the window's thread, so it holds copies of what it reads.
    std::function<bool(const std::string& sourcePath)> isDvdReadySource;
    // The words of a refusal given by a language key, for the run's end; called on the thread
    // that polls the run.
    std::function<std::string(const std::string& key, const std::vector<std::string>& args)> refusalText;
    int64_t seconds = 0; // titles and menu pages, for the size estimate
    DiscSize disc = DiscSize::None;
    std::string timeStamp; // MakeTimeStamp() of this Start
    std::string slideshowWord = kSlideshowWord; // the title list's, for the run's words
};

// Start's decision: a plan, with the encoding record, the job file and the Xvid values
// written; or the reason nothing starts, as a language key (selecttarget,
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
    // What Start found and did of the DVDs of runs the program's end cut short, for the run's end.
    EarlierDvdBuilds earlierDvds;
    // The video bitrate the run's encoding record was lowered to so the titles fit the disc;
    // the window's record takes it, whether or not the run starts.
    std::optional<int32_t> loweredBitrate;

    bool refused() const { return !messageKey.empty() || !messageText.empty(); }
};

// The disc label and the copy count as the window shows them once Start has read its fields.
struct StartFieldsShown {
    std::string label;
    std::string copies;
};
StartFieldsShown ShownStartFields(const std::string& labelText, const std::string& copiesText);

// How a preparation beside the window's thread hears a stop and tells what it has made so far.
struct PreparationSteps {
    // Looked at before each probe and each write: a stop ends the preparation there, refused,
    // with what it made taken away.
    std::stop_token stop;
    // After each file or folder it made among the user's: all it has made so far, for an end
    // that cannot wait for the preparation to return.
    std::function<void(const RunOutputFiles&)> made;
};

// Reads and writes the disk: a run prepares beside the window's thread.
RunStartDecision PrepareRun(const RunStartRequest& request, const PreparationSteps& steps = {});
