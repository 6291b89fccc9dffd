#pragma once

#include <cstddef>
#include <optional>
#include <string>

// The volume field of an ISO 9660 image holds 32 bytes.
inline constexpr std::size_t kMaxDiscLabelBytes = 32;

// Why a label cannot name the disc and the folder the DVD is saved in: a line break or
// another control character, as pasted lines give, or a format character that turns the
// name around or hides in it (HoldsControlOrSeparator), a '/', '<' or '>' (the last two cannot
// travel in the writer's command line), "." or "..", or more bytes than the volume field
// holds. Nullopt for a usable label.
std::optional<std::string> DiscLabelRefusal(const std::string& label);
