/*
 * Turns numbers and texts into XML attributes, elements and fixed UTF-16 fields, and back again.
 * Numbers go through to_chars and from_chars, which ignore the locale, so a decimal point stays a
 * point everywhere. The integer and real attribute readers fall back to MenuXmlDefaultValue when
 * parsing or the range check fails, while the float reader returns empty and leaves the choice to
 * its caller. Field functions take a capacity in UTF-16 units that includes the terminator; paths
 * are stored whole or not at all, other texts are cut.
 */
#include "menuproject/menufile/MenuXmlValues.h"

#include "menuproject/menufile/MenuXmlDefaults.h"
#include "platform/TrimBlanks.h"
#include "platform/WideText.h"

#include <tinyxml.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Trims the blanks and a leading '+', which from_chars does not take; false when no
// number can follow.
bool StripPlusSign(std::string_view& text)
{
    text = TrimBlanks(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // from_chars takes a minus itself, so without this check "+-5" would read as -5.
        if (text.empty() || text.front() == '-')
            return false;
    }
    return !text.empty();
}

// A missing attribute and one that does not parse both come back empty, so callers handle them
// alike.
std::optional<std::int64_t> IntegerAttribute(const TiXmlElement& element, const char* name)
{
    const char* value = element.Attribute(name);
    if (value == nullptr)
        return std::nullopt;
    return ParseInteger(value);
}

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

} // namespace

std::string FormatInteger(std::int64_t value)
{
    // The longest value, the lowest 64-bit integer, takes 20 characters. to_chars writes no
    // terminator, so the string is built up to result.ptr.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string FormatZeroPadded(std::int64_t value, int width)
{
    std::string text = FormatInteger(value);
    // Zeros go in after the sign: -5 at width 3 becomes "-05", not "0-5".
    const std::size_t signLength = value < 0 ? 1 : 0;
    // A negative width is raised to 0 before the cast, which would otherwise turn it into a huge
    // size.
    if (text.size() < static_cast<std::size_t>(std::max(width, 0)))
        text.insert(signLength, static_cast<std::size_t>(width) - text.size(), '0');
    return text;
}

std::string FormatFixed2(double value)
{
    // The largest double has 309 digits before the point; with sign, point and two decimals that
    // makes 313 characters.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    std::string text(buffer, result.ptr);
    // The field width of "%3.2f"; only "nan" and "inf" are short enough to need it.
    if (text.size() < 3)
        text.insert(0, 3 - text.size(), ' ');
    return text;
}

std::optional<std::int64_t> ParseInteger(std::string_view text)
{
    if (!StripPlusSign(text))
        return std::nullopt;
    std::int64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, so "12a" and "1.5" are refused, as is a number too large for
    // 64 bits.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<double> ParseReal(std::string_view text)
{
    if (!StripPlusSign(text))
        return std::nullopt;
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts "inf" and "nan" as numbers, so they are turned away by the isfinite
    // check.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

void SetIntegerAttribute(TiXmlElement& element, const char* name, std::int64_t value)
{
    element.SetAttribute(name, FormatInteger(value).c_str());
}

void SetFixed2Attribute(TiXmlElement& element, const char* name, double value)
{
    element.SetAttribute(name, FormatFixed2(value).c_str());
}

std::int32_t ReadInt32Attribute(const TiXmlElement& element, const char* name)
{
    const std::optional<std::int64_t> value = IntegerAttribute(element, name);
    // An out-of-range number such as 3000000000 takes the default instead of being cut to its low
    // 32 bits.
    if (!value || *value < std::numeric_limits<std::int32_t>::min()
        || *value > std::numeric_limits<std::int32_t>::max())
        return static_cast<std::int32_t>(MenuXmlDefaultValue(name));
    return static_cast<std::int32_t>(*value);
}

std::int32_t ReadInt32Attribute(const TiXmlElement& element, const char* name, MenuNumberBounds bounds)
{
    // The default is clamped as well. With kPagePositionBounds, 5000 reads as 1440 and -5000 as
    // -1440.
    return std::clamp(ReadInt32Attribute(element, name), bounds.lowest, bounds.highest);
}

std::uint32_t ReadColorRefAttribute(const TiXmlElement& element, const char* name)
{
    // Written unsigned; a signed 32-bit spelling of the same bits is taken too.
    const std::optional<std::int64_t> value = IntegerAttribute(element, name);
    if (!value || *value < std::numeric_limits<std::int32_t>::min()
        || *value > std::numeric_limits<std::uint32_t>::max())
        return static_cast<std::uint32_t>(MenuXmlDefaultValue(name));
    // The cast keeps the low 32 bits, so "-1" and "4294967295" both read as 0xFFFFFFFF.
    return static_cast<std::uint32_t>(*value);
}

double ReadRealAttribute(const TiXmlElement& element, const char* name)
{
    const char* text = element.Attribute(name);
    const std::optional<double> value = text ? ParseReal(text) : std::nullopt;
    return value ? *value : MenuXmlDefaultValue(name);
}

std::optional<float> ReadFloatAttribute(const TiXmlElement& element, const char* name)
{
    const char* text = element.Attribute(name);
    const std::optional<double> value = text ? ParseReal(text) : std::nullopt;
    // Tested before the cast, because converting a double beyond the range of float is undefined.
    if (!value || std::fabs(*value) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(*value);
}

TiXmlElement* AppendElement(TiXmlNode& parent, const char* name)
{
    auto* element = new TiXmlElement(name);
    // The parent now owns the element and deletes it with itself; callers must not delete the
    // returned pointer.
    parent.LinkEndChild(element);
    return element;
}

TiXmlElement* AppendTextElement(TiXmlNode& parent, const char* name, std::string_view utf8Text)
{
    TiXmlElement* element = AppendElement(parent, name);
    // TinyXML drops a text made only of blanks when it reads it; writing it empty keeps
    // the file what every reader sees.
    if (utf8Text.find_first_not_of(" \t\n\r\v\f") == std::string_view::npos)
        utf8Text = {};
    element->LinkEndChild(new TiXmlText(std::string(utf8Text)));
    return element;
}

TiXmlElement* AppendTextElement(TiXmlNode& parent, const char* name, std::u16string_view text)
{
    return AppendTextElement(parent, name, Utf8FromWide(text));
}

std::int32_t PositionOf(std::size_t count)
{
    // The minimum is taken before the cast, so a huge count cannot turn negative.
    return static_cast<std::int32_t>(std::min<std::size_t>(count, INT32_MAX));
}

bool ElementHasText(const TiXmlElement* element)
{
    const char* text = element ? element->GetText() : nullptr;
    return text != nullptr && *text != '\0';
}

void ReadPathField(const TiXmlElement* element, char16_t* field, std::size_t capacity)
{
    StorePathField(ElementText(element), field, capacity);
}

void ReadCutTextField(const TiXmlElement* element, char16_t* field, std::size_t capacity)
{
    std::u16string text = WideFromUtf8(ElementText(element));
    // The text ends at its first zero unit, as a reader of the field would see it.
    text.erase(std::find(text.begin(), text.end(), u'\0'), text.end());
    // Must come before the subtraction below, where a capacity of 0 would wrap around.
    if (capacity == 0)
        return;
    if (text.size() > capacity - 1) {
        // One unit is kept for the terminator. With capacity 4, "ab" plus a surrogate pair is cut
        // to 3 units, then to 2 so the pair goes as a whole.
        std::size_t length = capacity - 1;
        // Never keep half of a surrogate pair.
        if (length > 0 && IsHighSurrogate(text[length - 1]))
            --length;
        text.resize(length);
    }
    WriteWideField(field, capacity, text);
}

bool StorePathField(std::string_view path, char16_t* field, std::size_t capacity)
{
    // A zero byte inside the path is refused, since the field would end there and name another
    // file.
    if (IsValidUtf8(path) && path.find('\0') == std::string_view::npos
        && WriteWideField(field, capacity, WideFromUtf8(path)))
        return true;
    std::fill(field, field + capacity, u'\0');
    return false;
}

std::u16string_view FieldText(const char16_t* field, std::size_t capacity)
{
    // A field with no terminator is read to its full capacity, never past it. The view points into
    // the field, so it lasts only as long as the field does.
    const char16_t* end = std::find(field, field + capacity, u'\0');
    return std::u16string_view(field, static_cast<std::size_t>(end - field));
}

std::string FieldUtf8(const char16_t* field, std::size_t capacity)
{
    return Utf8FromWide(FieldText(field, capacity));
}
