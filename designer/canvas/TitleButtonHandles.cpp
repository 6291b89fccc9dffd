/*
 * Hands out increasing numbers for title buttons and resolves them back to pointers, which it
 * stores but does not own.
 */
#include "designer/canvas/TitleButtonHandles.h"

std::int32_t TitleButtonHandles::handleOf(MenuButton* button)
{
    if (!button)
        return 0;
    // The map is keyed by handle, so finding a button means searching its values.
    for (const auto& [handle, known] : m_buttons) {
        if (known == button)
            return handle;
    }
    // Handles are never reused, so an old record never names a newer button.
    const std::int32_t handle = ++m_lastHandle;
    m_buttons.emplace(handle, button);
    return handle;
}

MenuButton* TitleButtonHandles::buttonOf(std::int32_t handle) const
{
    const auto found = m_buttons.find(handle);
    return found == m_buttons.end() ? nullptr : found->second;
}

void TitleButtonHandles::forget(const MenuButton* button)
{
    // The last handle is left as it is, keeping forgotten numbers out of use.
    std::erase_if(m_buttons, [button](const auto& entry) { return entry.second == button; });
}
