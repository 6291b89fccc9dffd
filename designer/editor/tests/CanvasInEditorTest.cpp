// The page canvas inside the editor run by its test host: the align, size and spacing
// tools by their keys act on a band selection as the tools themselves do. The binary's Qt
// environment is set up by MenuEditorWindowTest.cpp.
#include "designer/canvas/AlignTools.h"
#include "designer/canvas/CanvasModel.h"
#include "designer/canvas/PageItems.h"
#include "designer/canvas/PageStructure.h"
#include "designer/canvas/PointerEditing.h"
#include "designer/canvas/tests/CanvasFixture.h"
#include "menuproject/GuidePage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuProjectReader.h"
#include "menuproject/MenuProjectWriter.h"
#include "menuproject/MenuTemplateState.h"
#include "menuproject/MenuText.h"
#include "menuproject/TitlePage.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Checks that each align, size and spacing key pressed in the editor gives the same button
// rectangles as its function called directly. For each tool a title page is saved for the host
// process, and the same page is built in memory, band-selected and handed to the function. The
// host drags the same band over the saved page, presses the key and clicks OK, and the rectangles
// in the project file are compared with those in memory. The buttons differ in place and size and
// span x 60 to 640 and y 80 to 440, all inside kBand.
const PageRect kButtons[] = {PageRect::FromSize(60, 80, 150, 100), PageRect::FromSize(300, 180, 180, 120),
                             PageRect::FromSize(480, 330, 160, 110)};
// From empty page to below the last button: the three buttons, none of the navigation.
const PageRect kBand{5, 60, 715, 475};

// A title page in title mode with the three buttons.
TitlePage& MakeTitlePage(CanvasModel& model)
{
    TitlePage& page = *AddTitlePage(model);
    model.setPageMode(kTitlePageKind);
    for (int i = 0; i < 3; ++i)
        AddButton(page, kTitleButtonOwnerType, kButtons[i], i + 1);
    return page;
}

// The rectangles are copied out before the project is freed. A project without titles gives an
// empty list, which the caller's size check catches before it indexes.
std::vector<PageRect> SavedButtonRects(const std::string& host)
{
    MenuProject project;
    project.guide = std::make_unique<GuidePage>();
    MenuTemplateState state;
    EXPECT_TRUE(LoadMenuProject(&project, MenuProjectPath(host), host, state));
    std::vector<PageRect> rects;
    if (!project.titles.empty())
        for (const auto& button : project.titles[0]->buttons)
            rects.push_back(ItemRect(*button));
    FreeMenuProject(project);
    return rects;
}

} // namespace

TEST(CanvasInEditor, EachToolByItsKeyActsOnTheBandSelection)
{
    using AlignFunction = bool (*)(CanvasModel&);
    // The array is sized by kAlignToolCount, so a tool added to that count needs a row here: a
    // missing row would be a null key and a null function.
    const std::pair<const char*, AlignFunction> tools[kAlignToolCount]
        = {{"ctrl+left", AlignLeft},   {"ctrl+right", AlignRight},    {"ctrl+up", AlignTop},
           {"ctrl+down", AlignBottom}, {"ctrl+1", AlignHCenter},      {"ctrl+2", AlignVCenter},
           {"ctrl+3", AlignCenter},    {"ctrl+4", MakeSameWidth},     {"ctrl+5", MakeSameHeight},
           {"ctrl+6", MakeSameSize},   {"ctrl+7", SpaceHorizontally}, {"ctrl+8", SpaceVertically},
           {"ctrl+9", AutoArrange}};
    const PrivateProgramFolder folder;
    folder.addTestProgram("QvPageDesignerTestHost");
    const std::string host = folder.folder();
    std::filesystem::create_directories(host + "menu/data");
    for (const auto& [key, tool] : tools) {
        SCOPED_TRACE(key);
        {
            // Written anew for each tool, since the host's OK in the round before stored its
            // changed buttons in the same file. The block ends the model before the host starts.
            CanvasModel model(host, nullptr);
            MakeTitlePage(model);
            ASSERT_TRUE(SaveMenuProject(&model.project(), MenuProjectPath(host), MenuTemplateState()));
        }
        CanvasModel expected(host, nullptr);
        TitlePage& page = MakeTitlePage(expected);
        ASSERT_EQ(SelectItemsInBand(expected, kBand), 3);
        EXPECT_TRUE(tool(expected));

        const std::string script = host + "tool.script";
        // The stream is a temporary that ends with this statement, so the script is flushed and
        // closed before the host reads it. Opening it also empties the script of the round before.
        std::ofstream(script) << "drag " << kBand.left << " " << kBand.top << " " << kBand.right << " " << kBand.bottom
                              << "\nkey " << key << "\nbutton ok1\n";
        const ToolRun run = RunTool(folder.program("QvPageDesignerTestHost"), {"script:" + script});
        ASSERT_TRUE(run.succeeded) << run.output;
        const std::vector<PageRect> saved = SavedButtonRects(host);
        ASSERT_EQ(saved.size(), 3u);
        for (std::size_t i = 0; i < saved.size(); ++i)
            EXPECT_EQ(saved[i], ItemRect(*page.buttons[i])) << "button " << i;
    }
}
