#pragma once

#include "platform/XmlFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

class TiXmlElement;
class TiXmlNode;

// Values of the system's XML files, written and read the same in every locale.
//
// A missing attribute, or one that is not a number the field can hold, is read by one of
// two rules:
// - default: the field takes the attribute's default (MenuXmlDefaults.h), through the
//   Read...Attribute functions below. The designer's side reads so: the menu project
//   reader and the template reader (menuproject/), and the main program's reader of the
//   pages and its upkeep of the menu files (mainprogram/).
// - keep: the field stays as it was, and numbers are held to what a page can show. The
//   reader of the render records reads so (menuproject/renderproject/), for the
//   page renderer and the authoring worker.

// Values of the button attribute "ownertype".
inline constexpr std::int32_t kTitleButtonOwnerType = 1;
inline constexpr std::int32_t kChapterButtonOwnerType = 2;

std::string FormatInteger(std::int64_t value);
// "%0<width>d": at least width characters, the sign included, padded with zeros.
std::string FormatZeroPadded(std::int64_t value, int width);
// "%3.2f": two decimals ("1.00", "0.50", "-0.20").
std::string FormatFixed2(double value);

// A decimal integer, optionally signed, blanks around it allowed; nothing else.
std::optional<std::int64_t> ParseInteger(std::string_view text);
// A finite decimal number; "nan", "inf" and trailing characters are not numbers.
std::optional<double> ParseReal(std::string_view text);

// Attribute writers: the value is formatted here, never by the C library's locale.
void SetIntegerAttribute(TiXmlElement& element, const char* name, std::int64_t value);
void SetFixed2Attribute(TiXmlElement& element, const char* name, double value);

// The range a number of a menu file is held to as it is read, so that no sum, stretch or
// scale of it leaves 32 bits and nothing is drawn, extracted or rendered far beyond what a
// DVD menu can show.
struct MenuNumberBounds {
    std::int32_t lowest;
    std::int32_t highest;
};
// Page pixels. No page is wider than 720 nor taller than 576 pixels; a button or text may
// hang over an edge, and within two page widths of the corner lies all that can show.
inline constexpr MenuNumberBounds kPagePositionBounds{-2 * 720, 2 * 720};
inline constexpr MenuNumberBounds kPageSizeBounds{0, 2 * 720};

// Attribute readers. A missing attribute, or one that is not a number or out of the
// field's range, reads as its default (MenuXmlDefaults.h).
std::int32_t ReadInt32Attribute(const TiXmlElement& element, const char* name);
// The same held to the bounds.
std::int32_t ReadInt32Attribute(const TiXmlElement& element, const char* name, MenuNumberBounds bounds);
std::uint32_t ReadColorRefAttribute(const TiXmlElement& element, const char* name);
double ReadRealAttribute(const TiXmlElement& element, const char* name);
// Empty when the attribute is missing, not a number or outside the range of a float.
std::optional<float> ReadFloatAttribute(const TiXmlElement& element, const char* name);

// Appends a child element; with text, the element gets a text node even when the text
// is empty, so it prints as <name></name>. A text of blanks only is written empty, as
// TinyXML reads it.
TiXmlElement* AppendElement(TiXmlNode& parent, const char* name);
TiXmlElement* AppendTextElement(TiXmlNode& parent, const char* name, std::string_view utf8Text);
TiXmlElement* AppendTextElement(TiXmlNode& parent, const char* name, std::u16string_view text);

bool ElementHasText(const TiXmlElement* element);

// A count or position of children as the model's 32-bit field, held at INT32_MAX.
std::int32_t PositionOf(std::size_t count);

// Element text into a fixed UTF-16 field. A path that does not fit, or is not valid
// UTF-8, leaves the field empty: a cut path would name another file. Other texts
// (captions, face names) are cut to the field.
void ReadPathField(const TiXmlElement* element, char16_t* field, std::size_t capacity);
void ReadCutTextField(const TiXmlElement* element, char16_t* field, std::size_t capacity);
// Stores path (UTF-8) in the field; false (field emptied) when it does not fit.
bool StorePathField(std::string_view path, char16_t* field, std::size_t capacity);
std::u16string_view FieldText(const char16_t* field, std::size_t capacity);
std::string FieldUtf8(const char16_t* field, std::size_t capacity);

template <std::size_t N> void ReadPathField(const TiXmlElement* element, char16_t (&field)[N])
{
    ReadPathField(element, field, N);
}

template <std::size_t N> void ReadCutTextField(const TiXmlElement* element, char16_t (&field)[N])
{
    ReadCutTextField(element, field, N);
}

template <std::size_t N> bool StorePathField(std::string_view path, char16_t (&field)[N])
{
    return StorePathField(path, field, N);
}

template <std::size_t N> std::u16string_view FieldText(const char16_t (&field)[N])
{
    return FieldText(field, N);
}

template <std::size_t N> std::string FieldUtf8(const char16_t (&field)[N])
{
    return FieldUtf8(field, N);
}

template <std::size_t N> void ClearField(char16_t (&field)[N])
{
    for (char16_t& unit : field)
        unit = u'\0';
}

// The whole field, terminator and the zeros after it included.
template <std::size_t N> void CopyField(char16_t (&target)[N], const char16_t (&source)[N])
{
    std::copy(std::begin(source), std::end(source), std::begin(target));
}
