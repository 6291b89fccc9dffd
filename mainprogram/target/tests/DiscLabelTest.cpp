#include "mainprogram/target/DiscLabel.h"

#include <gtest/gtest.h>

namespace {

TEST(DiscLabelTest, LabelsThatCannotNameTheDiscAreRefused)
{
    const struct {
        std::string label;
        bool refused;
    } rows[] = {
        {"DiscLabel", false},
        {std::string(kMaxDiscLabelBytes, 'A'), false},
        {std::string(kMaxDiscLabelBytes + 1, 'A'), true},
        {"Ferien 2026 - Teil 1", false},
        {".", true},
        {"..", true},
        {"...", false},
        {"a/b", true},
        {"<best>", true},
        {"a>b", true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(DiscLabelRefusal(row.label).has_value(), row.refused) << row.label;
}

} // namespace
