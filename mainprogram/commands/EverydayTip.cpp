#include "mainprogram/commands/EverydayTip.h"

#include "common/OptionsRecord.h"
#include "controls/LanguageValues.h"
#include "platform/EightBitText.h"
#include "platform/WholeFile.h"

#include <QByteArray>
#include <QStringList>

#include <cstddef>
#include <optional>

namespace {

// A line a day for some weeks: a file far larger is no tips file.
constexpr std::size_t kLargestTipsFileBytes = std::size_t{1} << 20;

void MoveOnForToday(GeneralOptions& options, const CalendarDay& today)
{
    // An index beyond the tips (a damaged options file) restarts them, as it would once moved on.
    if (options.tipIndex > kEverydayTipCount || options.tipIndex < 0)
        options.tipIndex = 0;
    if (today.year != options.tipYear) {
        options.tipYear = today.year;
        options.tipMonth = today.month;
        options.tipDay = today.day;
        ++options.tipIndex;
    } else if (today.month != options.tipMonth) {
        options.tipMonth = today.month;
        options.tipDay = today.day;
        ++options.tipIndex;
    } else if (today.day != options.tipDay) {
        options.tipDay = today.day;
        ++options.tipIndex;
    }
    if (options.tipIndex > kEverydayTipCount || options.tipIndex <= 0)
        options.tipIndex = 1;
}

} // namespace

EverydayTip LoadEverydayTip(GeneralOptions& options, const std::string& tipsPath, const CalendarDay& today)
{
    EverydayTip tip;
    if (!options.showTips)
        return tip;
    MoveOnForToday(options, today);
    // Read whole only when it is a file of a tips file's size: a named pipe would never end.
    const std::optional<std::string> bytes = ReadWholeFile(tipsPath, kLargestTipsFileBytes);
    if (!bytes) {
        tip.missingFileMessage = QStringLiteral("Not found file: ") + QString::fromStdString(tipsPath);
        return tip;
    }
    const QStringList lines = DecodeEightBitText(QByteArray::fromStdString(*bytes)).split(QLatin1Char('\n'));
    if (options.tipIndex <= lines.size()) {
        tip.text = lines[options.tipIndex - 1];
        if (tip.text.endsWith(QLatin1Char('\r')))
            tip.text.chop(1);
        // A tip is a sentence: a line of more than a few KB, or with no visible character, is none.
        if (static_cast<std::size_t>(tip.text.toUtf8().size()) > kLongestLanguageTextBytes
            || !HasVisibleCharacter(tip.text))
            tip.text.clear();
    }
    return tip;
}
