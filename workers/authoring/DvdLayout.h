#pragma once

#include "common/DvdLimits.h"
#include "workers/authoring/DvdProject.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Where every menu and title of a DVD project lands on the disc: the video manager's
// menus, and per title set its menus and titles, numbered as dvdauthor numbers them.
// A title id given twice keeps its first title; a title set left without titles is
// dropped with its menus, since a title set must hold a title.
class DvdLayout {
public:
    // The disc's limits.
    static constexpr std::size_t kMaxTitleSets = 99;
    static constexpr std::size_t kMaxTitlesPerTitleSet = 99;
    static constexpr std::size_t kMaxMenusPerDomain = DvdLimits::kMenusPerDomain;

    struct TitleSet {
        const DvdTitleSet* source = nullptr;
        std::vector<const DvdTitle*> titles;
        // Program chain (from 1) of the menu the title set is entered by; 0 when the title
        // set has no menu.
        int rootMenu = 0;
    };

    // titleSet 0 is the video manager; programChain counts from 1 within its domain.
    struct MenuPlace {
        int titleSet = 0;
        int programChain = 0;
    };

    struct TitlePlace {
        int titleSet = 0; // from 1
        int localNumber = 0; // within its title set, from 1
        int globalNumber = 0; // on the disc, from 1
        const DvdTitle* title = nullptr;
    };

    // Empty, with problem set, when two kept menus share an id or a limit is passed.
    static std::optional<DvdLayout> Make(const DvdProject& project, std::string& problem);

    const std::vector<const DvdMenu*>& managerMenus() const { return m_managerMenus; }
    // Program chain of the manager menu that the "title" entry marks; 0 when none does.
    int managerTitleMenu() const { return m_managerTitleMenu; }
    const std::vector<TitleSet>& titleSets() const { return m_titleSets; }

    std::optional<MenuPlace> menu(std::int32_t id) const;
    std::optional<TitlePlace> title(std::int32_t id) const;
    int titleCount() const { return static_cast<int>(m_titles.size()); }

private:
    std::vector<const DvdMenu*> m_managerMenus;
    int m_managerTitleMenu = 0;
    std::vector<TitleSet> m_titleSets;
    std::map<std::int32_t, MenuPlace> m_menus;
    std::map<std::int32_t, TitlePlace> m_titles;
};
