#pragma once

#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

class RunOutputFiles;
struct SourceItem;

// What the job file "menu/data/alltitles.xml" is written from.
struct TitleJobFileRequest {
    std::string programFolder; // ends in '/'
    std::vector<const SourceItem*> rows; // the source list in row order
    int32_t videoType = 0; // of the encoding record
    int32_t outputMode = 0; // an OutputMode value
    std::string targetFolder; // the text of the target list (non-DVD targets)
    std::string timeStamp; // MakeTimeStamp() of this write
    // IsDvdReadySource for the run's records and media facts reader.
    std::function<bool(const std::string& sourcePath)> isDvdReadySource;
    // For a run: every converted title's output is reserved there under a free name, so
    // no file of that name is ever replaced. Null: the names as they are.
    RunOutputFiles* outputFiles = nullptr;
    // Looked at before each title's probe: a stop ends the write there, with nothing written
    // and the names reserved so far in outputFiles.
    std::stop_token stop;
    // After each name reserved.
    std::function<void()> reserved;
};

enum class JobFileOutcome {
    NotWritten, // nothing to write: the old file stays
    Written,
    WriteFailed, // the old file stays; the run must not start on it
};

struct JobFileResult {
    JobFileOutcome outcome = JobFileOutcome::NotWritten;
    // An AVI target saving to a folder had no folder: the titles went to the temp folder
    // and the caller tells the user.
    bool targetFolderMissing = false;
    std::string errorText;
    // Or the reason as a language key with the texts of its %1 and %2.
    std::string messageKey;
    std::vector<std::string> messageArgs;
};

// Whether a row's title goes onto the disc as its source is, unconverted: a DVD-ready source,
// as isDvdReadySource (which may probe the file) tells, that is neither cut nor given subtitles.
// The row has a media record.
bool GoesOntoTheDiscAsItIs(const SourceItem& item, const std::function<bool(const std::string&)>& isDvdReadySource);

// Writes one title element per row with video, for a run.
JobFileResult WriteTitleJobFile(const TitleJobFileRequest& request);

// Writes the still-image titles only: every one of the list when item is null, else that
// one title (nothing is written when it is not a still-image title).
JobFileResult WriteStillImageJobFile(const TitleJobFileRequest& request, const SourceItem* item);
