#pragma once

#include "designer/canvas/PageRect.h"

#include <memory>
#include <vector>

struct MenuButton;
struct MenuText;
struct OperatedButton;

// One item of the multi-selection and its frame, in page coordinates. Exactly one of the
// three items is set; the records belong to the page.
struct SelectionEntry {
    PageRect frame;
    MenuButton* button = nullptr;
    MenuText* text = nullptr;
    OperatedButton* operatedButton = nullptr;

    // The item's own rectangle (the frame may lag behind it while a group is dragged).
    PageRect itemRect() const;
};

// The canvas's multi-selection, in the order the items were selected: the first entry is
// the align tools' reference. The counter holds how many entries are buttons or operated
// buttons.
class SelectionList {
public:
    const std::vector<std::unique_ptr<SelectionEntry>>& entries() const { return m_entries; }
    int size() const { return static_cast<int>(m_entries.size()); }
    bool empty() const { return m_entries.empty(); }
    int counter() const { return m_counter; }

    // Adds the item with its frame, or removes it when it is listed. The new entry, or null
    // when the item was removed or is null.
    SelectionEntry* toggle(MenuButton* button);
    SelectionEntry* toggle(MenuText* text);
    SelectionEntry* toggle(OperatedButton* button);
    // Removes the item's entry; false when it had none.
    bool deselect(const MenuButton* button);
    bool deselect(const MenuText* text);
    bool deselect(const OperatedButton* button);
    void clear();

private:
    template <class Item> SelectionEntry* toggleItem(Item* item, Item* SelectionEntry::*member, bool counted);
    template <class Item> bool deselectItem(const Item* item, Item* SelectionEntry::*member, bool counted);

    std::vector<std::unique_ptr<SelectionEntry>> m_entries;
    int m_counter = 0;
};
