#include "tests/support/BuildFolders.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <string>

// QvPageRender draws its pages with Qt Gui alone: no widget library is loaded with it.
TEST(QvPageRenderLibraries, LinksNoQtWidgets)
{
    const ToolRun ldd = RunTool("/usr/bin/ldd", {BuildProgramFolder() + "QvPageRender"}, ToolText::Output);
    ASSERT_TRUE(ldd.succeeded) << ldd.output;
    EXPECT_EQ(ldd.output.find("libQt6Widgets"), std::string::npos) << ldd.output;
}
