#pragma once

#include "common/DvdLimits.h"
#include "workers/authoring/ButtonArea.h"
#include "workers/authoring/ChapterPoints.h"
#include "workers/authoring/DvdLayout.h"
#include "workers/authoring/VideoStandard.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The disc as dvdauthor will build it from a DVD project: every menu with the buttons
// that can work (a known target, a place inside the frame, at most 36), every title with
// its kept chapters and its end command, and the dispatcher menus that routed jumps
// need. The menus' clips are the project's until the builder gives a menu the clip with
// its buttons' subpictures.
class DvdauthorPlan {
public:
    // A menu shows at most 36 buttons.
    static constexpr std::size_t kMaxButtons = 36;
    // Dispatcher lines per menu; each takes three of the 128 commands a menu may hold.
    static constexpr std::size_t kEntriesPerDispatcher = DvdLimits::kRoutesPerDispatcher;

    struct Button {
        std::string name; // "b1", "b2" ... as spumux and dvdauthor know it
        ButtonArea area;
        std::string command;
    };

    struct Menu {
        const DvdMenu* source = nullptr;
        std::vector<Button> buttons;
        std::string clipFile;
        std::vector<std::string> openingCommands; // root menus: the routes into the title set
        const char* entry = nullptr; // "title", "root" or none
    };

    struct Title {
        const DvdTitle* source = nullptr;
        std::string chapters; // dvdauthor's list
        std::string postCommand; // empty: the title ends the play
    };

    struct TitleSet {
        std::vector<Menu> menus; // a root made for routes comes first
        std::vector<std::string> overflowEntries; // route lines beyond the root's share
        std::vector<Title> titles;
    };

    // Empty, with problem set, when a domain would pass 99 menus.
    static std::optional<DvdauthorPlan> Make(const DvdLayout& layout,
                                             const std::map<std::int32_t, ChapterPoints>& chapters,
                                             const std::string& firstPlayNavigate, FrameSize frame,
                                             std::string& problem);

    std::vector<Menu>& managerMenus() { return m_managerMenus; }
    std::vector<TitleSet>& titleSets() { return m_titleSets; }

    // dvdauthor's XML document for the plan.
    std::string Xml(VideoStandard standard) const;

private:
    std::string m_firstPlayCommand;
    std::vector<Menu> m_managerMenus;
    std::vector<std::string> m_managerEntries;
    int m_managerTitleMenu = 0;
    std::vector<TitleSet> m_titleSets;
};
