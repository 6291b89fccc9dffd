/*
 * Checks how a run's title states reach the rows of the title list. Each test makes rows with ids
 * of their own, passes states keyed by those ids to WriteTitleStates, and compares the four
 * painted fields as one RowFields value. The cases cover the percent limit, leftovers of an
 * earlier state, rows outside the run, the return value that reports a change, and the reset.
 */
#include "mainprogram/run/TitleRowStates.h"

#include "mainprogram/titles/SourceItem.h"
#include "mainprogram/titles/TitleIdGenerator.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct RowFields {
    uint8_t converting;
    uint8_t converted;
    ConversionEnd end;
    double percent;
    // Percent is compared exactly, which holds because the percents used, such as 37.5, have exact
    // binary forms.
    bool operator==(const RowFields&) const = default;
};

RowFields FieldsOf(const SourceItem& row)
{
    return {row.converting, row.converted, row.conversionEnd, row.percent};
}

// gtest finds this by argument lookup for its failure messages. The int casts matter: a uint8_t
// would be streamed as a character.
void PrintTo(const RowFields& fields, std::ostream* out)
{
    *out << "{converting " << int(fields.converting) << ", converted " << int(fields.converted) << ", end "
         << int(fields.end) << ", " << fields.percent << "%}";
}

class TitleRowStatesTest : public testing::Test {
protected:
    // The reference stays valid when more rows are added, since a growing vector moves the
    // unique_ptrs and not the items they own.
    SourceItem& addRow()
    {
        auto row = std::make_unique<SourceItem>();
        row->titleId = m_ids.Acquire();
        m_rows.push_back(std::move(row));
        return *m_rows.back();
    }
    std::vector<SourceItem*> rows() const
    {
        std::vector<SourceItem*> rows;
        for (const auto& row : m_rows)
            rows.push_back(row.get());
        return rows;
    }

    TitleIdGenerator m_ids;
    std::vector<std::unique_ptr<SourceItem>> m_rows;
};

TEST_F(TitleRowStatesTest, EachProgressGivesTheFieldsItsRowPaints)
{
    // The order counts, as one row goes through all cases: Failed comes after Converted and so
    // must clear converted from 1 to 0. A percent of 140 is expected as 100, while Failed keeps
    // its 12.
    const struct {
        TitleProgress progress;
        double percent;
        RowFields expected;
    } cases[] = {
        {TitleProgress::Waiting, 0, {0, 0, ConversionEnd::None, 0}},
        {TitleProgress::Converting, 37.5, {1, 0, ConversionEnd::None, 37.5}},
        {TitleProgress::Converting, 140, {1, 0, ConversionEnd::None, 100}},
        {TitleProgress::Converted, 100, {0, 1, ConversionEnd::None, 100}},
        {TitleProgress::Failed, 12, {0, 0, ConversionEnd::Failed, 12}},
        {TitleProgress::Stopped, 60, {0, 0, ConversionEnd::Stopped, 60}},
    };
    SourceItem& row = addRow();
    // A row that showed the last run's end starts over from it.
    row.conversionEnd = ConversionEnd::Failed;
    row.converted = 1;
    for (const auto& test : cases) {
        SCOPED_TRACE(static_cast<int>(test.progress));
        WriteTitleStates({{row.titleId.value(), test.progress, test.percent}}, rows());
        EXPECT_EQ(FieldsOf(row), test.expected);
    }
}

TEST_F(TitleRowStatesTest, RowsAreFoundByTitleIdAndOnlyAChangeCounts)
{
    SourceItem& first = addRow();
    SourceItem& second = addRow();
    SourceItem& notInTheRun = addRow();
    notInTheRun.converted = 1;
    // The run names its titles in its own order.
    const std::vector<TitleState> titles{{second.titleId.value(), TitleProgress::Converting, 50},
                                         {first.titleId.value(), TitleProgress::Converted, 100}};
    EXPECT_TRUE(WriteTitleStates(titles, rows()));
    EXPECT_EQ(FieldsOf(first), (RowFields{0, 1, ConversionEnd::None, 100}));
    EXPECT_EQ(FieldsOf(second), (RowFields{1, 0, ConversionEnd::None, 50}));
    EXPECT_EQ(FieldsOf(notInTheRun), (RowFields{0, 1, ConversionEnd::None, 0})) << "left as it was";
    EXPECT_FALSE(WriteTitleStates(titles, rows())) << "nothing new to paint";

    // The reset also reaches the row outside the run, whose converted goes from 1 to 0.
    ResetItemStates(rows());
    for (const SourceItem* row : rows())
        EXPECT_EQ(FieldsOf(*row), (RowFields{0, 0, ConversionEnd::None, 0}));
}

} // namespace
