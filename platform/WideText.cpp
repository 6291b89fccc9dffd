/*
 * Copies text in and out of fixed UTF-16 arrays and converts between UTF-16 and UTF-8 with Qt's
 * codecs; no state is kept between calls.
 */
#include "platform/WideText.h"

#include <QString>
#include <QStringDecoder>

#include <algorithm>

std::u16string ReadWideField(const char16_t* field, std::size_t capacity)
{
    // Without a terminator in the array, find gives its end and all capacity units become the
    // text.
    const char16_t* end = std::find(field, field + capacity, u'\0');
    return std::u16string(field, end);
}

bool WriteWideField(char16_t* field, std::size_t capacity, std::u16string_view text)
{
    // The terminator needs a unit of its own, so 260 units take at most 259. A zero inside the
    // text is refused because ReadWideField would stop at it.
    if (capacity == 0 || text.size() >= capacity || text.find(u'\0') != std::u16string_view::npos)
        return false;
    std::copy(text.begin(), text.end(), field);
    std::fill(field + text.size(), field + capacity, u'\0');
    return true;
}

bool IsValidUtf8(std::string_view text)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    return !decoder.hasError();
}

std::string Utf8FromWide(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

std::u16string WideFromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toStdU16String();
}
