#pragma once

#include <QString>

#include <cstddef>
#include <optional>
#include <string>

class TiXmlElement;

// The bounds of what the language file gives. A value past them counts as missing: the
// built-in English, or the value before it, stands in.

// A sentence of the program fills a few lines of a dialog: more is no text of the program,
// and a window laying it out would hold the person up.
inline constexpr std::size_t kLongestLanguageTextBytes = 4096;
// The smallest and the largest font a window shows its words in, in pixels of either sign
// of a LOGFONT height; a height of 0 is the default font's.
inline constexpr int kSmallestFontPixels = 8;
inline constexpr int kLargestFontPixels = 72;

// True when the text holds a character a person sees: no blank, no-break or zero-width
// space, control or format character, nor a letter drawn blank (platform/BlankLetters.h), counts.
bool HasVisibleCharacter(const QString& text);
// A text of the language file a window may show: at most kLongestLanguageTextBytes of
// UTF-8 holding a visible character.
bool IsUsableLanguageText(const char* utf8);
// 0, or kSmallestFontPixels to kLargestFontPixels of either sign.
bool IsUsableFontHeight(int height);

// The first value of the enabled languages past its bound, as "a text with no visible
// character at "English/dlg_main/start""; none when every value is within its bound.
std::optional<std::string> LanguageValueFault(const TiXmlElement& root);
// The first language whose name is past the bounds of a text, as "a language name of more
// than 4096 bytes at language 2" (counted from 1 in document order); none when every name
// is within them.
std::optional<std::string> LanguageNameFault(const TiXmlElement& root);
