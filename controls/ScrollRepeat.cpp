/*
 * Holds no state: one function picks the first timer for a press in the track, the other tells the
 * caller what to do when a timer expires.
 */
#include "controls/ScrollRepeat.h"

namespace {

bool ReachedEnd(ListScroll step, const ListScrollInfo& info)
{
    const bool up = step == ListScroll::LineUp || step == ListScroll::PageUp;
    return up ? info.nPos <= 0 : info.nPos >= info.lastTopIndex();
}

} // namespace

ScrollTimerAction ActOnScrollTimer(int id, const ListScrollInfo& info)
{
    for (const ScrollRepeatTimer& timer : kScrollRepeatTimers) {
        if (timer.id != id)
            continue;
        // Timer 3, for example, steps once, stops and starts 30, whatever the list's position.
        if (id < 10)
            return {timer.step, true, id * 10};
        if (ReachedEnd(timer.step, info))
            return {std::nullopt, true, 0};
        return {timer.step, false, 0};
    }
    // An id outside the table is stopped without a step.
    return {std::nullopt, true, 0};
}

int TrackPressTimer(int y, int clientHeight, int arrowHeight, int thumbTop)
{
    if (y > arrowHeight && y < thumbTop)
        return 3;
    if (y > thumbTop && y < clientHeight - arrowHeight)
        return 4;
    return 0;
}
