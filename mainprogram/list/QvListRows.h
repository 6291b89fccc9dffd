#pragma once

#include "common/OptionsRecord.h"
#include "mainprogram/titles/SourceItem.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// −1, 0 or 1 for two file names under a sort key: the bytes compare unsigned, so upper
// case sorts first; by file type the lower-cased extension leads the key.
int CompareSourceNames(const std::string& left, const std::string& right, int sortKey);

// The name drawn on a row: whole when it fits; otherwise the extension stays whole with
// ".." before it and the part before the dot gets shorter. A name without a dot loses
// characters from its end and ends in "..".
std::string ShortenFileName(const std::string& name, const std::function<bool(const std::string&)>& fits);

// Where a point of the list lies.
struct ListHit {
    int row = -1; // -1: below the last row
    bool onPlayMark = false; // a video row's play mark
    bool onMark = false; // a place where a right click is dropped
};

// The rows of the source list without a window: one title each, numbered from 1, with
// the selection, the first row shown and the view's row height. The list box paints and
// forwards; everything it decides is here.
class QvListRows {
public:
    static constexpr int kMarkSize = 13;

    int count() const { return static_cast<int>(m_items.size()); }
    SourceItem* item(int index) const;
    int selected() const { return m_selected; }
    void select(int index);
    int topIndex() const { return m_top; }
    // Kept so that no empty space shows below the last row.
    void setTopIndex(int index);
    int lastTopIndex() const;

    bool briefView() const { return m_briefView; }
    void setBriefView(bool brief);
    int rowHeight() const { return m_briefView ? 35 : 70; }
    int visibleRows() const { return m_briefView ? 10 : 5; }
    bool scrolls() const { return count() > visibleRows(); }

    // The item's title number follows the row count; the first row of an empty list is selected.
    void add(std::unique_ptr<SourceItem> item);
    // Renumbers the rows after it and pulls the top row up.
    void remove(int index);
    void reset();
    // Exchanges the selected row with its neighbour; false when there is none.
    bool moveSelected(int step);
    // Nothing for the order None or fewer than two rows; the selected title stays selected.
    void sort(int sortKey, int sortOrder);

    // x and y in list coordinates, rowWidth the width of a row.
    ListHit hitTest(int x, int y, int rowWidth) const;
    // The top left of a row's play mark, relative to the row.
    int playMarkX() const { return m_briefView ? 6 : 96; }
    int playMarkY() const { return m_briefView ? 5 : 51; }

private:
    void renumber();

    std::vector<std::unique_ptr<SourceItem>> m_items;
    int m_selected = -1;
    int m_top = 0;
    bool m_briefView = false;
};

// The name a row shows for a video: the record's file name.
std::string RowFileName(const SourceItem& item);
