/*
 * Checks the list's rules without a window: sorting, numbering, scroll limits, shortened names and
 * hits on marks. Lists are built from file names alone, and Names() reads them back while it
 * checks that the title numbers run from 1, so comparing names tests the numbering as well.
 */
#include "mainprogram/list/QvListRows.h"

#include "platform/WideText.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<SourceItem> Video(const std::string& name)
{
    auto item = std::make_unique<SourceItem>();
    item->media = std::make_unique<MediaRecord>();
    WriteWideField(item->media->fileName, WideFromUtf8(name));
    return item;
}

std::unique_ptr<SourceItem> Still()
{
    auto item = Video("first.jpg");
    item->media->isStillImage = 1;
    return item;
}

QvListRows Rows(const std::vector<std::string>& names)
{
    QvListRows rows;
    for (const std::string& name : names)
        rows.add(Video(name));
    return rows;
}

std::vector<std::string> Names(const QvListRows& rows)
{
    std::vector<std::string> names;
    for (int index = 0; index < rows.count(); ++index) {
        names.push_back(RowFileName(*rows.item(index)));
        EXPECT_EQ(rows.item(index)->media->titleNumber, index + 1);
    }
    return names;
}

TEST(QvListRows, SortsByKeyAndOrderAndKeepsTheSelectedTitle)
{
    // By type the compared texts are "avia", "avib" and "mpgA". By name "A.mpg" leads because a
    // capital A has a lower byte value than a small one.
    const struct {
        int key;
        int order;
        std::vector<std::string> names;
    } cases[] = {
        {SortKey::FileType, SortOrder::Ascending, {"a.avi", "b.avi", "A.mpg"}},
        {SortKey::FileName, SortOrder::Ascending, {"A.mpg", "a.avi", "b.avi"}},
        {SortKey::FileName, SortOrder::Descending, {"b.avi", "a.avi", "A.mpg"}},
        {SortKey::FileName, SortOrder::None, {"b.avi", "A.mpg", "a.avi"}},
    };
    for (const auto& test : cases) {
        QvListRows rows = Rows({"b.avi", "A.mpg", "a.avi"});
        rows.select(2);
        // The title is followed by its address, as its index may change with the sort.
        SourceItem* selected = rows.item(2);
        rows.sort(test.key, test.order);
        EXPECT_EQ(Names(rows), test.names) << test.key << " " << test.order;
        EXPECT_EQ(rows.item(rows.selected()), selected);
    }
}

TEST(QvListRows, RenumbersAndPullsTheTopUpAfterADelete)
{
    QvListRows rows = Rows({"1.mpg", "2.mpg", "3.mpg", "4.mpg", "5.mpg", "6.mpg", "7.mpg"});
    EXPECT_EQ(rows.selected(), 0);
    EXPECT_TRUE(rows.scrolls());
    // Seven rows with five visible allow a top row of 2 at most, so 9 is cut to 2. Each removal
    // below lowers that limit by one.
    rows.setTopIndex(9);
    EXPECT_EQ(rows.topIndex(), 2);
    rows.remove(1);
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"1.mpg", "3.mpg", "4.mpg", "5.mpg", "6.mpg", "7.mpg"}));
    EXPECT_EQ(rows.topIndex(), 1);
    // Row 0 is the selected one, so removing it leaves no selection.
    rows.remove(0);
    EXPECT_FALSE(rows.scrolls());
    EXPECT_EQ(rows.topIndex(), 0);
    EXPECT_EQ(rows.selected(), -1);
    rows.setBriefView(true);
    EXPECT_EQ(rows.visibleRows(), 10);
    EXPECT_EQ(rows.rowHeight(), 35);
}

TEST(QvListRows, ShorteningKeepsTheExtensionWhole)
{
    // Room is counted in bytes, and "é" takes two of them. In 8 bytes the tail "...mpg" uses 6,
    // which leaves exactly one "é".
    const auto fitsIn
        = [](std::size_t bytes) { return [bytes](const std::string& text) { return text.size() <= bytes; }; };
    const struct {
        std::string name;
        std::size_t room;
        std::string shown;
    } cases[] = {
        {"holiday.mpg", 20, "holiday.mpg"},
        {"holiday.mpg", 9, "hol...mpg"},
        {"été.mpg", 8, "é...mpg"},
        {"nodotatall", 6, "nodo.."},
    };
    for (const auto& test : cases)
        EXPECT_EQ(ShortenFileName(test.name, fitsIn(test.room)), test.shown) << test.name;
}

TEST(QvListRows, PlayMarkHitsInBothViews)
{
    QvListRows rows;
    rows.add(Video("clip.mpg"));
    rows.add(Still());
    const int width = 400;
    // In the detail view y = 125 is 55 pixels into row 1, and y = 200 would be row 2, below the
    // last. In the brief view the play mark's place also counts as a mark on a still-image row, so
    // only onPlayMark is false there.
    const struct {
        bool brief;
        int x;
        int y;
        int row;
        bool onPlayMark;
        bool onMark;
    } cases[] = {
        {false, 100, 55, 0, true, true},
        {false, 100, 70 + 55, 1, false, false}, // a still-image title has no play mark
        {false, 100, 8, 0, false, true},
        {false, width - 50, 8, 0, false, true},
        {false, 200, 30, 0, false, false},
        {false, 10, 200, -1, false, false},
        {true, 8, 8, 0, true, true},
        {true, 8, 35 + 8, 1, false, true},
        {true, 100, 55, 1, false, false},
    };
    for (const auto& test : cases) {
        rows.setBriefView(test.brief);
        const ListHit hit = rows.hitTest(test.x, test.y, width);
        SCOPED_TRACE(std::to_string(test.x) + "," + std::to_string(test.y));
        EXPECT_EQ(hit.row, test.row);
        EXPECT_EQ(hit.onPlayMark, test.onPlayMark);
        EXPECT_EQ(hit.onMark, test.onMark);
    }
}

} // namespace
