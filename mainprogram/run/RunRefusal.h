#pragma once

#include "mainprogram/run/RunPlan.h"

#include <optional>
#include <string>

// Why a run of this plan, which has titles, cannot start: a disc label the disc cannot carry,
// an output that is the same file as a source, or a subtitle file the worker would refuse.
// Nullopt when it can.
std::optional<std::string> RunRefusal(const RunPlan& plan);
