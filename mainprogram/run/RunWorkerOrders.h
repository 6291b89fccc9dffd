#pragma once

#include "common/WorkerCommandLines.h"
#include "mainprogram/run/RunPlan.h"

#include <optional>
#include <string>

// The orders a run gives QvAuthoring and QvDiscWriter, as its plan says; the DVD is built
// in dvdFolder, and written from there.
AuthoringCommandLine AuthoringOrders(const RunPlan& plan, const std::string& dvdFolder);
DiscWriterCommandLine DiscWriterOrders(const RunPlan& plan, const std::string& dvdFolder);

// Why a worker the plan needs could not be started: a folder or file name its command
// line cannot carry. Nullopt when every one can.
std::optional<std::string> WorkerOrdersRefusal(const RunPlan& plan);
