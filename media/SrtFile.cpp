#include "media/SrtFile.h"

#include "platform/EightBitText.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace {

const QRegularExpression& TimeLinePattern()
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(-?\d+):(\d{1,2}):(\d{1,2})[,.](\d{1,3})\s*-->\s*(-?\d+):(\d{1,2}):(\d{1,2})[,.](\d{1,3})(?!\d))"));
    return pattern;
}

// HTML-like tags (<i>, <font color=...>) and ASS overrides ({\an8}) are markup, not text.
const QRegularExpression& MarkupPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(<[^>]*>|\{\\[^}]*\})"));
    return pattern;
}

// More hours than any film lasts: digits that ran together in a damaged file. Held to
// these, the time is summed within the range of its type.
constexpr qsizetype kLongestHoursDigits = 6;

// A time before the film's start, as tools that shift a whole file leave it, is its start.
// None for hours beyond any film, or minutes or seconds past 59: "00:75:00" is no time.
std::optional<int64_t> Milliseconds(const QRegularExpressionMatch& match, int first)
{
    const QString hoursText = match.captured(first);
    const int64_t minutes = match.captured(first + 1).toLongLong();
    const int64_t seconds = match.captured(first + 2).toLongLong();
    if (minutes >= 60 || seconds >= 60)
        return std::nullopt;
    if (hoursText.startsWith(u'-'))
        return 0;
    if (hoursText.size() > kLongestHoursDigits)
        return std::nullopt;
    const int64_t hours = hoursText.toLongLong();
    // The digits after the comma are a fraction of a second: ",5" is half a second.
    const int64_t fraction = match.captured(first + 3).leftJustified(3, u'0').toLongLong();
    return ((hours * 60 + minutes) * 60 + seconds) * 1000 + fraction;
}

// UTF-16 without its mark, told by where the NULs of its ASCII characters (the numbers and
// time lines every SubRip file has) fall: the high byte of each unit.
std::optional<QStringConverter::Encoding> UnmarkedUtf16(const QByteArray& bytes)
{
    const qsizetype looked = std::min<qsizetype>(bytes.size(), 4096) & ~qsizetype{1};
    qsizetype evenNuls = 0;
    qsizetype oddNuls = 0;
    for (qsizetype index = 0; index < looked; index += 2) {
        evenNuls += bytes[index] == '\0';
        oddNuls += bytes[index + 1] == '\0';
    }
    const qsizetype units = looked / 2;
    if (units == 0)
        return std::nullopt;
    if (oddNuls * 4 >= units && evenNuls * 8 <= oddNuls)
        return QStringConverter::Utf16LE;
    if (evenNuls * 4 >= units && oddNuls * 8 <= evenNuls)
        return QStringConverter::Utf16BE;
    return std::nullopt;
}

// The text as editors save it: UTF-16 by its mark or its NULs, else UTF-8 with or without
// its mark, else Windows-1252.
QString DecodedText(const QByteArray& bytes)
{
    std::optional<QStringConverter::Encoding> utf16;
    if (bytes.startsWith("\xFF\xFE"))
        utf16 = QStringConverter::Utf16LE;
    else if (bytes.startsWith("\xFE\xFF"))
        utf16 = QStringConverter::Utf16BE;
    else
        utf16 = UnmarkedUtf16(bytes);
    if (!utf16)
        return DecodeEightBitText(bytes);
    QStringDecoder decoder(*utf16);
    return decoder.decode(bytes);
}

} // namespace

SrtFileState SrtFile::load(const std::string& path)
{
    m_cues.clear();
    std::error_code error;
    if (path.empty() || (!std::filesystem::exists(path, error) && !error))
        return SrtFileState::Missing;
    if (!IsExistingFile(path))
        return SrtFileState::Refused;
    QFile file(QString::fromStdString(path));
    if (file.size() > kLargestFileBytes || !file.open(QIODevice::ReadOnly))
        return SrtFileState::Refused;
    // The size is read again: the file may have grown since it was looked at.
    const QByteArray bytes = file.read(kLargestFileBytes + 1);
    if (bytes.size() > kLargestFileBytes || file.error() != QFileDevice::NoError)
        return SrtFileState::Refused;
    parse(bytes);
    return SrtFileState::Read;
}

void SrtFile::parse(const QByteArray& bytes)
{
    m_cues.clear();
    QString text = DecodedText(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    const QStringList lines = text.split(u'\n');

    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QRegularExpressionMatch match = TimeLinePattern().match(lines[index]);
        if (!match.hasMatch())
            continue;
        const std::optional<int64_t> startMs = Milliseconds(match, 1);
        const std::optional<int64_t> endMs = Milliseconds(match, 5);
        if (!startMs || !endMs)
            continue;
        SrtCue cue;
        cue.startMs = *startMs;
        cue.endMs = *endMs;
        QStringList textLines;
        while (index + 1 < lines.size() && !lines[index + 1].trimmed().isEmpty()) {
            ++index;
            QString line = lines[index];
            textLines << line.remove(MarkupPattern()).trimmed();
        }
        textLines.removeAll(QString());
        cue.text = textLines.join(u'\n');
        if (!cue.text.isEmpty() && cue.endMs > cue.startMs)
            m_cues.push_back(std::move(cue));
    }
    std::stable_sort(m_cues.begin(), m_cues.end(),
                     [](const SrtCue& a, const SrtCue& b) { return a.startMs < b.startMs; });
}
