#include "designer/editor/CSkinTabBar.h"

#include "tests/support/QtTestEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QApplication>);

namespace {

// A tab's picture where a skin has it: its reader takes its place from there.
std::string WriteTabBitmap(const TemporaryFolder& folder, const std::string& name)
{
    QImage image(80, 30, QImage::Format_RGB32);
    image.fill(Qt::gray);
    std::filesystem::create_directories(folder / "skin/menu_dlg/tab");
    const std::string path = folder.folder() + name;
    EXPECT_TRUE(image.save(QString::fromStdString(path), "BMP"));
    return path;
}

struct TabClick {
    QPoint point;
    int selected; // the tab selected after the release; -1 none
    bool told;
};

TEST(CSkinTabBar, ReleaseSelectsAnotherTabBelowItsTopStripOnly)
{
    TemporaryFolder folder;
    const std::string tab = WriteTabBitmap(folder, "skin/menu_dlg/tab/normal_guide.bmp");
    // Tab 0 at x 0-79, tab 1 at 80-159, tab 2 without pictures at 160-...; all from y 1.
    const TabClick clicks[] = {
        {{100, 5}, 0, false}, // the top 10 pixels of an unselected tab
        {{100, 20}, 1, true}, // below them
        {{100, 20}, 1, false}, // the selected tab again
        {{10, 5}, 1, false}, // the top strip of the other tab
        {{10, 12}, 0, true}, // just below it
        {{170, 20}, 0, false}, // a tab whose pictures did not load
        {{300, 20}, 0, false}, // beside the tabs
    };
    CSkinTabBar bar;
    bar.resize(400, 40);
    ASSERT_TRUE(bar.AddTab(0, tab, tab));
    ASSERT_TRUE(bar.AddTab(1, tab, tab));
    EXPECT_FALSE(bar.AddTab(2, folder.folder() + "missing.bmp", tab));
    bar.SetCurSel(0);
    QSignalSpy told(&bar, &CSkinTabBar::UWM_PAGE_TAB_SELECTED);
    for (const TabClick& click : clicks) {
        SCOPED_TRACE(testing::Message() << click.point.x() << "," << click.point.y());
        told.clear();
        QTest::mouseClick(&bar, Qt::LeftButton, {}, click.point);
        EXPECT_EQ(bar.GetCurSel(), click.selected);
        ASSERT_EQ(told.size(), click.told ? 1 : 0);
        if (click.told) {
            EXPECT_EQ(told.front().at(1).toInt(), click.selected);
        }
    }
    EXPECT_EQ(bar.hitRect(1), QRect(80, 11, 80, 20));
}

} // namespace
