#pragma once

#include <optional>
#include <string>

// Moves a damaged settings file to "<file>.damaged-<local time>", with "-2", "-3"... for
// more damage in the same second, never over an earlier kept copy and never by a copy, so
// what it held can still be saved by hand and no later write replaces it. The copy's
// path; nullopt, with errno saying why, when the file stays in place.
std::optional<std::string> KeepDamagedFileAside(const std::string& path);
