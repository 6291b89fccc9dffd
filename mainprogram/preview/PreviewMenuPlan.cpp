/*
 * Translates between pop-up commands and preview settings, and brings the pop-up's items in line
 * with the preview's state. Prepare looks up each item by its command through Find, which also
 * searches sub-menus, and a command the menu lacks is skipped. The size table serves both
 * directions of the size mapping and the check marks.
 */
#include "mainprogram/preview/PreviewMenuPlan.h"

#include <QAction>

#include <array>

namespace {

// The index is the size mode, so the order matters: Size75 stands at index 3 and is mode 3.
constexpr std::array<int, 6> kSizeCommands
    = {PreviewMenuPlan::SizeNormal, PreviewMenuPlan::SizeStretch, PreviewMenuPlan::Size100,
       PreviewMenuPlan::Size75,     PreviewMenuPlan::Size50,      PreviewMenuPlan::Size200};

// Searches depth first and returns the first match. An action that opens a sub-menu is never a
// match itself, only its contents are.
QAction* Find(QMenu& menu, int command)
{
    for (QAction* action : menu.actions()) {
        if (action->data().toInt() == command && !action->menu())
            return action;
        if (QMenu* sub = action->menu())
            if (QAction* found = Find(*sub, command))
                return found;
    }
    return nullptr;
}

void Set(QMenu& menu, int command, bool enabled, bool checked)
{
    if (QAction* action = Find(menu, command)) {
        action->setEnabled(enabled);
        action->setCheckable(true);
        action->setChecked(checked);
    }
}

void SetEnabled(QMenu& menu, int command, bool enabled)
{
    if (QAction* action = Find(menu, command))
        action->setEnabled(enabled);
}

} // namespace

// Gives -1 for a command that is not a size, since 0 is a valid mode.
int PreviewMenuPlan::SizeModeOf(int command)
{
    for (std::size_t mode = 0; mode < kSizeCommands.size(); ++mode)
        if (kSizeCommands[mode] == command)
            return static_cast<int>(mode);
    return -1;
}

int PreviewMenuPlan::SizeCommandOf(int sizeMode)
{
    return sizeMode >= 0 && sizeMode < static_cast<int>(kSizeCommands.size()) ? kSizeCommands[std::size_t(sizeMode)]
                                                                              : 0;
}

// Any command other than left or right gives 0, the centre.
int PreviewMenuPlan::BalanceOf(int command)
{
    return command == ChannelLeft ? -10000 : command == ChannelRight ? 10000 : 0;
}

void PreviewMenuPlan::Prepare(QMenu& menu, const Preview& preview, const QString& playText, const QString& pauseText)
{
    if (QAction* play = Find(menu, Play))
        play->setText(preview.playing ? pauseText : playText);
    const bool source = preview.state != 0;
    // Without a source or video the item stays enabled only while full screen is on, so the user
    // can still leave it.
    if (source && preview.rendersVideo)
        Set(menu, FullScreen, true, preview.fullScreen);
    else
        Set(menu, FullScreen, preview.fullScreen, preview.fullScreen);
    // 0 equals none of the size commands, so without video, or with a mode out of range, no size
    // is checked.
    const int checkedSize = preview.rendersVideo ? SizeCommandOf(preview.sizeMode) : 0;
    for (const int command : kSizeCommands)
        Set(menu, command, preview.rendersVideo, command == checkedSize);
    SetEnabled(menu, Capture, source);
    if (QAction* mute = Find(menu, Mute)) {
        mute->setCheckable(true);
        mute->setChecked(preview.muted);
    }
    for (const int command : {SetStart, SetEnd, SetDuration})
        SetEnabled(menu, command, source);
    SetEnabled(menu, Done, source && !preview.busy);
    // Only the sign of the balance counts: -2500 checks the left item, though choosing that item
    // sets -10000.
    Set(menu, ChannelBalance, true, preview.balance == 0);
    Set(menu, ChannelLeft, true, preview.balance < 0);
    Set(menu, ChannelRight, true, preview.balance > 0);
}
