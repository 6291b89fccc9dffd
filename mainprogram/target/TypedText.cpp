#include "mainprogram/target/TypedText.h"

#include "platform/BlankLetters.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace {

constexpr char32_t kZeroWidthNonJoiner = 0x200C;
constexpr char32_t kZeroWidthJoiner = 0x200D;
constexpr char32_t kCancelTag = 0xE007F;
constexpr char32_t kWavingBlackFlag = 0x1F3F4;

using Characters = QList<uint>;

bool IsTag(char32_t character)
{
    return character >= 0xE0020 && character <= kCancelTag;
}

// The format characters that words of real names are written with, wherever they stand:
// the number signs of Arabic, Syriac and Kaithi, and the Mongolian vowel separator.
bool IsFormatCharacterOfWords(char32_t character)
{
    return (character >= 0x0600 && character <= 0x0605) || character == 0x06DD || character == 0x070F
        || character == 0x0890 || character == 0x0891 || character == 0x08E2 || character == 0x180E
        || character == 0x110BD || character == 0x110CD;
}

// The format controls that join or group the signs of one script: Egyptian hieroglyphs,
// Duployan shorthand, musical notation. Each stands beside a sign of its script.
struct ScriptControls {
    char32_t firstControl;
    char32_t lastControl;
    char32_t firstSign;
    char32_t lastSign;

    bool controls(char32_t character) const { return character >= firstControl && character <= lastControl; }
    bool signs(char32_t character) const
    {
        return character >= firstSign && character <= lastSign && !controls(character);
    }
};

constexpr ScriptControls kScriptControls[] = {
    {0x13430, 0x1343F, 0x13000, 0x143FF}, // Egyptian hieroglyphs and their extension
    {0x1BCA0, 0x1BCA3, 0x1BC00, 0x1BC9F}, // Duployan
    {0x1D173, 0x1D17A, 0x1D100, 0x1D1FF}, // musical symbols
};

bool IsMark(char32_t character)
{
    const QChar::Category category = QChar::category(character);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
        || category == QChar::Mark_Enclosing;
}

bool IsControlOrSeparator(char32_t character)
{
    return character < 0x20 || (character >= 0x7F && character <= 0x9F) || character == 0x2028 || character == 0x2029;
}

// What takes no room of its own: format characters, marks that sit on another character,
// letters drawn blank.
bool IsInvisible(char32_t character)
{
    return QChar::category(character) == QChar::Other_Format || IsMark(character) || IsBlankLetter(character);
}

// A character that shows by itself: no space, control, separator or invisible character.
bool IsShown(char32_t character)
{
    return !IsInvisible(character) && !IsControlOrSeparator(character)
        && QChar::category(character) != QChar::Separator_Space;
}

Characters Decoded(std::string_view text)
{
    // Bytes that are no UTF-8 become U+FFFD; a byte order mark at the start is judged as well.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return QString(decoder(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())))).toUcs4();
}

// The end of a flag's tag sequence that starts at index: the black flag before it, region
// tags, then the cancel tag. Null when the tags there spell no whole flag.
std::optional<qsizetype> FlagTagsEnd(const Characters& characters, qsizetype index)
{
    if (index == 0 || characters[index - 1] != kWavingBlackFlag)
        return std::nullopt;
    qsizetype end = index;
    while (end < characters.size() && IsTag(characters[end]) && characters[end] != kCancelTag)
        ++end;
    if (end == index || end == characters.size() || characters[end] != kCancelTag)
        return std::nullopt;
    return end;
}

// Whether the character before index, past the marks on it, shows: a joiner then joins
// it to the next. A whole flag counts as shown.
bool ShownBefore(const Characters& characters, qsizetype index)
{
    while (index > 0 && IsMark(characters[index - 1]))
        --index;
    return index > 0 && (IsShown(characters[index - 1]) || characters[index - 1] == kCancelTag);
}

bool ShownAfter(const Characters& characters, qsizetype index)
{
    return index + 1 < characters.size() && IsShown(characters[index + 1]);
}

// Whether the script control at index has a sign of its script beside it, past the
// marks and the other controls of that script.
bool BesideItsScript(const Characters& characters, qsizetype index, const ScriptControls& script)
{
    const auto inRun = [&](uint character) { return script.controls(character) || IsMark(character); };
    qsizetype before = index;
    while (before > 0 && inRun(characters[before - 1]))
        --before;
    qsizetype after = index;
    while (after + 1 < characters.size() && inRun(characters[after + 1]))
        ++after;
    return (before > 0 && script.signs(characters[before - 1]))
        || (after + 1 < characters.size() && script.signs(characters[after + 1]));
}

// Whether the format character at index hides in the name or turns it around; index moves
// past a whole flag's tags.
bool IsStrayFormatCharacter(const Characters& characters, qsizetype& index)
{
    const auto character = static_cast<char32_t>(characters[index]);
    if (IsFormatCharacterOfWords(character))
        return false;
    if (character == kZeroWidthNonJoiner || character == kZeroWidthJoiner)
        return !ShownBefore(characters, index) || !ShownAfter(characters, index);
    if (IsTag(character)) {
        const std::optional<qsizetype> end = FlagTagsEnd(characters, index);
        if (!end)
            return true;
        index = *end;
        return false;
    }
    const auto* script = std::find_if(std::begin(kScriptControls), std::end(kScriptControls),
                                      [&](const ScriptControls& controls) { return controls.controls(character); });
    return script == std::end(kScriptControls) || !BesideItsScript(characters, index, *script);
}

} // namespace

bool HoldsControlOrSeparator(std::string_view text)
{
    const Characters characters = Decoded(text);
    for (qsizetype index = 0; index < characters.size(); ++index) {
        const auto character = static_cast<char32_t>(characters[index]);
        if (IsControlOrSeparator(character))
            return true;
        if (QChar::category(character) == QChar::Other_Format && IsStrayFormatCharacter(characters, index))
            return true;
    }
    return false;
}

bool ShowsNoCharacter(std::string_view name)
{
    const Characters characters = Decoded(name);
    return !characters.empty() && std::all_of(characters.begin(), characters.end(), IsInvisible);
}
