#pragma once

#include "common/PageRenderBlock.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// A DVD menu that does not fit the disc: the "messagetips" key of the language file that
// says where, the menus the disc would need there, and the limit.
struct MenuLimitRefusal {
    std::string messageKey; // "toomanymenus": the main menus; "toomanychaptermenus": one title's
    std::size_t menus = 0;
    std::size_t limit = 0;
};

// The menus a run's page jobs give on the disc, counted against its limits. The guide page
// and the title pages are menus of the video manager, beside the command menus that route
// each title on to the next, since every title has a title set of its own; the chapter
// pages of one title button are the menus of its title's set. Nullopt when all fit.
std::optional<MenuLimitRefusal> CheckMenuLimits(const std::vector<PageRenderBlock>& pageJobs, std::size_t titleCount);
