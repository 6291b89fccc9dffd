#pragma once

#include "mainprogram/run/RunPlan.h"

#include <optional>
#include <string>
#include <vector>

// Why a run of this plan cannot start for its disc label: one the disc cannot carry. Nullopt
// when it can. Reads no file.
std::optional<std::string> DiscLabelRefusalOf(const RunPlan& plan);

// Why a run of these titles cannot start: an output that is the same file as a source, or a
// subtitle file the worker would refuse or read to no subtitle. Nullopt when it can. Reads the
// disk, so a run asks it beside the window's thread.
std::optional<std::string> TitleFilesRefusal(const std::vector<RunTitle>& titles);
