/*
 * Stretches the vertical geometry of page records in place, from 480 to 576 lines. Each call works
 * on the current values, so a record must be scaled just once, after its fields are read.
 */
#include "menuproject/renderproject/PalScaling.h"

#include "menuproject/renderproject/ButtonRecord.h"
#include "menuproject/renderproject/OperatedButtonRecord.h"
#include "menuproject/renderproject/TextRecord.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// value x 1.2 truncated toward zero, in whole numbers so no rounding of 1.2 creeps in.
std::int32_t Stretch(std::int32_t value)
{
    // 64 bits, because the product by 6 can pass 32 bits. 101 gives 606 / 5 = 121, and -101 gives
    // -121.
    const std::int64_t stretched = static_cast<std::int64_t>(value) * 6 / 5;
    if (stretched > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (stretched < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(stretched);
}

} // namespace

void ScaleButtonToPal(ButtonRecord& button, bool palScaling)
{
    if (!palScaling)
        return;
    button.y = Stretch(button.y);
    button.height = Stretch(button.height);
}

void ScaleTextToPal(TextRecord& text, bool palScaling)
{
    if (!palScaling)
        return;
    text.y = Stretch(text.y);
    text.height = Stretch(text.height);
}

void ScaleOperatedButtonToPal(OperatedButtonRecord& button, bool palScaling)
{
    if (!palScaling)
        return;
    const std::int64_t height = static_cast<std::int64_t>(button.bottom) - button.top;
    button.top = Stretch(button.top);
    // Stretching the bottom by itself could change the height by a line: top 3 and bottom 6 give 3
    // + 3 * 6 / 5 = 6, while 6 alone would become 7.
    const std::int64_t bottom = button.top + height * 6 / 5;
    button.bottom = static_cast<std::int32_t>(std::clamp<std::int64_t>(bottom, std::numeric_limits<std::int32_t>::min(),
                                                                       std::numeric_limits<std::int32_t>::max()));
}
