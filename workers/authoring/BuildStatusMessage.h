#pragma once

#include <cstdint>
#include <string>

// The worker's own text for a failed build's status; any status it does not know is
// "Unknown result.".
std::string BuildStatusMessage(std::int32_t status);
