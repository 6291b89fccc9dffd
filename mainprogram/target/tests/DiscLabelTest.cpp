#include "mainprogram/target/DiscLabel.h"

#include <gtest/gtest.h>

namespace {

constexpr char kOneLine[]
    = "The disc label holds a line break or another control character. Type or paste one label, on one line.";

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

} // namespace
