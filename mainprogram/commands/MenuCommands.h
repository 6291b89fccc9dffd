/*
 * Names the numbers by which the window's buttons and menu items are told apart. The menu table in
 * PopupMenus.cpp writes the same numbers as literals and stores them as the data of its actions,
 * and the menu code finds items by them. A number changed here therefore has to change there too,
 * or lookups no longer find the item.
 */
#pragma once

// The command ids of the main window: a bitmap button's control id is its command id;
// commands only menus carry use 32772 to 32838; the languages after the first use
// kLanguageBase + their position.
namespace Cmd {
inline constexpr int Exit = 256;
inline constexpr int Minimize = 257;
inline constexpr int Options = 259;
inline constexpr int Language = 260;
inline constexpr int Skin = 261;
inline constexpr int Help = 262;
inline constexpr int Add = 264;
inline constexpr int Remove = 265;
inline constexpr int Up = 266;
inline constexpr int Down = 267;
inline constexpr int EditDvdMenu = 268;
inline constexpr int Start = 269;
inline constexpr int AdvancedSettings = 270;
inline constexpr int ApplyStartFromEdit = 277;
inline constexpr int SetStart = 278;
inline constexpr int ApplyEndFromEdit = 279;
inline constexpr int SetEnd = 280;
inline constexpr int SetDuration = 281;
inline constexpr int TimingDone = 282;
inline constexpr int Stop = 283;
inline constexpr int Previous = 284;
inline constexpr int PreviewPlay = 286;
inline constexpr int Next = 287;
inline constexpr int Mute = 288;
inline constexpr int Capture = 289;
inline constexpr int SubtitleButton = 318;
inline constexpr int CropButton = 320;
inline constexpr int ToggleConvertStdMpeg = 32772;
inline constexpr int ToggleEverydayTip = 32773;
inline constexpr int ToggleShutdown = 32774;
inline constexpr int ToggleAutoCheck = 32775;
// The number after this one belongs to DefaultSkin, so further languages cannot count on from here
// and use LanguageBase.
inline constexpr int FirstLanguage = 32776;
inline constexpr int DefaultSkin = 32777;
inline constexpr int MailSales = 32782;
inline constexpr int MailBugReport = 32783;
inline constexpr int MailForHelp = 32784;
inline constexpr int RemoveAll = 32791;
inline constexpr int SizeNormal = 32796;
inline constexpr int SizeStretch = 32797;
inline constexpr int Size50 = 32801;
inline constexpr int FullScreen = 32802;
inline constexpr int ChannelBalance = 32803;
inline constexpr int ChannelRight = 32805;
inline constexpr int VolumeUp = 32807;
inline constexpr int VolumeDown = 32808;
inline constexpr int Play = 32815;
// The three order ids have to stay consecutive in this sequence: CheckSortOrderItems adds the sort
// order, 0 to 2, to this one.
inline constexpr int SortAscending = 32817;
inline constexpr int SortDescending = 32818;
inline constexpr int SortNoOrder = 32819;
inline constexpr int SortByName = 32820;
inline constexpr int SortByType = 32821;
inline constexpr int ViewBrief = 32822;
inline constexpr int ViewDetail = 32823;
inline constexpr int GoToCurrent = 32826;
// The Part ids sit in the pop-up listBox_child, while SubtitleEnable and SubtitleSettings sit in
// ListBox_Parent.
inline constexpr int PartSubtitleEnable = 32827;
inline constexpr int PartSubtitleSettings = 32828;
inline constexpr int PartCropEnable = 32829;
inline constexpr int PartCropSettings = 32830;
inline constexpr int AddImage = 32832;
inline constexpr int AddMusic = 32833;
inline constexpr int StillImageSettings = 32834;
inline constexpr int CropEnable = 32835;
inline constexpr int CropSettings = 32836;
inline constexpr int SubtitleEnable = 32837;
inline constexpr int SubtitleSettings = 32838;
inline constexpr int LanguageBase = 50000;

// The items of the Language pop-up: the first language's and those added for the others.
constexpr bool IsLanguage(int command)
{
    // Position 0 uses FirstLanguage, so the second language is 50001 and 50000 itself is no item.
    // There is no upper bound: a new command above 50000 would be taken for a language.
    return command == FirstLanguage || command > LanguageBase;
}
} // namespace Cmd
