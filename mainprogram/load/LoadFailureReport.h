#pragma once

#include "common/LoadFailureReportName.h"

#include <tinyxml.h>

#include <string>
#include <vector>

class CMediaInfoReader;

// Why a file of a load got no row.
enum class LoadFailureKind {
    None,
    ProbeFailed, // the probe worker failed or never finished the file
    PathNotUtf8, // refused before probing: the name cannot go into a record
    PathTooLong, // refused before probing: more than 259 UTF-16 units
    TempFolderTooLong, // refused before probing: no thumbnail path in the temp folder fits a record
    ListFull, // probed, or not, after the list had reached its last row
    DiskSilent, // a worker was held on the file, and its disk did not answer a look either
    LoadLeft, // the person left the load before a worker had finished the file
};

struct LoadFailure {
    std::string sourcePath;
    LoadFailureKind kind = LoadFailureKind::None;
    // ProbeFailed: why the probe could not take the file, in the system's words where it
    // has them; empty when no reason is known.
    std::string reason;
};

// Why the file got no row, as the person reads it: why its path was refused, or the probe's
// reason; empty for a file the probe failed without saying why.
std::string LoadFailureReason(const LoadFailure& failure);
// The file's name as the person reads it: a name that is not UTF-8 shows as Windows-1252,
// the way the files of the system read.
std::string ReadableLoadFailureName(const LoadFailure& failure);

// The report "report/loadfilefailed.txt" of the program folder holds: one FileInfo element
// per failed file the media facts reader can open, with its general facts and one element
// per video and audio stream, then the probe's reason when it gave one; one per failed
// file the reader cannot open whose reason is known, with its name and the reason; and
// one per refused path, file that is not a regular file, file of a disk that did not answer or
// of a load the person left, saying why (those are not read). With no failure the root is
// empty. Reads the files: slow on a slow disk, so not for the GUI thread.
TiXmlDocument LoadFailureReportDocument(const std::vector<LoadFailure>& failures, CMediaInfoReader& reader);
// Rewrites the report; false when the file cannot be written.
bool WriteLoadFailureReport(const std::string& programFolder, const std::vector<LoadFailure>& failures,
                            CMediaInfoReader& reader);
