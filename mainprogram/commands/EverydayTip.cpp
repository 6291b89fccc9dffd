#include "mainprogram/commands/EverydayTip.h"

#include "common/OptionsRecord.h"
#include "platform/EightBitText.h"

#include <QFile>
#include <QStringList>

#include <filesystem>

namespace {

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
    std::error_code error;
    if (!std::filesystem::is_regular_file(tipsPath, error)) {
        tip.missingFileMessage = QStringLiteral("Not found file: ") + QString::fromStdString(tipsPath);
        return tip;
    }
    QFile file(QString::fromStdString(tipsPath));
    if (!file.open(QIODevice::ReadOnly))
        return tip;
    const QStringList lines = DecodeEightBitText(file.readAll()).split(QLatin1Char('\n'));
    if (options.tipIndex <= lines.size()) {
        tip.text = lines[options.tipIndex - 1];
        if (tip.text.endsWith(QLatin1Char('\r')))
            tip.text.chop(1);
    }
    return tip;
}
