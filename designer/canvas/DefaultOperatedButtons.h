#pragma once

#include "menuproject/OperatedButton.h"

#include <cstdint>
#include <string>

struct GuidePage;

// How long a new page plays.
inline constexpr std::int32_t kNewPageDurationSeconds = 10;

// The caption font of a new navigation button: Arial, lfHeight 15, lfWidth 6.
LogFont DefaultOperatedButtonFont();

// A new navigation button of the kind with its top-left corner at (left, top), sized to
// its stock image (0 x 0 without one), opaque and enabled.
OperatedButton MakeDefaultOperatedButton(const std::string& hostFolder, std::int32_t kind, int left, int top);

// Fills a zeroed guide page as a new menu has it: 10 seconds, its bitmap and clip names,
// and the play and into-title buttons, 260 pixels apart, centred on the page as a pair.
void MakeDefaultGuidePage(GuidePage& page, const std::string& hostFolder);
