#pragma once

#include <QMenu>

// What the play window's pop-up shows before it opens: the Play item's text, and which
// items are greyed and checked, from the preview's state. Items are found by command id
// (the action's data), whatever the menu's texts and order.
struct PreviewMenuPlan {
    // Commands of the play window's pop-up.
    enum Command {
        Play = 286,
        Capture = 289,
        Mute = 288,
        SetStart = 278,
        SetEnd = 280,
        SetDuration = 281,
        Done = 282,
        SizeNormal = 32796,
        SizeStretch = 32797,
        Size200 = 32798,
        Size100 = 32799,
        Size75 = 32800,
        Size50 = 32801,
        FullScreen = 32802,
        ChannelBalance = 32803,
        ChannelLeft = 32804,
        ChannelRight = 32805,
        VolumeUp = 32807,
        VolumeDown = 32808,
    };

    // The preview as the pop-up reads it.
    struct Preview {
        int state = 0; // the player's: 0 no source to 3 running
        bool rendersVideo = false; // video is among the streams to render
        int sizeMode = 1;
        int balance = 0;
        bool playing = false;
        bool fullScreen = false;
        bool muted = false;
        bool busy = false;
    };

    // The size mode a size command sets, and the command of a size mode (0 for none).
    static int SizeModeOf(int command);
    static int SizeCommandOf(int sizeMode);
    // Balance a channel command sets.
    static int BalanceOf(int command);

    // Sets the items of `menu` (and its sub-menus) for the preview; playText and pauseText
    // are the Play item's two texts.
    static void Prepare(QMenu& menu, const Preview& preview, const QString& playText, const QString& pauseText);
};
