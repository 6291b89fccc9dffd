#include "platform/EightBitText.h"

#include "platform/WideText.h"

#include <string_view>

namespace {

// Windows-1252 at 0x80-0x9F; the five bytes it leaves undefined keep their own value,
// as Windows itself decodes them. Every other byte is the code point of the same value.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 0x98
};

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

QString DecodeWindows1252(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text[i] = QChar(byte >= 0x80 && byte <= 0x9F ? kWindows1252High[byte - 0x80] : char16_t(byte));
    }
    return text;
}

} // namespace

QString DecodeEightBitText(const QByteArray& bytes)
{
    QByteArrayView utf8(bytes);
    if (utf8.startsWith(QByteArrayView(kUtf8Bom.data(), qsizetype(kUtf8Bom.size()))))
        utf8 = utf8.sliced(qsizetype(kUtf8Bom.size()));
    if (IsValidUtf8(std::string_view(utf8.data(), std::size_t(utf8.size()))))
        return QString::fromUtf8(utf8);
    return DecodeWindows1252(bytes);
}

QByteArray EncodeEightBitText(const QString& text)
{
    return text.toUtf8();
}
