/*
 * Runs PreviewMenuPlan::Prepare on a pop-up menu and checks which items come out greyed, ticked or
 * renamed, then checks the arithmetic of the volume slider. Each menu test builds its own menu
 * with PlayWindowMenu, describes one state in a Preview, calls Prepare and finds the items again
 * by command id with Item. The state is handed over as plain values, so neither a player nor a
 * play window takes part. QMenu is a widget, so a QApplication has to exist while the menu tests
 * run.
 */
#include "mainprogram/preview/PreviewMenuPlan.h"
#include "mainprogram/preview/PreviewVolume.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace {

// The play window's pop-up with its items' command ids; sizes and channels in sub-menus.
std::unique_ptr<QMenu> PlayWindowMenu()
{
    auto menu = std::make_unique<QMenu>();
    // The id goes in as the action's data, which Item searches, and as its text too, so a "Play"
    // or "Pause" seen later can only have been put there by Prepare.
    const auto add = [](QMenu& to, int command) { to.addAction(QString::number(command))->setData(command); };
    for (const int command :
         std::initializer_list<int>{int(PreviewMenuPlan::Play), 283, 284, 285, PreviewMenuPlan::Mute,
                                    PreviewMenuPlan::Capture, PreviewMenuPlan::FullScreen, PreviewMenuPlan::SetStart,
                                    PreviewMenuPlan::SetEnd, PreviewMenuPlan::SetDuration, PreviewMenuPlan::Done})
        add(*menu, command);
    QMenu* size = menu->addMenu(QStringLiteral("Video Size"));
    for (int mode = 0; mode < 6; ++mode)
        add(*size, PreviewMenuPlan::SizeCommandOf(mode));
    QMenu* channel = menu->addMenu(QStringLiteral("Channel"));
    for (const int command : std::initializer_list<int>{PreviewMenuPlan::ChannelBalance, PreviewMenuPlan::ChannelLeft,
                                                        PreviewMenuPlan::ChannelRight})
        add(*channel, command);
    QMenu* volume = menu->addMenu(QStringLiteral("Volume"));
    add(*volume, PreviewMenuPlan::VolumeUp);
    add(*volume, PreviewMenuPlan::VolumeDown);
    return menu;
}

// findChildren goes down into the sub-menus as well, since addMenu makes them children of the
// menu; the second pass reaches sub-menus that are shown but not owned. The result is null for an
// id no item has, and the tests use it unchecked, so ask only for ids that PlayWindowMenu adds.
QAction* Item(QMenu& menu, int command)
{
    // The action that opens a sub-menu is passed over: it has no data, which toInt reads as 0, so
    // it would answer to a command of 0.
    for (QAction* action : menu.findChildren<QAction*>())
        if (action->data().toInt() == command && !action->menu())
            return action;
    for (QAction* action : menu.actions())
        if (action->menu())
            for (QAction* inner : action->menu()->actions())
                if (inner->data().toInt() == command)
                    return inner;
    return nullptr;
}

TEST(PreviewMenuPlanTest, WithoutSourceFullScreenCaptureTrimAndDoneAreGreyed)
{
    auto menu = PlayWindowMenu();
    // Only rendersVideo is set; the other fields keep their defaults, which stand for a preview
    // with no source.
    PreviewMenuPlan::Preview preview;
    preview.rendersVideo = true;
    PreviewMenuPlan::Prepare(*menu, preview, "Play", "Pause");
    for (const int command :
         std::initializer_list<int>{PreviewMenuPlan::FullScreen, PreviewMenuPlan::Capture, PreviewMenuPlan::SetStart,
                                    PreviewMenuPlan::SetEnd, PreviewMenuPlan::SetDuration, PreviewMenuPlan::Done})
        EXPECT_FALSE(Item(*menu, command)->isEnabled()) << command;
    for (const int command :
         std::initializer_list<int>{int(PreviewMenuPlan::Play), 283, 284, 285, int(PreviewMenuPlan::VolumeUp),
                                    int(PreviewMenuPlan::VolumeDown)})
        EXPECT_TRUE(Item(*menu, command)->isEnabled()) << command;
    EXPECT_EQ(Item(*menu, PreviewMenuPlan::Play)->text(), "Play");
    EXPECT_TRUE(Item(*menu, PreviewMenuPlan::SizeStretch)->isChecked());
}

TEST(PreviewMenuPlanTest, PlayingPreviewShowsItsStateInTheItems)
{
    struct Row {
        int balance;
        int checked;
    };
    // The sign alone decides the ticked channel: -1, barely off the middle, must already tick
    // left, as 10000 ticks right.
    for (const Row& row : {Row{0, PreviewMenuPlan::ChannelBalance}, Row{-1, PreviewMenuPlan::ChannelLeft},
                           Row{10000, PreviewMenuPlan::ChannelRight}}) {
        SCOPED_TRACE(row.balance);
        auto menu = PlayWindowMenu();
        // The values are given by position, so a change in the order of Preview's fields changes
        // the state tested here.
        PreviewMenuPlan::Preview preview{3, true, 4, row.balance, true, true, true, true};
        PreviewMenuPlan::Prepare(*menu, preview, "Play", "Pause");
        for (const int command : std::initializer_list<int>{
                 PreviewMenuPlan::ChannelBalance, PreviewMenuPlan::ChannelLeft, PreviewMenuPlan::ChannelRight})
            EXPECT_EQ(Item(*menu, command)->isChecked(), command == row.checked) << command;
        EXPECT_EQ(Item(*menu, PreviewMenuPlan::Play)->text(), "Pause");
        EXPECT_TRUE(Item(*menu, PreviewMenuPlan::Size50)->isChecked());
        EXPECT_FALSE(Item(*menu, PreviewMenuPlan::SizeStretch)->isChecked());
        EXPECT_TRUE(Item(*menu, PreviewMenuPlan::FullScreen)->isChecked());
        EXPECT_TRUE(Item(*menu, PreviewMenuPlan::Mute)->isChecked());
        EXPECT_FALSE(Item(*menu, PreviewMenuPlan::Done)->isEnabled()) << "greyed while busy";
        EXPECT_TRUE(Item(*menu, PreviewMenuPlan::Capture)->isEnabled());
    }
}

TEST(PreviewMenuPlanTest, SoundAloneGreysTheSizesAndLeavesFullScreenOnlyWhenOn)
{
    auto menu = PlayWindowMenu();
    // Nothing renders video here, yet full screen must stay enabled because it is already on. The
    // size items lose their tick as well as being greyed, unlike the first test, where stretch
    // stays ticked without a source.
    PreviewMenuPlan::Preview preview{2, false, 1, 0, false, true, false, false};
    PreviewMenuPlan::Prepare(*menu, preview, "Play", "Pause");
    EXPECT_TRUE(Item(*menu, PreviewMenuPlan::FullScreen)->isEnabled());
    for (int mode = 0; mode < 6; ++mode) {
        EXPECT_FALSE(Item(*menu, PreviewMenuPlan::SizeCommandOf(mode))->isEnabled());
        EXPECT_FALSE(Item(*menu, PreviewMenuPlan::SizeCommandOf(mode))->isChecked());
    }
}

TEST(PreviewVolumeTest, StepsStopAtTheEndsOfTheSlider)
{
    // 9800 + 500 is 10300 and is cut to 10000; 300 - 500 is -200 and is raised to 0; 5000 lies far
    // enough from both ends to take the whole step.
    EXPECT_EQ(VolumeStep(9800, true), 10000);
    EXPECT_EQ(VolumeStep(300, false), 0);
    EXPECT_EQ(VolumeStep(5000, true), 5500);
    EXPECT_EQ(PlayerVolumeOfSlider(10000), 0);
    EXPECT_EQ(PlayerVolumeOfSlider(0), -10000);
    // Mode 5 is the last of the modes 0 to 5 that the menu is filled with.
    EXPECT_EQ(PreviewMenuPlan::SizeModeOf(PreviewMenuPlan::Size200), 5);
    EXPECT_EQ(PreviewMenuPlan::BalanceOf(PreviewMenuPlan::ChannelLeft), -10000);
}

} // namespace
