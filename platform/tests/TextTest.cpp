/*
 * Pins down what the text helpers return for exact inputs: eight-bit decoding and encoding,
 * fixed-size UTF-16 fields, UTF-8 checking, blank trimming and XML parsing. The decoding,
 * validation and trimming tests walk tables and print the failing row, so a new case is one more
 * row. No test leaves state for another, and only the XML test starts threads.
 */
#include "platform/EightBitText.h"
#include "platform/TrimBlanks.h"
#include "platform/WideText.h"
#include "platform/XmlFile.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The bytes come from a string literal through std::string, which stops at the first NUL, so a row
// cannot hold a zero byte unless it also gives a length.
struct DecodeCase {
    const char* what;
    std::string bytes;
    QString text;
};

// The choice of encoding is made once for the whole input. C3 A9 E9 starts with a valid é, yet the
// stray E9 turns all three bytes into Windows-1252, giving "Ã©é". The byte-order mark is dropped
// only when everything after it is valid UTF-8.
TEST(EightBitText, DecodesUtf8AndFallsBackToWindows1252)
{
    const std::vector<DecodeCase> cases = {
        {"empty", "", QString()},
        {"ASCII", "Qv Discoria 4.0", u"Qv Discoria 4.0"_qs},
        {"UTF-8 accents", "caf\xC3\xA9 na\xC3\xAFve", u"café naïve"_qs},
        {"UTF-8 CJK and emoji", "\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x8E\xAC", u"中文 🎬"_qs},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF<tips/>", u"<tips/>"_qs},
        {"Windows-1252 letters", "caf\xE9 \xFF", u"café ÿ"_qs},
        {"Windows-1252 euro and quotes", "\x80 5 \x93q\x94 \x8A\x9F\x99", u"€ 5 “q” ŠŸ™"_qs},
        {"Windows-1252 undefined bytes", "\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"_qs},
        {"valid UTF-8 then a stray byte: all Windows-1252", "\xC3\xA9\xE9", u"Ã©é"_qs},
        {"truncated UTF-8 at the end", "ab\xE4\xB8", u"abä¸"_qs},
        {"mark before invalid bytes: all Windows-1252", "\xEF\xBB\xBF\xE9", u"ï»¿é"_qs},
    };
    for (const DecodeCase& row : cases) {
        const QByteArray bytes(row.bytes.data(), qsizetype(row.bytes.size()));
        EXPECT_EQ(DecodeEightBitText(bytes), row.text) << row.what;
    }
}

TEST(EightBitText, EncodesUtf8WithoutMarkAndReadsItBack)
{
    // The sample mixes sequences of two bytes (é), three (中, €) and four (🎬), and the exact
    // comparison below also fails if EF BB BF is put in front.
    const QString text = u"<tip>café 中文 € 🎬</tip>"_qs;
    const QByteArray bytes = EncodeEightBitText(text);
    EXPECT_EQ(bytes, QByteArray("<tip>caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87 \xE2\x82\xAC \xF0\x9F\x8E\xAC</tip>"));
    EXPECT_EQ(DecodeEightBitText(bytes), text);
}

TEST(WideText, ReadsAnUnterminatedFieldOnlyWithinItsArray)
{
    // A heap array of exactly 260 units, so the sanitizer sees any read past its end.
    constexpr std::size_t kCapacity = 260;
    const auto field = std::make_unique<char16_t[]>(kCapacity);
    // make_unique zeroes the array, so without this fill the first unit would end the field and
    // the read would never reach the capacity limit.
    std::fill(field.get(), field.get() + kCapacity, u'A');
    EXPECT_EQ(ReadWideField(field.get(), kCapacity), std::u16string(kCapacity, u'A'));

    field[3] = u'\0';
    EXPECT_EQ(ReadWideField(field.get(), kCapacity), u"AAA");
}

TEST(WideText, WritesWhatFitsAndRefusesTheRest)
{
    char16_t field[260];
    // The filler is not zero, so a unit the write skips cannot pass for the terminator or the
    // cleared tail.
    std::fill(std::begin(field), std::end(field), u'x');
    // 259 units and the terminator fill the 260 exactly, the longest text that fits.
    const std::u16string longest(259, u'p');
    ASSERT_TRUE(WriteWideField(field, longest));
    EXPECT_EQ(ReadWideField(field), longest);
    EXPECT_EQ(field[259], u'\0');

    ASSERT_TRUE(WriteWideField(field, u"C:/dvd"));
    EXPECT_EQ(ReadWideField(field), u"C:/dvd");
    // The previous text was 259 units long, so this shows that a shorter write clears everything
    // behind it, not just the unit at index 6.
    EXPECT_TRUE(std::all_of(field + 6, std::end(field), [](char16_t unit) { return unit == u'\0'; }));

    // Refused texts leave the field as it was.
    const std::vector<std::u16string> refused = {std::u16string(260, u'q'), std::u16string(u"a\0b", 3)};
    // 260 units leave no room for the terminator. The other text has a NUL inside and would read
    // back as just "a"; its length is passed because the literal alone would stop there.
    for (const std::u16string& text : refused) {
        EXPECT_FALSE(WriteWideField(field, text)) << text.size();
        EXPECT_EQ(ReadWideField(field), u"C:/dvd");
    }
}

TEST(WideText, ConvertsValidUtf8AndRecognisesInvalid)
{
    const std::vector<std::string> valid = {"", "plain", "caf\xC3\xA9", "\xE4\xB8\xAD\xE6\x96\x87", "\xF0\x9F\x8E\xAC"};
    for (const std::string& text : valid) {
        EXPECT_TRUE(IsValidUtf8(text)) << testing::PrintToString(text);
        EXPECT_EQ(Utf8FromWide(WideFromUtf8(text)), text) << testing::PrintToString(text);
    }
    // One character past U+FFFF takes two UTF-16 units, here D83C DFAC.
    EXPECT_EQ(WideFromUtf8("\xF0\x9F\x8E\xAC"), u"\U0001F3AC");

    const std::vector<std::string> invalid = {
        "caf\xE9", // Windows-1252 byte
        "ab\xC3", // sequence cut at the end
        "\x80", // lone continuation byte
        "\xC0\xAF", // overlong
        "\xED\xA0\x80", // surrogate
        "\xF4\x90\x80\x80", // past U+10FFFF
        "\xFF\xFE",
    };
    for (const std::string& text : invalid)
        EXPECT_FALSE(IsValidUtf8(text)) << testing::PrintToString(text);
}

TEST(TrimBlanks, TrimsSpacesTabsAndLineEndsAtTheEndsOnly)
{
    // Just space, tab, CR and LF count as blanks. Vertical tab, form feed and the no-break space
    // (C2 A0) stay, as do blanks inside the text.
    const std::vector<std::pair<std::string_view, std::string_view>> cases = {
        {"", ""},
        {" \t\r\n", ""},
        {"plain", "plain"},
        {"  *.avi ", "*.avi"},
        {"\tCannot jump\r\n", "Cannot jump"},
        {"\n a b\tc \r", "a b\tc"},
        {"\v\fform\f\v", "\v\fform\f\v"},
        {"\xC2\xA0no-break\xC2\xA0", "\xC2\xA0no-break\xC2\xA0"},
    };
    for (const auto& [text, trimmed] : cases)
        EXPECT_EQ(TrimBlanks(text), trimmed) << testing::PrintToString(std::string(text));
}

} // namespace

// TinyXML keeps its whitespace condensing in one switch for the whole process, so a parse on one
// thread could disturb another. Four threads with 500 parses each give that a chance to show as
// collapsed blanks.
TEST(XmlFile, KeepsBlanksWhileOtherThreadsParse)
{
    const std::string xml = "<title>Summer  holidays   2024</title>";
    // The threads only count failures, atomically, and the main thread checks the total after
    // joining them.
    std::atomic<int> condensed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                TiXmlDocument document;
                if (!ParseXmlText(xml, document) || ElementText(document.RootElement()) != "Summer  holidays   2024")
                    ++condensed;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(condensed.load(), 0);
}
