/*
 * Checks how a DVD project's navigation texts become dvdauthor commands, without running
 * dvdauthor. Each test builds a DvdProject with Menu and Title, and Plan turns it into a layout,
 * chapter points and a plan, in that order, since each step reads the one before. The tests then
 * compare button, opening and post commands, and CommandMenus parses the generated XML for menus
 * that hold commands only. Where a direct jump is not possible, the expected commands put a route
 * number in g0 and jump to a menu that compares it, clears it and jumps on.
 */
#include "workers/authoring/DvdauthorPlan.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

namespace {

const FrameSize kNtsc = FrameSizeOf(VideoStandard::Ntsc);

// Menus are told apart by id alone, from which the clip name follows. The navigations come by
// value because each text is moved into its button.
DvdMenu Menu(std::int32_t id, std::vector<std::string> navigations, const char* entry = "")
{
    DvdMenu menu;
    menu.id = id;
    menu.entry = entry;
    menu.backgroundFile = "/clips/" + std::to_string(id) + ".mpg";
    // Fifteen buttons to a column.
    for (std::size_t index = 0; index < navigations.size(); ++index) {
        const auto column = static_cast<std::int32_t>(index / 15);
        const auto row = static_cast<std::int32_t>(index % 15);
        // The grid keeps buttons apart and inside the NTSC frame: index 5 lies at left 10, top
        // 150, and index 16 at left 120, top 30.
        menu.buttons.push_back({10 + 110 * column, 30 * row, 100, 20, std::move(navigations[index])});
    }
    return menu;
}

// Without a chapters argument the title has a single chapter at its start.
DvdTitle Title(std::int32_t id, std::string postNavigate, std::string chapters = "00:00:00;")
{
    return {id, std::move(postNavigate), std::move(chapters), "/titles/" + std::to_string(id) + ".mpg"};
}

// Keeps the project, layout and chapter points alive beside the plan made from them. The layout
// hands out title pointers, so the whole is held at one heap address and never moved.
struct Built {
    DvdProject project;
    std::optional<DvdLayout> layout;
    std::map<std::int32_t, ChapterPoints> chapters;
    std::optional<DvdauthorPlan> plan;
    // Both the layout and the plan step write their reason here; which optional is empty tells
    // which step refused.
    std::string problem;
};

// Lays the project out and plans it; chapters without durations.
std::unique_ptr<Built> Plan(DvdProject project)
{
    auto built = std::make_unique<Built>();
    // The project moves in first, so that the layout is made from the copy that stays and not from
    // the parameter.
    built->project = std::move(project);
    built->layout = DvdLayout::Make(built->project, built->problem);
    // The plan stays empty here, so a test that asserts on it prints the layout's reason.
    if (!built->layout)
        return built;
    // Walks the layout's titles and not the project's, so titles the layout dropped get no chapter
    // points. The result of Make is dereferenced unchecked: chapter texts in these tests must
    // parse.
    for (const DvdLayout::TitleSet& titleSet : built->layout->titleSets()) {
        for (const DvdTitle* title : titleSet.titles)
            built->chapters.emplace(title->id, *ChapterPoints::Make(title->chapters, std::nullopt));
    }
    built->plan
        = DvdauthorPlan::Make(*built->layout, built->chapters, built->project.firstPlayNavigate, kNtsc, built->problem);
    return built;
}

// Joins name and command into one text, so that a single comparison covers the numbering, the
// order and the commands.
std::vector<std::string> Commands(const DvdauthorPlan::Menu& menu)
{
    std::vector<std::string> commands;
    for (const DvdauthorPlan::Button& button : menu.buttons)
        commands.push_back(button.name + ": " + button.command);
    return commands;
}

// The commands of each command-only menu of the domain, in order.
std::vector<std::string> CommandMenus(const std::string& xml, int titleSet)
{
    TiXmlDocument document;
    document.Parse(xml.c_str());
    // A titleSet of 0 stays with the video manager; 2 takes the first titleset element and then
    // its next sibling, so the number counts from 1 and must exist in the XML.
    const TiXmlElement* domain = document.RootElement()->FirstChildElement("vmgm");
    for (int index = 0; index < titleSet; ++index)
        domain = index == 0 ? document.RootElement()->FirstChildElement("titleset")
                            : domain->NextSiblingElement("titleset");
    std::vector<std::string> commands;
    // A domain without menus gives an empty list.
    const TiXmlElement* menus = domain->FirstChildElement("menus");
    for (const TiXmlElement* pgc = menus ? menus->FirstChildElement("pgc") : nullptr; pgc;
         pgc = pgc->NextSiblingElement("pgc")) {
        // A menu without a vob shows no picture and lives by its pre commands, so it must have a
        // pre element with text.
        if (!pgc->FirstChildElement("vob"))
            commands.push_back(pgc->FirstChildElement("pre")->GetText());
    }
    return commands;
}

// No jump here needs g0: manager menus reach titles, each other and a title set's root menu, and
// the title set's menus and titles reach their own set and the manager's menus.
TEST(DvdauthorPlanTest, DirectJumpsWhereTheDiscAllowsThem)
{
    DvdProject project;
    project.firstPlayNavigate = "Menu=50000;";
    project.managerMenus = {Menu(50000, {"Title=1;", "Menu=50001;"}, "title"),
                            Menu(50001, {"Menu=50002;", "Title=2;", "Menu=50000;"}, "title")};
    project.titleSets
        = {{{Menu(50002, {"Title=1; Chapter =1", "Title=1; Chapter =2", "Menu=50003;", "Menu=50001;"}, "root"),
             Menu(50003, {"Title=1; Chapter =3", "Menu=50002;"})},
            {Title(1, "Title=2", "00:00:00;00:00:01;00:00:02;"), Title(2, "Title=1")}}};
    const auto built = Plan(std::move(project));
    ASSERT_TRUE(built->plan) << built->problem;
    DvdauthorPlan& plan = *built->plan;

    EXPECT_EQ(Commands(plan.managerMenus()[0]),
              (std::vector<std::string>{"b1: jump title 1;", "b2: jump vmgm menu 2;"}));
    EXPECT_STREQ(plan.managerMenus()[0].entry, "title");
    // Only one menu of the video manager is its title menu.
    EXPECT_EQ(plan.managerMenus()[1].entry, nullptr);
    EXPECT_EQ(Commands(plan.managerMenus()[1]),
              (std::vector<std::string>{"b1: jump titleset 1 menu;", "b2: jump title 2;", "b3: jump vmgm menu 1;"}));
    const DvdauthorPlan::TitleSet& titleSet = plan.titleSets()[0];
    EXPECT_STREQ(titleSet.menus[0].entry, "root");
    // Chapter 1 is the title's start and becomes a plain title jump; only later chapters are
    // named.
    EXPECT_EQ(Commands(titleSet.menus[0]),
              (std::vector<std::string>{"b1: jump title 1;", "b2: jump title 1 chapter 2;", "b3: jump menu 2;",
                                        "b4: jump vmgm menu 2;"}));
    EXPECT_EQ(Commands(titleSet.menus[1]),
              (std::vector<std::string>{"b1: jump title 1 chapter 3;", "b2: jump menu 1;"}));
    EXPECT_EQ(titleSet.titles[0].postCommand, "jump title 2;");
    // The closing semicolon of the project's list must not leave an empty last chapter.
    EXPECT_EQ(titleSet.titles[0].chapters, "0:00:00,0:00:01,0:00:02");
    EXPECT_EQ(titleSet.titles[1].postCommand, "jump title 1;");
    // With no routes to serve, no dispatcher menu is added.
    EXPECT_TRUE(CommandMenus(plan.Xml(VideoStandard::Ntsc), 0).empty());
}

// The project has no manager menus, so the dispatcher is vmgm menu 1. It clears g0 before each
// jump, and with no title menu to fall back on it ends in exit.
TEST(DvdauthorPlanTest, PlayNextTitleAcrossTitleSetsGoesThroughTheDispatcher)
{
    DvdProject project;
    project.firstPlayNavigate = "Title=1";
    project.titleSets = {{{}, {Title(1, "Title=2")}}, {{}, {Title(2, "Title=3")}}, {{}, {Title(3, "")}}};
    const auto built = Plan(std::move(project));
    ASSERT_TRUE(built->plan) << built->problem;
    DvdauthorPlan& plan = *built->plan;
    EXPECT_EQ(plan.titleSets()[0].titles[0].postCommand, "g0 = 1; call vmgm menu 1;");
    EXPECT_EQ(plan.titleSets()[1].titles[0].postCommand, "g0 = 2; call vmgm menu 1;");
    EXPECT_EQ(plan.titleSets()[2].titles[0].postCommand, "");
    EXPECT_EQ(CommandMenus(plan.Xml(VideoStandard::Ntsc), 0),
              (std::vector<std::string>{
                  "if (g0 == 1) { g0 = 0; jump title 2; } if (g0 == 2) { g0 = 0; jump title 3; } g0 = 0; exit;"}));
}

// Route numbers run through the whole disc, one per target: 1 is chapter 2 of title 2, shared by
// the first play and button b2, 2 is menu 50002, 3 is title 2 and 4 is title 1.
TEST(DvdauthorPlanTest, TargetsOutOfReachAreRoutedThroughRootMenus)
{
    DvdProject project;
    project.firstPlayNavigate = "Title=2; Chapter =2";
    project.managerMenus = {Menu(50000, {"Menu=50002;", "Title=2; Chapter =2"}, "title")};
    project.titleSets
        = {{{Menu(50001, {"Title=2;", "Menu=50002;"}, "root"), Menu(50002, {"Menu=50001;"})}, {Title(1, "")}},
           {{}, {Title(2, "Title=1", "00:00:00;00:00:05;")}}};
    const auto built = Plan(std::move(project));
    ASSERT_TRUE(built->plan) << built->problem;
    DvdauthorPlan& plan = *built->plan;

    // The first play reaches no chapter: it enters title set 2 by a root menu made for it.
    EXPECT_EQ(Commands(plan.managerMenus()[0]),
              (std::vector<std::string>{"b1: g0 = 2; jump titleset 1 menu;", "b2: g0 = 1; jump titleset 2 menu;"}));
    const DvdauthorPlan::TitleSet& first = plan.titleSets()[0];
    EXPECT_EQ(first.menus[0].openingCommands, (std::vector<std::string>{"if (g0 == 2) { g0 = 0; jump menu 2; }"}));
    // Title 2 lies in another title set, so the button goes by the dispatcher, which follows the
    // one manager menu as vmgm menu 2.
    EXPECT_EQ(Commands(first.menus[0]),
              (std::vector<std::string>{"b1: g0 = 3; jump vmgm menu 2;", "b2: jump menu 2;"}));
    const DvdauthorPlan::TitleSet& second = plan.titleSets()[1];
    ASSERT_EQ(second.menus.size(), 1u);
    // A null source marks a menu made by the plan, with no project menu behind it.
    EXPECT_EQ(second.menus[0].source, nullptr);
    EXPECT_STREQ(second.menus[0].entry, "root");
    // Inside title set 2 the disc's title 2 counts as title 1, while the manager's dispatcher
    // names it title 2.
    EXPECT_EQ(second.menus[0].openingCommands,
              (std::vector<std::string>{"if (g0 == 1) { g0 = 0; jump title 1 chapter 2; }"}));
    EXPECT_EQ(second.titles[0].postCommand, "g0 = 4; call vmgm menu 2;");

    const std::string xml = plan.Xml(VideoStandard::Ntsc);
    EXPECT_NE(xml.find("<fpc>g0 = 1; jump titleset 2 menu;</fpc>"), std::string::npos);
    EXPECT_EQ(CommandMenus(xml, 0),
              (std::vector<std::string>{"if (g0 == 3) { g0 = 0; jump title 2; } if (g0 == 4) { g0 = 0; jump title 1; } "
                                        "g0 = 0; jump vmgm menu 1;"}));
    // A root made for routes that matched nothing leaves for the title menu.
    EXPECT_EQ(CommandMenus(xml, 2),
              (std::vector<std::string>{"if (g0 == 1) { g0 = 0; jump title 1 chapter 2; } g0 = 0; jump vmgm menu 1;"}));
}

TEST(DvdauthorPlanTest, ButtonsThatCannotWorkAreLeftOut)
{
    std::vector<std::string> navigations = {"Menu=1234;", "Title=9;", "Foo=1;", "Title=1; Chapter =7"};
    for (int index = 0; index < 40; ++index)
        navigations.push_back("Title=1;");
    DvdMenu menu = Menu(50000, navigations, "title");
    menu.buttons[4].left = 900; // outside the frame
    DvdProject project;
    project.managerMenus = {menu};
    project.titleSets = {{{}, {Title(1, "Title=5", "00:00:00;00:00:10;")}}};
    const auto built = Plan(std::move(project));
    ASSERT_TRUE(built->plan) << built->problem;
    const std::vector<DvdauthorPlan::Button>& buttons = built->plan->managerMenus()[0].buttons;
    // Of 44 buttons, three have no valid target and one lies outside the frame; the 40 left are
    // cut to the limit of 36.
    ASSERT_EQ(buttons.size(), DvdauthorPlan::kMaxButtons);
    EXPECT_EQ(buttons[0].name, "b1");
    // Chapter 7 of a title with two chapters plays its last chapter, which the manager reaches only by route.
    EXPECT_EQ(buttons[0].command, "g0 = 1; jump titleset 1 menu;");
    EXPECT_EQ(buttons[1].command, "jump title 1;");
    // Names count the kept buttons only: b2 is the button of index 5, at 30 * 5 = 150, which shows
    // that index 4 was the one dropped.
    EXPECT_EQ(buttons[1].area.y0, 150);
    EXPECT_EQ(buttons.back().name, "b36");
    // Title 5 does not exist, so the title gets no post command.
    EXPECT_EQ(built->plan->titleSets()[0].titles[0].postCommand, "");
}

TEST(DvdauthorPlanTest, RepeatedTitlesAndMenus)
{
    DvdProject project;
    project.managerMenus = {Menu(50000, {"Menu=50002;", "Title=1;"}, "title")};
    // The second title set repeats title 1 and is dropped with its menu.
    project.titleSets = {{{Menu(50001, {"Title=1;"})}, {Title(1, "Title=2"), Title(1, "")}},
                         {{Menu(50002, {"Title=1;"})}, {Title(1, "")}},
                         {{}, {Title(2, "")}}};
    // Passes a copy, because the project is changed and planned again below.
    auto built = Plan(project);
    ASSERT_TRUE(built->plan) << built->problem;
    EXPECT_EQ(built->layout->titleSets().size(), 2u);
    EXPECT_EQ(built->plan->titleSets()[0].titles.size(), 1u);
    // The set's only menu named no entry and becomes its root.
    EXPECT_STREQ(built->plan->titleSets()[0].menus[0].entry, "root");
    // The button to menu 50002 went with the dropped title set, so the title button moves up to
    // b1.
    EXPECT_EQ(Commands(built->plan->managerMenus()[0]), (std::vector<std::string>{"b1: jump title 1;"}));
    EXPECT_EQ(built->layout->title(2)->globalNumber, 2);

    // Index 2 is the project's third title set. Unlike a repeated title, a repeated menu id
    // refuses the whole layout.
    project.titleSets[2].menus = {Menu(50000, {})};
    built = Plan(project);
    EXPECT_FALSE(built->layout);
    EXPECT_EQ(built->problem, "two menus have the id 50000");
}

// Titles 1 to 69 each go on to another title set, which makes 69 routes; at 30 to a dispatcher
// they fill 30, 30 and 9.
TEST(DvdauthorPlanTest, DispatchersAreChainedBeforeTheirCommandLimit)
{
    DvdProject project;
    for (int id = 1; id <= 70; ++id)
        project.titleSets.push_back({{}, {Title(id, id < 70 ? "Title=" + std::to_string(id + 1) : "")}});
    const auto built = Plan(std::move(project));
    ASSERT_TRUE(built->plan) << built->problem;
    const std::vector<std::string> dispatchers = CommandMenus(built->plan->Xml(VideoStandard::Pal), 0);
    ASSERT_EQ(dispatchers.size(), 3u);
    // A dispatcher that is not the last jumps on with g0 unchanged, so the next one can still
    // match it; only the last clears it and exits.
    EXPECT_TRUE(dispatchers[0].ends_with("if (g0 == 30) { g0 = 0; jump title 31; } jump vmgm menu 2;"));
    EXPECT_TRUE(dispatchers[1].ends_with(" jump vmgm menu 3;"));
    EXPECT_TRUE(dispatchers[2].ends_with("if (g0 == 69) { g0 = 0; jump title 70; } g0 = 0; exit;"));
}

TEST(DvdauthorPlanTest, RootMenusHandManyRoutesOnToOverflowMenus)
{
    std::string chapters;
    for (int second = 0; second < 40; ++second)
        chapters += "00:00:" + std::string(second < 10 ? "0" : "") + std::to_string(second) + ";";
    std::vector<std::string> first;
    std::vector<std::string> second;
    // Chapter n gets route n - 1, so chapters 2 to 35 make 34 routes: 30 in the root menu's
    // opening commands and 4 in the overflow menu. The last button, for chapter 35, therefore sets
    // g0 to 34.
    for (int chapter = 2; chapter <= 35; ++chapter)
        (chapter <= 31 ? first : second).push_back("Title=1; Chapter =" + std::to_string(chapter));
    DvdProject project;
    project.managerMenus = {Menu(50000, first, "title"), Menu(50001, second)};
    project.titleSets = {{{Menu(50002, {"Menu=50000;"}, "root")}, {Title(1, "", chapters)}}};
    const auto built = Plan(std::move(project));
    ASSERT_TRUE(built->plan) << built->problem;
    const DvdauthorPlan::TitleSet& titleSet = built->plan->titleSets()[0];
    EXPECT_EQ(titleSet.menus[0].openingCommands.size(), DvdauthorPlan::kEntriesPerDispatcher);
    EXPECT_EQ(titleSet.overflowEntries.size(), 4u);
    EXPECT_EQ(built->plan->managerMenus()[1].buttons[3].command, "g0 = 34; jump titleset 1 menu;");

    const std::string xml = built->plan->Xml(VideoStandard::Ntsc);
    // The root is also a menu the viewer sees, so it hands on only while a route is pending; an
    // unconditional jump would keep it from ever showing.
    EXPECT_NE(xml.find("if (g0 == 30) { g0 = 0; jump title 1 chapter 31; } if (g0 != 0) jump menu 2;</pre>"),
              std::string::npos);
    // The overflow menu clears g0 before it returns to the root. A number that matched nothing
    // would otherwise be sent back and forth between the two for ever.
    EXPECT_EQ(
        CommandMenus(xml, 1),
        (std::vector<std::string>{
            "if (g0 == 31) { g0 = 0; jump title 1 chapter 32; } if (g0 == 32) { g0 = 0; jump title 1 chapter 33; } "
            "if (g0 == 33) { g0 = 0; jump title 1 chapter 34; } if (g0 == 34) { g0 = 0; jump title 1 chapter 35; } "
            "g0 = 0; jump menu 1;"}));
}

} // namespace
