#pragma once

#include "common/WorkerCommandLines.h"
#include "mainprogram/run/RunPlan.h"

#include <optional>
#include <string>

// The orders a run gives QvAuthoring and QvDiscWriter, as its plan says.
AuthoringCommandLine AuthoringOrders(const RunPlan& plan);
DiscWriterCommandLine DiscWriterOrders(const RunPlan& plan);

// Why a worker the plan needs could not be started: a folder or file name its command
// line cannot carry. Nullopt when every one can.
std::optional<std::string> WorkerOrdersRefusal(const RunPlan& plan);
