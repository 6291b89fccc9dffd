#pragma once

#include "menuproject/OperatedButton.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct MenuPage;

// The navigation buttons of one page as the operated-button dialog edits them: one
// working copy per role, and the roles the page offers.
enum class OperatedRole { Play, IntoTitle, Back, Previous, Next };
inline constexpr std::size_t kOperatedRoleCount = 5;

struct OperatedRoleEntry {
    OperatedRole role;
    const char* caption;
    bool operator==(const OperatedRoleEntry& other) const { return role == other.role; }
};

// The roles offered, in combo order: pageIndex among pageCount pages (title pages of the
// menu, or chapter pages of their title button); the guide page offers both of its own.
std::vector<OperatedRoleEntry> OfferedOperatedRoles(std::int32_t pageMode, bool enableGuide, int pageIndex,
                                                    int pageCount);

using OperatedButtonCopies = std::array<OperatedButton, kOperatedRoleCount>;

// Sets each navigation button's kind on the page (the dialog does so also when it is
// cancelled) and copies the page's buttons into the roles; other roles stay zeroed.
OperatedButtonCopies TakeOperatedButtons(MenuPage& page, std::int32_t pageMode);

// Writes the copies back to the page; a copy with neither an existing picture nor a text
// is disabled first. A title page's back button goes back only while the guide is on.
void WriteBackOperatedButtons(OperatedButtonCopies copies, MenuPage& page, std::int32_t pageMode, bool enableGuide);

// The page's navigation button that a role stands for; null when the page has none.
OperatedButton* PageOperatedButton(MenuPage& page, std::int32_t pageMode, OperatedRole role);
