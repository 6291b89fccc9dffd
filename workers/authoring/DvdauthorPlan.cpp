/*
 * Plans the disc for dvdauthor and prints the plan as its XML. Make works in two passes: it first
 * turns each navigation text into a command, during which the router collects the routes that need
 * a detour, and then places those routes in root menus and dispatcher menus. Xml numbers the
 * dispatchers from the menu counts, just as the router did when it made the commands. Menus may
 * therefore get other clips between Make and Xml, but must not be added, removed or reordered.
 */
#include "workers/authoring/DvdauthorPlan.h"

#include "workers/authoring/DvdNavigation.h"
#include "workers/authoring/DvdProjectXml.h"
#include "workers/authoring/NavigationRouter.h"

#include <tinyxml.h>

namespace {

using Domain = CommandOrigin::Domain;

// Empty both for a text that does not parse and for a target the layout does not know. A
// successful call can add a route to the router, so it should be made just for commands that end
// up in the plan.
std::optional<std::string> CommandFor(NavigationRouter& router, const CommandOrigin& from, const std::string& text)
{
    const std::optional<DvdNavigation> navigation = ParseDvdNavigation(text);
    if (!navigation)
        return std::nullopt;
    return router.Command(from, *navigation);
}

DvdauthorPlan::Menu PlanMenu(const DvdMenu& source, const CommandOrigin& from, NavigationRouter& router,
                             FrameSize frame)
{
    DvdauthorPlan::Menu menu;
    // The plan points into the project's menus, which must outlive it. A null source marks a root
    // menu made for routes, and Xml relies on that.
    menu.source = &source;
    menu.clipFile = source.backgroundFile;
    for (const DvdButton& button : source.buttons) {
        // Counts the buttons kept, so one that was left out does not use up a place.
        if (menu.buttons.size() == DvdauthorPlan::kMaxButtons)
            break;
        const std::optional<ButtonArea> area
            = ClampButtonArea(button.left, button.top, button.width, button.height, frame);
        // Tested before the command is made, so that a button without a usable area leaves no
        // route behind.
        if (!area)
            continue;
        const std::optional<std::string> command = CommandFor(router, from, button.navigate);
        if (!command)
            continue;
        // Names follow the kept buttons without gaps: if the second of three is dropped, the third
        // becomes "b2".
        menu.buttons.push_back({"b" + std::to_string(menu.buttons.size() + 1), *area, *command});
    }
    return menu;
}

// Splits route lines into the dispatcher menus' shares.
std::vector<std::vector<std::string>> Shares(const std::vector<std::string>& entries)
{
    // No entries give no shares; one entry more than a full share gives two, the second with a
    // single line.
    std::vector<std::vector<std::string>> shares;
    for (std::size_t start = 0; start < entries.size(); start += DvdauthorPlan::kEntriesPerDispatcher) {
        const std::size_t end = std::min(entries.size(), start + DvdauthorPlan::kEntriesPerDispatcher);
        shares.emplace_back(entries.begin() + std::ptrdiff_t(start), entries.begin() + std::ptrdiff_t(end));
    }
    return shares;
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += text.empty() ? line : " " + line;
    return text;
}

TiXmlElement* AddElement(TiXmlNode& parent, const char* name)
{
    // LinkEndChild takes ownership of the new node, so the document frees it with the tree.
    return parent.LinkEndChild(new TiXmlElement(name))->ToElement();
}

void AddText(TiXmlNode& parent, const char* name, const std::string& text)
{
    TiXmlElement* element = AddElement(parent, name);
    element->LinkEndChild(new TiXmlText(text));
}

// A menu that only runs commands.
void AddCommandMenu(TiXmlElement& menus, const std::string& commands, const char* entry = nullptr)
{
    TiXmlElement* programChain = AddElement(menus, "pgc");
    if (entry)
        programChain->SetAttribute("entry", entry);
    AddText(*programChain, "pre", commands);
}

void AddMenu(TiXmlElement& menus, const DvdauthorPlan::Menu& menu)
{
    TiXmlElement* programChain = AddElement(menus, "pgc");
    if (menu.entry)
        programChain->SetAttribute("entry", menu.entry);
    if (!menu.openingCommands.empty())
        AddText(*programChain, "pre", Lines(menu.openingCommands));
    // A root made for routes has no clip: it gets neither a "vob" nor the loop below and consists
    // of its opening commands.
    if (!menu.clipFile.empty())
        AddElement(*programChain, "vob")->SetAttribute("file", menu.clipFile);
    for (const DvdauthorPlan::Button& button : menu.buttons) {
        TiXmlElement* element = AddElement(*programChain, "button");
        element->SetAttribute("name", button.name);
        element->LinkEndChild(new TiXmlText(button.command));
    }
    // A menu clip that ends plays again instead of stopping the player.
    if (!menu.clipFile.empty())
        AddText(*programChain, "post", "jump cell 1;");
}

} // namespace

std::optional<DvdauthorPlan> DvdauthorPlan::Make(const DvdLayout& layout,
                                                 const std::map<std::int32_t, ChapterPoints>& chapters,
                                                 const std::string& firstPlayNavigate, FrameSize frame,
                                                 std::string& problem)
{
    // One router serves the whole disc, so equal targets share a route wherever their buttons are.
    NavigationRouter router(layout, chapters);
    DvdauthorPlan plan;
    plan.m_managerTitleMenu = layout.managerTitleMenu();
    plan.m_firstPlayCommand = CommandFor(router, {Domain::FirstPlay, 0}, firstPlayNavigate).value_or("");
    for (const DvdMenu* source : layout.managerMenus()) {
        plan.m_managerMenus.push_back(PlanMenu(*source, {Domain::ManagerMenu, 0}, router, frame));
        // Menu numbers start at 1, so the size after adding is this menu's number; a title menu of
        // 0 matches none.
        if (static_cast<int>(plan.m_managerMenus.size()) == plan.m_managerTitleMenu)
            plan.m_managerMenus.back().entry = DvdProjectXml::kEntryTitle;
    }
    for (std::size_t index = 0; index < layout.titleSets().size(); ++index) {
        const DvdLayout::TitleSet& source = layout.titleSets()[index];
        const int titleSetNumber = static_cast<int>(index) + 1;
        TitleSet titleSet;
        for (const DvdMenu& menu : source.source->menus) {
            titleSet.menus.push_back(PlanMenu(menu, {Domain::TitleSetMenu, titleSetNumber}, router, frame));
            if (static_cast<int>(titleSet.menus.size()) == source.rootMenu)
                titleSet.menus.back().entry = DvdProjectXml::kEntryRoot;
        }
        for (const DvdTitle* title : source.titles) {
            const auto points = chapters.find(title->id);
            // A title without chapter points gets the one chapter at its start, "0". An end
            // navigation that gives no command leaves the post command empty, and Xml then writes
            // no "post".
            titleSet.titles.push_back(
                {title, points != chapters.end() ? points->second.dvdauthorList() : "0",
                 CommandFor(router, {Domain::Title, titleSetNumber}, title->postNavigate).value_or("")});
        }
        plan.m_titleSets.push_back(std::move(titleSet));
    }

    // Routes are known only once every command is made.
    plan.m_managerEntries = router.managerEntries();
    const std::size_t dispatchers = Shares(plan.m_managerEntries).size();
    // Dispatchers are menus of the same domain and count towards its limit.
    if (plan.m_managerMenus.size() + dispatchers > DvdLayout::kMaxMenusPerDomain) {
        problem = "the video manager would need more than 99 menus";
        return std::nullopt;
    }
    for (std::size_t index = 0; index < plan.m_titleSets.size(); ++index) {
        const int titleSetNumber = static_cast<int>(index) + 1;
        TitleSet& titleSet = plan.m_titleSets[index];
        // The new root goes to the front because the router answers 1 as the root's number for a
        // title set that has none.
        if (router.needsCreatedRoot(titleSetNumber)) {
            Menu root;
            root.entry = DvdProjectXml::kEntryRoot;
            titleSet.menus.insert(titleSet.menus.begin(), std::move(root));
        }
        std::vector<std::vector<std::string>> shares = Shares(router.rootEntries(titleSetNumber));
        if (shares.empty())
            continue;
        // The router's menu numbers start at 1, the vector's at 0.
        Menu& root = titleSet.menus[std::size_t(router.rootMenu(titleSetNumber)) - 1];
        // The root tests the first share itself. The rest is stored as one flat list, which Xml
        // cuts at the same places again, because the list starts on a share boundary.
        root.openingCommands = shares.front();
        for (std::size_t share = 1; share < shares.size(); ++share)
            titleSet.overflowEntries.insert(titleSet.overflowEntries.end(), shares[share].begin(), shares[share].end());
        // The root carries one share, so the others are the menus to be added: three shares mean
        // two more.
        if (titleSet.menus.size() + shares.size() - 1 > DvdLayout::kMaxMenusPerDomain) {
            problem = "a title set would need more than 99 menus";
            return std::nullopt;
        }
    }
    return plan;
}

std::string DvdauthorPlan::Xml(VideoStandard standard) const
{
    const std::string routeRegister = NavigationRouter::kRouteRegister;
    // Where a route that matched nothing goes: the manager's title menu, else the end.
    const std::string giveUp = routeRegister + " = 0; "
        + (m_managerTitleMenu != 0 ? "jump vmgm menu " + std::to_string(m_managerTitleMenu) + ";" : "exit;");

    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    TiXmlElement* root = AddElement(document, "dvdauthor");
    root->SetAttribute("format", DvdauthorFormatName(standard));

    TiXmlElement* manager = AddElement(*root, "vmgm");
    if (!m_firstPlayCommand.empty())
        AddText(*manager, "fpc", m_firstPlayCommand);
    if (!m_managerMenus.empty() || !m_managerEntries.empty()) {
        TiXmlElement* menus = AddElement(*manager, "menus");
        for (const Menu& menu : m_managerMenus)
            AddMenu(*menus, menu);
        const std::vector<std::vector<std::string>> shares = Shares(m_managerEntries);
        for (std::size_t share = 0; share < shares.size(); ++share) {
            // With three menus the first dispatcher is menu 4, the number the router jumps to, and
            // the one after it is 3 + 0 + 2 = 5.
            const int next = static_cast<int>(m_managerMenus.size() + share) + 2;
            // A line that matches leaves the menu, so the closing jump is reached when none did.
            // The last dispatcher gives up instead of passing on.
            AddCommandMenu(*menus,
                           Lines(shares[share]) + " "
                               + (share + 1 < shares.size() ? "jump vmgm menu " + std::to_string(next) + ";" : giveUp));
        }
    }

    for (const TitleSet& titleSet : m_titleSets) {
        TiXmlElement* element = AddElement(*root, "titleset");
        if (!titleSet.menus.empty()) {
            TiXmlElement* menus = AddElement(*element, "menus");
            int rootMenu = 0;
            for (std::size_t index = 0; index < titleSet.menus.size(); ++index) {
                // A copy, because the commands added below belong to the output and not to the
                // plan.
                Menu menu = titleSet.menus[index];
                if (menu.entry && std::string(menu.entry) == DvdProjectXml::kEntryRoot) {
                    rootMenu = static_cast<int>(index) + 1;
                    // The root reaches the overflow dispatchers, and a root made for routes
                    // that matched nothing leaves.
                    const int firstOverflow = static_cast<int>(titleSet.menus.size()) + 1;
                    // Comes after the root's own routes, which clear the register when they match.
                    // A root opened without a route finds 0 here and simply shows its menu.
                    if (!titleSet.overflowEntries.empty())
                        menu.openingCommands.push_back("if (" + routeRegister + " != 0) jump menu "
                                                       + std::to_string(firstOverflow) + ";");
                    // Has to be last: this root has no picture to show, so it leaves once neither
                    // its own routes nor the overflow apply.
                    if (!menu.source)
                        menu.openingCommands.push_back(giveUp);
                }
                AddMenu(*menus, menu);
            }
            const std::vector<std::vector<std::string>> shares = Shares(titleSet.overflowEntries);
            for (std::size_t share = 0; share < shares.size(); ++share) {
                const int next = static_cast<int>(titleSet.menus.size() + share) + 2;
                // The last one clears the register before it returns to the root. With the old
                // value still set, the root would send the player here again without end.
                AddCommandMenu(*menus,
                               Lines(shares[share]) + " "
                                   + (share + 1 < shares.size()
                                          ? "jump menu " + std::to_string(next) + ";"
                                          : routeRegister + " = 0; jump menu " + std::to_string(rootMenu) + ";"));
            }
        }
        TiXmlElement* titles = AddElement(*element, "titles");
        for (const Title& title : titleSet.titles) {
            TiXmlElement* programChain = AddElement(*titles, "pgc");
            TiXmlElement* video = AddElement(*programChain, "vob");
            video->SetAttribute("file", title.source->videoFile);
            video->SetAttribute("chapters", title.chapters);
            // Without a post command play ends with the title.
            if (!title.postCommand.empty())
                AddText(*programChain, "post", title.postCommand);
        }
    }

    TiXmlPrinter printer;
    document.Accept(&printer);
    return printer.Str();
}
