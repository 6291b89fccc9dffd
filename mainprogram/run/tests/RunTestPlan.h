#pragma once

#include "jobs/tests/TranscoderRun.h"
#include "mainprogram/run/RunPlan.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The job file of these titles and the encoding record of the target as Start writes them into
// the program folder (with its trailing '/'), and the run's plan over them, with blocks no other
// test uses. Test assertions report a failure.
RunPlan TestRunPlan(const std::string& programFolder, int32_t videoType, int32_t tvSystem,
                    const std::vector<TitleOrders>& orders);

// A title of a second converted from source into output.
TitleOrders ConvertedTitleOrders(const std::filesystem::path& source, const std::string& output);
// A DVD-ready MPEG that goes onto the disc as it is.
TitleOrders ReadyTitleOrders(const std::filesystem::path& mpeg, int32_t seconds);
// A slideshow of one red picture, drawn at picture, with music when a path is given.
TitleOrders SlideshowOrders(const std::filesystem::path& picture, const std::string& output, int32_t seconds,
                            const std::string& music = {});
