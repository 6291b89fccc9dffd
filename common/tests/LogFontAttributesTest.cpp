/*
 * Checks the table that maps attribute names to the numeric fields of a font record, by storing
 * through every entry and looking at the bytes.
 */
#include "common/LogFontAttributes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>

TEST(LogFontAttributes, EveryNumericFieldHasOneAttribute)
{
    // A field listed twice or left out leaves bytes of the record untouched.
    LogFont font;
    std::set<std::string> names;
    for (const LogFontAttribute& attribute : kLogFontAttributes) {
        EXPECT_NE(attribute.wideField == nullptr, attribute.byteField == nullptr) << attribute.name;
        EXPECT_TRUE(names.insert(attribute.name).second) << attribute.name;
        // -1 sets every bit at either width, so a byte that no entry reaches shows up below.
        attribute.store(font, -1);
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(&font);
    for (std::size_t offset = 0; offset < offsetof(LogFont, lfFaceName); ++offset)
        EXPECT_EQ(bytes[offset], 0xFF) << "byte " << offset;
    EXPECT_EQ(font.lfFaceName[0], u'\0');
}

TEST(LogFontAttributes, OneByteFieldsKeepTheLowByteOfANumber)
{
    LogFont font;
    for (const LogFontAttribute& attribute : kLogFontAttributes) {
        attribute.store(font, 257);
        // 257 is 0x0101, so a one-byte field keeps 1.
        EXPECT_EQ(attribute.valueIn(font), attribute.byteField ? 1 : 257) << attribute.name;
    }
}
