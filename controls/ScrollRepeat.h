#pragma once

#include "controls/ScrollableList.h"

#include <array>
#include <optional>

// The skinned scroll bar's repetition: a press on an arrow or in the track starts a
// first-step timer (ids 1 to 4, 10 ms), whose single step hands over to a repeating timer
// (ids 10 to 40) that steps until the list reaches its end or the press ends.
struct ScrollRepeatTimer {
    int id;
    int periodMs;
    ListScroll step;
};

inline constexpr std::array<ScrollRepeatTimer, 8> kScrollRepeatTimers = {{
    {1, 10, ListScroll::LineUp},
    {2, 10, ListScroll::LineDown},
    {3, 10, ListScroll::PageUp},
    {4, 10, ListScroll::PageDown},
    {10, 120, ListScroll::LineUp},
    {20, 120, ListScroll::LineDown},
    {30, 100, ListScroll::PageUp},
    {40, 100, ListScroll::PageDown},
}};

// What one expiry of a timer does.
struct ScrollTimerAction {
    std::optional<ListScroll> step; // the step sent to the list, then the thumb follows
    bool stop = false; // the timer stops
    int startId = 0; // the timer started next; 0 none
};

ScrollTimerAction ActOnScrollTimer(int id, const ListScrollInfo& info);

// The first-step timer a press in the track starts: 3 between the up arrow and the thumb,
// 4 between the thumb and the down arrow, 0 elsewhere.
int TrackPressTimer(int y, int clientHeight, int arrowHeight, int thumbTop);
