/*
 * Counts a run's page jobs into one total for the video manager and one for each title button with
 * chapters, then holds the manager's total and the largest button total to the same limit; the
 * manager is checked first, so its refusal wins when both are over.
 */
#include "mainprogram/dvdmenu/MenuLimits.h"

#include "common/DvdLimits.h"

#include <algorithm>
#include <map>
#include <utility>

std::optional<MenuLimitRefusal> CheckMenuLimits(const std::vector<PageRenderBlock>& pageJobs, std::size_t titleCount)
{
    std::size_t managerMenus = 0;
    std::map<std::pair<int32_t, int32_t>, std::size_t> chapterMenus;
    for (const PageRenderBlock& job : pageJobs) {
        if (job.mode == PageRenderChapterPage)
            ++chapterMenus[{job.titleIndex, job.chapterOwnerIndex}];
        else
            ++managerMenus;
    }
    // Every title but the last goes on to the next one, in another title set.
    const std::size_t routes = titleCount > 1 ? titleCount - 1 : 0;
    // Rounds up, so a part-filled dispatcher counts as a whole menu: if one held 10 routes, 11
    // would need (11 + 9) / 10 = 2.
    managerMenus += (routes + DvdLimits::kRoutesPerDispatcher - 1) / DvdLimits::kRoutesPerDispatcher;
    if (managerMenus > DvdLimits::kMenusPerDomain)
        return MenuLimitRefusal{"toomanymenus", managerMenus, DvdLimits::kMenusPerDomain};
    const auto most = std::max_element(chapterMenus.begin(), chapterMenus.end(),
                                       [](const auto& one, const auto& other) { return one.second < other.second; });
    if (most != chapterMenus.end() && most->second > DvdLimits::kMenusPerDomain)
        return MenuLimitRefusal{"toomanychaptermenus", most->second, DvdLimits::kMenusPerDomain};
    return std::nullopt;
}
