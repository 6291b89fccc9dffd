/*
 * Keeps the canvas's multi-selection, one implementation serving three kinds of item. The public
 * overloads pass the entry's pointer member for their kind and whether that kind counts; texts do
 * not. A toggle first tries to remove the item and appends an entry only when that fails, so no
 * item is listed twice and the counter stays in step with the list.
 */
#include "designer/canvas/SelectionList.h"

#include "designer/canvas/PageItems.h"

#include <algorithm>

PageRect SelectionEntry::itemRect() const
{
    if (button)
        return ItemRect(*button);
    if (text)
        return ItemRect(*text);
    return operatedButton ? ItemRect(*operatedButton) : PageRect();
}

template <class Item> SelectionEntry* SelectionList::toggleItem(Item* item, Item* SelectionEntry::*member, bool counted)
{
    if (!item)
        return nullptr;
    if (deselectItem<Item>(item, member, counted))
        return nullptr;
    auto entry = std::make_unique<SelectionEntry>();
    entry.get()->*member = item;
    entry->frame = ItemRect(*item);
    if (counted)
        ++m_counter;
    // Each entry is allocated on its own, so the returned pointer survives growth of the vector
    // and ends when its entry is removed.
    m_entries.push_back(std::move(entry));
    return m_entries.back().get();
}

template <class Item> bool SelectionList::deselectItem(const Item* item, Item* SelectionEntry::*member, bool counted)
{
    // Without the null check, a null button would match the first text entry, whose button member
    // is also null, and remove it.
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const auto& entry) { return item && entry.get()->*member == item; });
    if (found == m_entries.end())
        return false;
    m_entries.erase(found);
    if (counted)
        m_counter = std::max(0, m_counter - 1);
    return true;
}

SelectionEntry* SelectionList::toggle(MenuButton* button)
{
    return toggleItem(button, &SelectionEntry::button, true);
}

SelectionEntry* SelectionList::toggle(MenuText* text)
{
    return toggleItem(text, &SelectionEntry::text, false);
}

SelectionEntry* SelectionList::toggle(OperatedButton* button)
{
    return toggleItem(button, &SelectionEntry::operatedButton, true);
}

bool SelectionList::deselect(const MenuButton* button)
{
    return deselectItem(button, &SelectionEntry::button, true);
}

bool SelectionList::deselect(const MenuText* text)
{
    return deselectItem(text, &SelectionEntry::text, false);
}

bool SelectionList::deselect(const OperatedButton* button)
{
    return deselectItem(button, &SelectionEntry::operatedButton, true);
}

void SelectionList::clear()
{
    m_counter = 0;
    m_entries.clear();
}
