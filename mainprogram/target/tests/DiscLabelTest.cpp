#include "mainprogram/target/DiscLabel.h"

#include <gtest/gtest.h>

namespace {

constexpr char kOneLine[]
    = "The disc label holds a line break or another control character. Type or paste one label, on one line.";
constexpr char kNothingShows[] = "The disc label shows no character. Type a label that can be read.";

TEST(DiscLabelTest, LabelsThatCannotNameTheDiscAreRefused)
{
    const struct {
        std::string label;
        std::optional<std::string> refusal;
    } rows[] = {
        {"DiscLabel", std::nullopt},
        {std::string(kMaxDiscLabelBytes, 'A'), std::nullopt},
        {std::string(kMaxDiscLabelBytes + 1, 'A'),
         "The disc label \"" + std::string(kMaxDiscLabelBytes + 1, 'A') + "\" is longer than 32 bytes."},
        {"Ferien 2026 - Teil 1", std::nullopt},
        {"Fête \xc4\x80t\xc3\xa9", std::nullopt}, // second bytes a C1 control's could be
        {".", "The disc label \".\" cannot name a folder."},
        {"..", "The disc label \"..\" cannot name a folder."},
        {"...", std::nullopt},
        {"a/b", "The disc label \"a/b\" must not contain '/', '<' or '>'."},
        {"<best>", "The disc label \"<best>\" must not contain '/', '<' or '>'."},
        {"a>b", "The disc label \"a>b\" must not contain '/', '<' or '>'."},
        // Pasted lines and other control characters, judged as characters, never shown.
        {"AB\nCD\tEF", kOneLine},
        {"AB\r\n", kOneLine},
        {"delete\x7f", kOneLine},
        {"next line\xc2\x85", kOneLine}, // U+0085
        {"C1\xc2\x9f", kOneLine}, // U+009F
        {"AB\xe2\x80\xa8"
         "CD",
         kOneLine}, // U+2028
        {"AB\xe2\x80\xa9"
         "CD",
         kOneLine}, // U+2029
        {"a/b\nc", kOneLine},
    };
    for (const auto& row : rows)
        EXPECT_EQ(DiscLabelRefusal(row.label), row.refusal) << row.label;
}

// Format characters turn a name around or hide in it: a label "AB<U+202E>gpj.exe" makes a
// folder shown as "ABexe.jpg", and an invisible one makes a folder that looks like another.
// They are refused in the words of the other control characters; the format characters that
// words of real names are written with stay.
TEST(DiscLabelTest, BidiControlsAndInvisibleFormatCharactersAreRefusedWhatNamesNeedStays)
{
    const struct {
        const char* what;
        const char* label;
    } refused[] = {
        {"right-to-left override", "AB\u202Egpj.exe"},
        {"left-to-right embedding", "AB\u202ACD"},
        {"right-to-left embedding", "AB\u202BCD"},
        {"pop directional formatting", "AB\u202CCD"},
        {"left-to-right override", "AB\u202DCD"},
        {"left-to-right isolate", "AB\u2066CD"},
        {"right-to-left isolate", "AB\u2067CD"},
        {"first strong isolate", "AB\u2068CD"},
        {"pop directional isolate", "AB\u2069CD"},
        {"left-to-right mark", "AB\u200ECD"},
        {"right-to-left mark", "AB\u200FCD"},
        {"Arabic letter mark", "AB\u061CCD"},
        {"zero-width space", "AB\u200BCD"},
        {"word joiner", "AB\u2060CD"},
        {"byte order mark", "\uFEFFAB"},
        {"soft hyphen", "Ferien\u00ADfilm"},
        {"invisible times", "a\u2062b"},
        {"interlinear annotation", "AB\uFFF9CD"},
        {"tag letters after a letter", "AB\U000E0041\U000E0042"},
        {"tags after a flag's cancel tag", "\U0001F3F4\U000E0067\U000E007F\U000E0067"},
        {"a flag's tags without the cancel tag", "\U0001F3F4\U000E0067\U000E0062\U000E0065"},
        {"a cancel tag right after the black flag", "\U0001F3F4\U000E007F"},
        {"a joiner at the end", "Film\u200C"},
        {"a joiner at the start", "\u200DFilm"},
        {"a joiner beside a space", "Film \u200C2"},
        {"two joiners between letters", "Fi\u200C\u200Dlm"},
        {"musical format controls after a letter", "A\U0001D173\U0001D174"},
        {"Egyptian format controls between letters", "A\U00013430B"},
    };
    for (const auto& row : refused)
        EXPECT_EQ(DiscLabelRefusal(row.label), kOneLine) << row.what;

    const struct {
        const char* what;
        const char* label;
    } kept[] = {
        {"Persian with a zero-width non-joiner", "\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645"},
        {"Hindi with a zero-width joiner", "\u0915\u094D\u200D\u0937"},
        {"a family emoji joined", "\U0001F468\u200D\U0001F469\u200D\U0001F467"},
        {"the flag of Scotland", "\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F"},
        {"an Arabic number sign", "\u0600\u0661\u0662"},
        {"Hebrew, right to left by its letters", "\u05E9\u05DC\u05D5\u05DD 2026"},
        {"a joiner after an emoji's variation selector", "\u2764\uFE0F\u200D\U0001F525"},
        {"a letter with a combining accent", "Fe\u0301te"},
        {"Egyptian hieroglyphs joined", "\U00013000\U00013430\U00013001"},
        {"a beamed pair of musical notes", "\U0001D15F\U0001D173\U0001D15F\U0001D174"},
    };
    for (const auto& row : kept)
        EXPECT_EQ(DiscLabelRefusal(row.label), std::nullopt) << row.what;
}

// A label that shows no character makes a folder that looks nameless: format characters,
// joiners, marks with nothing to sit on, and the letters drawn blank.
TEST(DiscLabelTest, LabelsThatShowNoCharacterAreRefused)
{
    const struct {
        const char* what;
        const char* label;
    } rows[] = {
        {"a lone zero-width non-joiner", "\u200C"},
        {"a non-joiner and a joiner", "\u200C\u200D"},
        {"non-joiner, joiner, non-joiner", "\u200C\u200D\u200C"},
        {"the Hangul filler", "\u3164"},
        {"the Hangul choseong filler", "\u115F"},
        {"the Hangul jungseong filler", "\u1160"},
        {"the halfwidth Hangul filler", "\uFFA0\uFFA0"},
        {"the blank Braille pattern", "\u2800"},
        {"the combining grapheme joiner", "\u034F"},
        {"a combining accent", "\u0301"},
        {"Egyptian format controls", "\U00013430\U00013431"},
        {"a filler and a zero-width space", "\u3164\u200B"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(DiscLabelRefusal(row.label), kNothingShows) << row.what;
}

// The label field holds 12 UTF-16 units. What does not fit is cut after the last whole
// character that does: never inside an emoji's surrogate pair (which left a '?' in the
// folder's name), a flag or a letter with its accent. Typed into the middle of a full
// field, it is refused, as a full field refuses.
TEST(DiscLabelTest, TheLabelFieldCutsAfterAWholeCharacter)
{
    const QString emoji = QStringLiteral("\U0001F600");
    const QString england = QStringLiteral("\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F");
    const struct {
        const char* what;
        QString typed;
        QString kept;
    } rows[] = {
        {"a label that fits", QStringLiteral("DiscLabel"), QStringLiteral("DiscLabel")},
        {"twelve letters", QStringLiteral("ABCDEFGHIJKL"), QStringLiteral("ABCDEFGHIJKL")},
        {"thirteen letters", QStringLiteral("ABCDEFGHIJKLM"), QStringLiteral("ABCDEFGHIJKL")},
        {"A and six emoji", "A" + emoji.repeated(6), "A" + emoji.repeated(5)},
        {"eleven letters and an emoji", "ABCDEFGHIJK" + emoji, QStringLiteral("ABCDEFGHIJK")},
        {"the flag of England alone", england, QString()},
        {"a letter and the flag of England", "A" + england, QStringLiteral("A")},
        {"a region flag across the limit", QStringLiteral("ABCDEFGHIJ\U0001F1E9\U0001F1EA"),
         QStringLiteral("ABCDEFGHIJ")},
        {"a letter and its accent across the limit", QStringLiteral("ABCDEFGHIJKe\u0301"),
         QStringLiteral("ABCDEFGHIJK")},
    };
    const DiscLabelValidator validator;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        QString text = row.typed;
        int cursor = static_cast<int>(text.size());
        EXPECT_EQ(validator.validate(text, cursor), QValidator::Acceptable);
        EXPECT_EQ(text, row.kept);
        EXPECT_EQ(cursor, row.kept.size());
    }

    QString typedInside = QStringLiteral("ABCxDEFGHIJKL");
    int cursor = 4;
    EXPECT_EQ(validator.validate(typedInside, cursor), QValidator::Invalid);
}

} // namespace
