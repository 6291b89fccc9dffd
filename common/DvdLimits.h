#pragma once

#include <cstddef>

// What one DVD-Video disc holds, as the authoring lays a project out and as Start checks
// a run against before anything is rendered or converted.
namespace DvdLimits {

// Menus of the video manager, and of each title set.
inline constexpr std::size_t kMenusPerDomain = 99;
// Jumps the disc's machine cannot make directly are routed through command-only menus of
// the video manager, each testing this many routes.
inline constexpr std::size_t kRoutesPerDispatcher = 30;

} // namespace DvdLimits
