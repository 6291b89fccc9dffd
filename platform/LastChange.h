#pragma once

#include <ctime>
#include <optional>

// The last time a name in a folder changed, its status or its content, in seconds since the
// epoch; for a folder, the latest of it and of everything below it on its mount. A link is
// judged as a link, never followed, and a disk mounted below is not asked. nullopt when any
// of it cannot be looked at.
std::optional<std::time_t> LastChangeOf(int folder, const char* name);
