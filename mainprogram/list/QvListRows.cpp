/*
 * Keeps the rows' order, title numbers, selection and scroll position in step while titles are
 * added, removed, moved and sorted, and turns points into rows. Row indexes start at 0 and title
 * numbers at 1, so a removal, a move and a sort each end in renumber(). An index out of range
 * gives null from item() and no selection from select(), which spares callers a check of their
 * own.
 */
#include "mainprogram/list/QvListRows.h"

#include "platform/WideText.h"

#include <algorithm>
#include <cctype>

namespace {

// By file type "b.avi" becomes "avib" and "A.mpg" becomes "mpgA": only the extension is lowered,
// the rest keeps its case. A name without a dot is compared by its whole lowered text.
std::string SortText(const std::string& name, int sortKey)
{
    if (sortKey != SortKey::FileType)
        return name;
    std::string lowered = name;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return lowered;
    return lowered.substr(dot + 1) + name.substr(0, dot);
}

bool Inside(int x, int y, int left, int top, int size)
{
    return x >= left && x < left + size && y >= top && y < top + size;
}

} // namespace

int CompareSourceNames(const std::string& left, const std::string& right, int sortKey)
{
    const int result = SortText(left, sortKey).compare(SortText(right, sortKey));
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

std::string ShortenFileName(const std::string& name, const std::function<bool(const std::string&)>& fits)
{
    if (fits(name))
        return name;
    const std::size_t dot = name.rfind('.');
    const std::string tail = dot == std::string::npos ? ".." : ".." + name.substr(dot);
    std::string head = name.substr(0, dot == std::string::npos ? name.size() : dot);
    while (!head.empty()) {
        // A whole character at a time: never cut a UTF-8 sequence in two.
        while ((static_cast<unsigned char>(head.back()) & 0xC0) == 0x80 && head.size() > 1)
            head.pop_back();
        head.pop_back();
        if (fits(head + tail))
            return head + tail;
    }
    // Not even one character of the head fitted; the tail goes out without being tested itself.
    return tail;
}

SourceItem* QvListRows::item(int index) const
{
    return index >= 0 && index < count() ? m_items[static_cast<std::size_t>(index)].get() : nullptr;
}

void QvListRows::select(int index)
{
    m_selected = index >= 0 && index < count() ? index : -1;
}

int QvListRows::lastTopIndex() const
{
    return std::max(count() - visibleRows(), 0);
}

void QvListRows::setTopIndex(int index)
{
    m_top = std::clamp(index, 0, lastTopIndex());
}

void QvListRows::setBriefView(bool brief)
{
    m_briefView = brief;
    // The brief view shows ten rows instead of five, so the old top can lie too low: with 12 rows,
    // top 7 becomes 2.
    setTopIndex(m_top);
}

void QvListRows::add(std::unique_ptr<SourceItem> item)
{
    if (item->media)
        item->media->titleNumber = count() + 1;
    m_items.push_back(std::move(item));
    if (count() == 1)
        m_selected = 0;
}

void QvListRows::remove(int index)
{
    if (!item(index))
        return;
    m_items.erase(m_items.begin() + index);
    // No neighbour takes over the selection of a removed row.
    if (m_selected == index)
        m_selected = -1;
    else if (m_selected > index)
        --m_selected;
    renumber();
    setTopIndex(scrolls() ? m_top : 0);
}

void QvListRows::reset()
{
    m_items.clear();
    m_selected = -1;
    m_top = 0;
}

bool QvListRows::moveSelected(int step)
{
    const int target = m_selected + step;
    // Without the first test, no selection (-1) and a step of 1 would give the valid target 0.
    if (m_selected < 0 || target < 0 || target >= count())
        return false;
    std::swap(m_items[static_cast<std::size_t>(m_selected)], m_items[static_cast<std::size_t>(target)]);
    renumber();
    m_selected = target;
    return true;
}

void QvListRows::sort(int sortKey, int sortOrder)
{
    if (sortOrder == SortOrder::None || count() < 2)
        return;
    // Sorting moves the owning pointers, not the titles, so this address still finds the selected
    // one afterwards.
    SourceItem* kept = item(m_selected);
    std::stable_sort(m_items.begin(), m_items.end(), [&](const auto& left, const auto& right) {
        const int order = CompareSourceNames(RowFileName(*left), RowFileName(*right), sortKey);
        return sortOrder == SortOrder::Descending ? order > 0 : order < 0;
    });
    renumber();
    // With nothing selected before, kept is null, no row matches and the first row ends up
    // selected.
    m_selected = 0;
    for (int index = 0; index < count(); ++index) {
        if (item(index) == kept)
            m_selected = index;
    }
}

ListHit QvListRows::hitTest(int x, int y, int rowWidth) const
{
    ListHit hit;
    // Division rounds towards zero, so y = -5 would otherwise count as the top row.
    if (y < 0)
        return hit;
    const int row = m_top + y / rowHeight();
    if (row >= count())
        return hit;
    hit.row = row;
    const int rowY = y % rowHeight();
    const bool video = item(row)->media && item(row)->media->isStillImage == 0;
    hit.onPlayMark = video && Inside(x, rowY, playMarkX(), playMarkY(), kMarkSize);
    hit.onMark
        = hit.onPlayMark || Inside(x, rowY, playMarkX(), 5, kMarkSize) || Inside(x, rowY, rowWidth - 55, 5, kMarkSize);
    return hit;
}

void QvListRows::renumber()
{
    for (int index = 0; index < count(); ++index) {
        if (item(index)->media)
            item(index)->media->titleNumber = index + 1;
    }
}

std::string RowFileName(const SourceItem& item)
{
    return item.media ? Utf8FromWide(ReadWideField(item.media->fileName)) : std::string();
}
