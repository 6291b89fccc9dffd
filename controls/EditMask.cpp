/*
 * Keeps a masked field's text in shape by starting from the old text and changing at most one
 * position per edit. rebuild() chooses its path by the last key, and isEditable() tells positions
 * for input from literals. The object holds only the mask, so the caller keeps the text and the
 * caret between edits.
 */
#include "controls/EditMask.h"

#include <algorithm>

namespace {

constexpr QChar kDigitPosition = QLatin1Char('#');
constexpr QChar kLetterPosition = QLatin1Char('?');

// Caret places after which a typed digit starts the minutes or the seconds of
// "hh:mm:ss": no such digit is above 5.
bool StartsMinutesOrSeconds(int caret)
{
    // Caret 4 means the character went in at position 3, the first one after "hh:". rebuild()
    // applies this whatever the mask is.
    return caret == 4 || caret == 7;
}

} // namespace

EditMask::EditMask(const QString& mask)
    : m_mask(mask)
{
}

bool EditMask::isEditable(int position) const
{
    if (position < 0 || position >= m_mask.size())
        return false;
    const QChar kind = m_mask.at(position);
    return kind == kDigitPosition || kind == kLetterPosition;
}

QString EditMask::textOf(const QString& characters) const
{
    QString text = m_mask;
    int next = 0;
    // Mask "##:##" with the characters "123" gives "12:3_"; characters beyond the last editable
    // position are dropped.
    for (int position = 0; position < m_mask.size(); ++position) {
        if (isEditable(position))
            text[position] = next < characters.size() ? characters.at(next++) : kPlaceholder;
    }
    return text;
}

QString EditMask::digitsOf(const QString& text) const
{
    QString digits;
    for (int position = 0; position < std::min(m_mask.size(), text.size()); ++position) {
        if (isEditable(position))
            digits += text.at(position);
    }
    return digits;
}

void EditMask::resetPosition(QString& text, int position) const
{
    if (position < 0 || position >= m_mask.size() || position >= text.size())
        return;
    text[position] = isEditable(position) ? kPlaceholder : m_mask.at(position);
}

bool EditMask::accepts(int position, QChar character) const
{
    if (position >= m_mask.size())
        return false;
    const QChar kind = m_mask.at(position);
    if (kind == kDigitPosition)
        return character >= QLatin1Char('0') && character <= QLatin1Char('9');
    if (kind == kLetterPosition)
        return (character >= QLatin1Char('a') && character <= QLatin1Char('z'))
            || (character >= QLatin1Char('A') && character <= QLatin1Char('Z'));
    // A literal position takes any character, because rebuild() writes the mask's own there
    // instead of the typed one.
    return true;
}

MaskedEdit EditMask::rebuild(const QString& oldText, const QString& newText, int caret, MaskKey lastKey) const
{
    if (newText == oldText)
        return {oldText, caret};
    const int length = static_cast<int>(oldText.size());
    QString text = oldText;
    // The caret has already moved back, so it stands on the position to empty. "12:34" with the
    // caret at 3 becomes "12:_4", and the caret steps over the colon to 2.
    if (lastKey == MaskKey::Backspace) {
        resetPosition(text, caret);
        while (caret > 0 && !isEditable(caret - 1) && caret - 1 < m_mask.size())
            --caret;
        return {text, caret};
    }
    // Delete leaves the caret in place, so it is moved on by hand: "12:34" with the caret at 1
    // becomes "1_:34" with the caret at 3.
    if (lastKey == MaskKey::Delete) {
        resetPosition(text, caret);
        ++caret;
        while (caret < length && !isEditable(caret))
            ++caret;
        return {text, std::min(caret, length)};
    }
    if (caret <= 0)
        return {text, 0};
    const int position = caret - 1;
    // The character's low 8 bits, as the field was designed to read it.
    const QChar typed = position < newText.size() ? QChar(newText.at(position).unicode() & 0xFF) : QChar();
    const bool refused = StartsMinutesOrSeconds(caret) && typed > QLatin1Char('5');
    // accepts() bounds the position by the mask, which keeps m_mask.at() in range. A character
    // that is not taken leaves the old text, but the caret still moves on.
    if (!refused && accepts(position, typed) && position < text.size())
        text[position] = isEditable(position) ? typed : m_mask.at(position);
    while (caret < length && !isEditable(caret))
        ++caret;
    return {text, std::min(caret, length)};
}
