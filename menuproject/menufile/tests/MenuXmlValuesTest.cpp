/*
 * Checks the conversions between menu XML text and numbers, and the cutting of texts to fixed
 * UTF-16 fields. Each test feeds literals to the free functions and shares nothing with the
 * others. Where an element is needed it is built in memory with TinyXML, so no file is read.
 */
#include "menuproject/menufile/MenuXmlValues.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <cfloat>

TEST(MenuXmlValues, NumbersAreFormattedAsTheFilesWriteThem)
{
    EXPECT_EQ("1.00", FormatFixed2(1.0));
    EXPECT_EQ("0.50", FormatFixed2(0.5f));
    EXPECT_EQ("-0.20", FormatFixed2(-0.2));
    EXPECT_EQ("12.50", FormatFixed2(12.5));
    EXPECT_EQ("0.00", FormatFixed2(0.0));
    EXPECT_EQ("-2147483648", FormatInteger(INT32_MIN));
    EXPECT_EQ("07", FormatZeroPadded(7, 2));
    // The width counts the minus sign: "-7" already fills two places, and a third place adds one
    // zero.
    EXPECT_EQ("-7", FormatZeroPadded(-7, 2));
    EXPECT_EQ("-07", FormatZeroPadded(-7, 3));
    EXPECT_EQ("123", FormatZeroPadded(123, 2));
}

TEST(MenuXmlValues, OnlyWholeNumbersParse)
{
    // An empty optional means that the whole text is refused, not read up to the first bad
    // character.
    struct Case {
        const char* text;
        std::optional<std::int64_t> integer;
        std::optional<double> real;
    };
    const Case cases[] = {
        {"42", 42, 42.0},
        {" -7 ", -7, -7.0},
        {"+5", 5, 5.0},
        {"0.50", std::nullopt, 0.5},
        {"0,50", std::nullopt, std::nullopt},
        {"12abc", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"+-3", std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt},
        {"1e400", std::nullopt, std::nullopt},
        {"99999999999999999999", std::nullopt, 1e20},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        EXPECT_EQ(test.integer, ParseInteger(test.text));
        EXPECT_EQ(test.real, ParseReal(test.text));
    }
}

TEST(MenuXmlValues, AttributesOutOfTheirFieldReadAsDefaults)
{
    TiXmlElement element("button");
    element.SetAttribute("id", "4294967296");
    element.SetAttribute("x", "-2147483648");
    element.SetAttribute("clrfont", "-1");
    element.SetAttribute("lfItalic", "257");
    // 1e39 lies beyond the largest float, about 3.4e38, so the attribute must give no value.
    element.SetAttribute("opacity", "1e39");
    element.SetAttribute("starttime", "nan");
    EXPECT_EQ(0, ReadInt32Attribute(element, "id"));
    EXPECT_EQ(INT32_MIN, ReadInt32Attribute(element, "x"));
    EXPECT_EQ(0xFFFFFFFFu, ReadColorRefAttribute(element, "clrfont"));
    EXPECT_EQ(257, ReadInt32Attribute(element, "lfItalic"));
    EXPECT_FALSE(ReadFloatAttribute(element, "opacity").has_value());
    EXPECT_EQ(0.0, ReadRealAttribute(element, "starttime"));
    EXPECT_EQ(0, ReadInt32Attribute(element, "missing"));
}

TEST(MenuXmlValues, CaptionsAreCutWithoutSplittingACharacter)
{
    TiXmlElement element("text");
    // Four units fit beside the terminator; the fourth and fifth form one character.
    element.LinkEndChild(new TiXmlText("abc\xF0\x9F\x98\x80"
                                       "d"));
    // Filled without a terminator, so the expected text also depends on the call writing one.
    char16_t field[5] = {u'x', u'x', u'x', u'x', u'x'};
    ReadCutTextField(&element, field);
    EXPECT_EQ(u"abc", FieldText(field));

    // The same text needs six units and a terminator. A path that does not fit comes back empty,
    // because a shortened one would name another file.
    char16_t path[5] = {u'x'};
    ReadPathField(&element, path);
    EXPECT_EQ(u"", FieldText(path));
}
