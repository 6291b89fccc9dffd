#include "media/SrtFile.h"

#include "platform/EightBitText.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <filesystem>

namespace {

const QRegularExpression& TimeLinePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(\d+):(\d{1,2}):(\d{1,2})[,.](\d{1,3})\s*-->\s*(\d+):(\d{1,2}):(\d{1,2})[,.](\d{1,3}))"));
    return pattern;
}

// HTML-like tags (<i>, <font color=...>) and ASS overrides ({\an8}) are markup, not text.
const QRegularExpression& MarkupPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(<[^>]*>|\{\\[^}]*\})"));
    return pattern;
}

int64_t Milliseconds(const QRegularExpressionMatch& match, int first)
{
    const int64_t hours = match.captured(first).toLongLong();
    const int64_t minutes = match.captured(first + 1).toLongLong();
    const int64_t seconds = match.captured(first + 2).toLongLong();
    // The digits after the comma are a fraction of a second: ",5" is half a second.
    const int64_t fraction = match.captured(first + 3).leftJustified(3, u'0').toLongLong();
    return ((hours * 60 + minutes) * 60 + seconds) * 1000 + fraction;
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
    QString text = DecodeEightBitText(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    const QStringList lines = text.split(u'\n');

    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QRegularExpressionMatch match = TimeLinePattern().match(lines[index]);
        if (!match.hasMatch())
            continue;
        SrtCue cue;
        cue.startMs = Milliseconds(match, 1);
        cue.endMs = Milliseconds(match, 5);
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
