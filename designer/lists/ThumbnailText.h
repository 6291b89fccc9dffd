#pragma once

#include "designer/lists/ThumbnailItem.h"

#include <QString>

#include <cstdint>
#include <optional>

// Seconds as "%02d:%02d:%02d": hours, minutes, seconds.
QString FormatItemTime(std::int32_t seconds);

// The tooltip a press on a list item shows: a background video its path, a title or header
// item its source with its range; none (the tooltip goes off) for chapters and the rest.
std::optional<QString> ItemTooltipText(const ThumbnailItem& item);
