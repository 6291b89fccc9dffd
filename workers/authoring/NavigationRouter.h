#pragma once

#include "workers/authoring/ChapterPoints.h"
#include "workers/authoring/DvdLayout.h"
#include "workers/authoring/DvdNavigation.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Where a command runs.
struct CommandOrigin {
    enum class Domain { FirstPlay, ManagerMenu, TitleSetMenu, Title };
    Domain domain = Domain::FirstPlay;
    int titleSet = 0; // TitleSetMenu and Title, from 1
};

// Turns the project's navigations into dvdauthor commands. The disc's machine allows a
// direct jump only within reach: the video manager reaches every title but no chapter
// and only a title set's root menu; a title set reaches its own menus, titles and
// chapters and the manager's menus; a title may only call menus. Every other target is
// routed: the command puts the target's number in a register and goes to a
// command-only dispatcher menu of the video manager, to the target title set's root
// menu, or both, whose opening commands test the register and jump on.
class NavigationRouter {
public:
    static constexpr const char* kRouteRegister = "g0";

    // chapters: the kept chapters of every title by title id.
    NavigationRouter(const DvdLayout& layout, const std::map<std::int32_t, ChapterPoints>& chapters);

    // The commands, ending in ';'; empty when the target does not exist.
    std::optional<std::string> Command(const CommandOrigin& from, const DvdNavigation& to);

    // Program chain of the first dispatcher menu, right after the manager's own menus.
    int managerDispatcher() const;
    // Lines for the dispatcher menus, "if (g0 == 3) { g0 = 0; jump title 5; }".
    const std::vector<std::string>& managerEntries() const { return m_managerEntries; }
    // Lines for the opening of a title set's root menu (title set from 1).
    std::vector<std::string> rootEntries(int titleSet) const;
    // Program chain of a title set's root menu; a title set without menus that routes
    // reach gets one of its own, the first.
    int rootMenu(int titleSet) const;
    bool needsCreatedRoot(int titleSet) const { return m_createdRoots.contains(titleSet); }

private:
    std::string Route(const CommandOrigin& from, const std::string& key, int titleSet, const std::string& rootAction,
                      const std::string& directManagerAction);
    int RouteValue(const std::string& key);
    std::string Test(int value) const;

    const DvdLayout& m_layout;
    const std::map<std::int32_t, ChapterPoints>& m_chapters;
    std::map<std::string, int> m_routeValues;
    std::set<int> m_managerEntryValues;
    std::vector<std::string> m_managerEntries;
    std::set<int> m_rootEntryValues;
    std::map<int, std::vector<std::string>> m_rootEntries;
    std::set<int> m_createdRoots;
};
