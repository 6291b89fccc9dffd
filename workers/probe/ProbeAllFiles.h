#pragma once

#include "common/WorkerCommandLines.h"
#include "common/WorkerExitCode.h"

#include <string>

// The worker's walk over its share of the load's records: every workerCount-th record
// from workerIndex on, until a record without a source path. Each record ends done,
// and failed when its file could not be probed; the progress block counts it. NoBlock,
// with its failure line, when either block of the load is missing.
WorkerExitCode ProbeAllFiles(const ProbeCommandLine& commandLine, const std::string& programFolder);
