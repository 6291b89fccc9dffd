#include "mainprogram/target/TypedText.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringDecoder>

namespace {

constexpr char32_t kCancelTag = 0xE007F;
constexpr char32_t kWavingBlackFlag = 0x1F3F4;

bool IsTag(char32_t character)
{
    return character >= 0xE0020 && character <= kCancelTag;
}

// The format characters that words of real names are written with: the zero-width
// non-joiner and joiner (Persian, the Indic scripts, emoji sequences), the number signs of
// Arabic, Syriac and Kaithi, the Mongolian vowel separator, and the format controls of
// Egyptian hieroglyphs, Duployan shorthand and musical notation.
bool IsFormatCharacterOfWords(char32_t character)
{
    return character == 0x200C || character == 0x200D || (character >= 0x0600 && character <= 0x0605)
        || character == 0x06DD || character == 0x070F || character == 0x0890 || character == 0x0891
        || character == 0x08E2 || character == 0x180E || character == 0x110BD || character == 0x110CD
        || (character >= 0x13430 && character <= 0x1345F) || (character >= 0x1BCA0 && character <= 0x1BCA3)
        || (character >= 0x1D173 && character <= 0x1D17A);
}

bool IsControlOrSeparator(char32_t character)
{
    return character < 0x20 || (character >= 0x7F && character <= 0x9F) || character == 0x2028 || character == 0x2029;
}

} // namespace

bool HoldsControlOrSeparator(std::string_view text)
{
    // Bytes that are no UTF-8 become U+FFFD; a byte order mark at the start is judged as well.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString decoded = decoder(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    const QList<uint> characters = decoded.toUcs4();
    char32_t previous = 0;
    for (const uint code : characters) {
        const auto character = static_cast<char32_t>(code);
        // Tags spell a flag's region after the black flag, up to the cancel tag; elsewhere
        // they are invisible letters.
        const bool flagTag
            = IsTag(character) && (previous == kWavingBlackFlag || (IsTag(previous) && previous != kCancelTag));
        if (IsControlOrSeparator(character)
            || (QChar::category(character) == QChar::Other_Format && !IsFormatCharacterOfWords(character) && !flagTag))
            return true;
        previous = character;
    }
    return false;
}
