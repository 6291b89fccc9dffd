#pragma once

#include <cstdint>
#include <map>

struct MenuButton;

// The 32-bit handles by which chapter list items name their title buttons: a record that
// crosses a drag holds a number, never an address. 0 names no button.
class TitleButtonHandles {
public:
    // The button's handle, made on first asking; 0 for a null button.
    std::int32_t handleOf(MenuButton* button);
    // The button of a handle; null for 0, an unknown handle or a forgotten button.
    MenuButton* buttonOf(std::int32_t handle) const;
    // The button is about to be freed: its handle names nothing from now on.
    void forget(const MenuButton* button);

private:
    std::map<std::int32_t, MenuButton*> m_buttons;
    std::int32_t m_lastHandle = 0;
};
