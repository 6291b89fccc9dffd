/*
 * Turns a navigation target into the dvdauthor command for the place it starts from. Where one
 * jump reaches the target, Command returns it directly; otherwise Route puts a number for the
 * target into the route register and sends the player to a menu that tests it. These tests pile up
 * as entries for the manager's dispatcher and the title sets' root menus, so they may be read only
 * after the last Command call.
 */
#include "workers/authoring/NavigationRouter.h"

namespace {

using Domain = CommandOrigin::Domain;

std::string Number(int value)
{
    return std::to_string(value);
}

bool InManager(const CommandOrigin& from)
{
    return from.domain == Domain::FirstPlay || from.domain == Domain::ManagerMenu;
}

} // namespace

NavigationRouter::NavigationRouter(const DvdLayout& layout, const std::map<std::int32_t, ChapterPoints>& chapters)
    : m_layout(layout)
    , m_chapters(chapters)
{
}

int NavigationRouter::managerDispatcher() const
{
    // The first dispatcher follows the manager's own menus, whose numbers start at 1.
    return static_cast<int>(m_layout.managerMenus().size()) + 1;
}

std::vector<std::string> NavigationRouter::rootEntries(int titleSet) const
{
    const auto found = m_rootEntries.find(titleSet);
    return found == m_rootEntries.end() ? std::vector<std::string>{} : found->second;
}

int NavigationRouter::rootMenu(int titleSet) const
{
    const int root = m_layout.titleSets()[std::size_t(titleSet) - 1].rootMenu;
    // A title set without a root gets one made in first place when routes need it.
    return root != 0 ? root : 1;
}

std::string NavigationRouter::Test(int value) const
{
    return "if (" + std::string(kRouteRegister) + " == " + Number(value) + ") ";
}

int NavigationRouter::RouteValue(const std::string& key)
{
    // The size is taken before the insertion, so values start at 1 and 0 stays free for "no
    // route". A key seen before keeps its value.
    const auto [found, added] = m_routeValues.emplace(key, static_cast<int>(m_routeValues.size()) + 1);
    return found->second;
}

// rootAction: what the target title set's root menu does for this route (empty: the route
// ends in the video manager); directManagerAction: what the manager's dispatcher does when
// the route ends there.
std::string NavigationRouter::Route(const CommandOrigin& from, const std::string& key, int titleSet,
                                    const std::string& rootAction, const std::string& directManagerAction)
{
    const int value = RouteValue(key);
    const std::string setRegister = std::string(kRouteRegister) + " = " + Number(value) + "; ";
    const std::string clearRegister = std::string("{ ") + kRouteRegister + " = 0; ";
    // Many buttons may share a route, but its test is entered once.
    if (!rootAction.empty() && m_rootEntryValues.insert(value).second) {
        // Gives, for value 3, "if (register == 3) { register = 0; jump menu 2; }". The register is
        // cleared first, or the next visit to the root would jump again.
        m_rootEntries[titleSet].push_back(Test(value) + clearRegister + rootAction + " }");
        if (m_layout.titleSets()[std::size_t(titleSet) - 1].rootMenu == 0)
            m_createdRoots.insert(titleSet);
    }
    const std::string enterTitleSet = "jump titleset " + Number(titleSet) + " menu;";
    // The manager can enter the title set itself, so its dispatcher needs no entry.
    if (InManager(from))
        return setRegister + enterTitleSet;
    // A title reaches the root of its own set without a detour through the manager.
    if (!rootAction.empty() && from.domain == Domain::Title && from.titleSet == titleSet)
        return setRegister + "call menu entry root;";

    if (m_managerEntryValues.insert(value).second) {
        // A route that goes on to a root keeps the register set, since the root still has to test
        // it; one that ends here clears it.
        m_managerEntries.push_back(rootAction.empty() ? Test(value) + clearRegister + directManagerAction + " }"
                                                      : Test(value) + enterTitleSet);
    }
    const std::string toDispatcher = "vmgm menu " + Number(managerDispatcher()) + ";";
    // A title has to call a menu, while a menu jumps to one.
    return setRegister + (from.domain == Domain::Title ? "call " : "jump ") + toDispatcher;
}

std::optional<std::string> NavigationRouter::Command(const CommandOrigin& from, const DvdNavigation& to)
{
    if (to.kind == DvdNavigation::Kind::Menu) {
        const std::optional<DvdLayout::MenuPlace> menu = m_layout.menu(to.id);
        if (!menu)
            return std::nullopt;
        const std::string programChain = Number(menu->programChain);
        // Title set 0 stands for the video manager.
        if (menu->titleSet == 0)
            return (from.domain == Domain::Title ? "call vmgm menu " : "jump vmgm menu ") + programChain + ";";
        if (from.domain == Domain::TitleSetMenu && from.titleSet == menu->titleSet)
            return "jump menu " + programChain + ";";
        const bool root = menu->programChain == rootMenu(menu->titleSet);
        if (root && InManager(from))
            return "jump titleset " + Number(menu->titleSet) + " menu;";
        if (root && from.domain == Domain::Title && from.titleSet == menu->titleSet)
            return std::string("call menu entry root;");
        const std::string key = "menu " + Number(to.id);
        // Entering the title set opens its root, so the root needs no entry of its own for this.
        if (root)
            return Route(from, key, menu->titleSet, {}, "jump titleset " + Number(menu->titleSet) + " menu;");
        return Route(from, key, menu->titleSet, "jump menu " + programChain + ";", {});
    }

    const std::optional<DvdLayout::TitlePlace> title = m_layout.title(to.id);
    if (!title)
        return std::nullopt;
    int chapter = 1;
    const auto points = m_chapters.find(to.id);
    // The project's chapter is mapped to one of those kept; a title without chapter points plays
    // from its start.
    if (to.chapter && points != m_chapters.end())
        chapter = points->second.chapterFor(*to.chapter);
    // The first chapter is where the title starts.
    const std::string chapterText = chapter > 1 ? " chapter " + Number(chapter) : "";
    const std::string local = "jump title " + Number(title->localNumber) + chapterText + ";";
    // Inside a title set titles go by their local number, from the manager by their number on the
    // whole disc.
    if (from.domain != Domain::FirstPlay && from.domain != Domain::ManagerMenu && from.titleSet == title->titleSet)
        return local;
    if (chapter == 1 && InManager(from))
        return "jump title " + Number(title->globalNumber) + ";";
    // The key holds the mapped chapter, so two requests that end at the same kept chapter share a
    // route.
    const std::string key = "title " + Number(to.id) + chapterText;
    if (chapter == 1)
        return Route(from, key, title->titleSet, {}, "jump title " + Number(title->globalNumber) + ";");
    // A later chapter is reached through the set's root, which runs the local jump: the manager
    // sets the register, enters the set, and the root's entry does "jump title 1 chapter 3;".
    return Route(from, key, title->titleSet, local, {});
}
