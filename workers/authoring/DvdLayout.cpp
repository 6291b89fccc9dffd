/*
 * Gives each menu and title of a project the numbers that address it on the disc, counted from 1
 * in project order, with title set 0 standing for the video manager. Make does all the numbering
 * in one pass, or returns nothing and says why in problem; the lookups by id then only read its
 * maps. The layout holds pointers into the project, so the project must outlive it and stay
 * unchanged.
 */
#include "workers/authoring/DvdLayout.h"

#include "workers/authoring/DvdProjectXml.h"

std::optional<DvdLayout> DvdLayout::Make(const DvdProject& project, std::string& problem)
{
    DvdLayout layout;
    // Menu ids share one map across the manager and the title sets, so a repeat in either fails
    // the project, whereas a repeated title is just dropped.
    const auto addMenu = [&](const DvdMenu& menu, MenuPlace place) {
        if (!layout.m_menus.emplace(menu.id, place).second) {
            problem = "two menus have the id " + std::to_string(menu.id);
            return false;
        }
        return true;
    };

    if (project.managerMenus.size() > kMaxMenusPerDomain) {
        problem = "the video manager has more than 99 menus";
        return std::nullopt;
    }
    for (const DvdMenu& menu : project.managerMenus) {
        layout.m_managerMenus.push_back(&menu);
        const int programChain = static_cast<int>(layout.m_managerMenus.size());
        // 0 means none found yet, so the first title entry wins.
        if (layout.m_managerTitleMenu == 0 && menu.entry == DvdProjectXml::kEntryTitle)
            layout.m_managerTitleMenu = programChain;
        if (!addMenu(menu, {0, programChain}))
            return std::nullopt;
    }

    int globalNumber = 0;
    for (const DvdTitleSet& source : project.titleSets) {
        TitleSet titleSet;
        titleSet.source = &source;
        for (const DvdTitle& title : source.titles) {
            // The id is taken at once, so a repeat inside the same title set is dropped too.
            if (layout.m_titles.emplace(title.id, TitlePlace{}).second)
                titleSet.titles.push_back(&title);
        }
        // A set left without titles takes its menus with it and uses up no number: if the second
        // of three sets only repeats earlier titles, the third becomes title set 2.
        if (titleSet.titles.empty())
            continue;
        // The current set is not yet added, so a count equal to the limit already means one too
        // many.
        if (layout.m_titleSets.size() == kMaxTitleSets || titleSet.titles.size() > kMaxTitlesPerTitleSet
            || source.menus.size() > kMaxMenusPerDomain) {
            problem = "the project passes the disc's limit of 99 title sets, or of 99 titles or menus in one title set";
            return std::nullopt;
        }
        const int titleSetNumber = static_cast<int>(layout.m_titleSets.size()) + 1;
        for (std::size_t index = 0; index < titleSet.titles.size(); ++index) {
            // Fills the placeholder made above. After a first set of two titles, the next set's
            // first title gets set 2, title 1, global number 3.
            layout.m_titles[titleSet.titles[index]->id]
                = TitlePlace{titleSetNumber, static_cast<int>(index) + 1, ++globalNumber, titleSet.titles[index]};
        }
        for (std::size_t index = 0; index < source.menus.size(); ++index) {
            const int programChain = static_cast<int>(index) + 1;
            if (titleSet.rootMenu == 0 && source.menus[index].entry == DvdProjectXml::kEntryRoot)
                titleSet.rootMenu = programChain;
            if (!addMenu(source.menus[index], {titleSetNumber, programChain}))
                return std::nullopt;
        }
        // The menu key of the remote and every entry from outside need a root menu.
        if (titleSet.rootMenu == 0 && !source.menus.empty())
            titleSet.rootMenu = 1;
        layout.m_titleSets.push_back(std::move(titleSet));
    }
    return layout;
}

std::optional<DvdLayout::MenuPlace> DvdLayout::menu(std::int32_t id) const
{
    const auto found = m_menus.find(id);
    if (found == m_menus.end())
        return std::nullopt;
    return found->second;
}

std::optional<DvdLayout::TitlePlace> DvdLayout::title(std::int32_t id) const
{
    const auto found = m_titles.find(id);
    // An id still holding its placeholder counts as unknown.
    if (found == m_titles.end() || !found->second.title)
        return std::nullopt;
    return found->second;
}
