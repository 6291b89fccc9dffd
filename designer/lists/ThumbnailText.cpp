/*
 * Turns an item's times and paths into the tooltip text of a list.
 */
#include "designer/lists/ThumbnailText.h"

#include "platform/WideText.h"

namespace {

QString Field(const char16_t (&field)[kMenuPathUnits])
{
    return QString::fromStdU16String(ReadWideField(field));
}

} // namespace

QString FormatItemTime(std::int32_t seconds)
{
    const auto twoDigits = [](std::int64_t value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    const std::int64_t total = seconds;
    // 5000 seconds give 01:23:20. Two digits are a minimum, so 100 hours print as three.
    return twoDigits(total / 3600) + QLatin1Char(':') + twoDigits(total % 3600 / 60) + QLatin1Char(':')
        + twoDigits(total % 60);
}

std::optional<QString> ItemTooltipText(const ThumbnailItem& item)
{
    // Tested first because a chapter can also carry kTitleItemKind and would otherwise get the
    // title's text.
    if (item.bChild != 0)
        return std::nullopt;
    if (item.usevideoforbackground != 0)
        return Field(item.video);
    if (item.kind == kTitleItemKind)
        return Field(item.source) + QStringLiteral("\n[") + FormatItemTime(item.starttime) + QLatin1Char(',')
            + FormatItemTime(item.endtime) + QLatin1Char(']');
    return std::nullopt;
}
