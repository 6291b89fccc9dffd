#pragma once

// Element and attribute names of the menu project format ("menu.xml", "menutmp.xml" and
// the menu templates). Every reader and writer of the format takes its names from here.
namespace MenuXml {

// Elements.
inline constexpr char kMenu[] = "menu";
inline constexpr char kGuide[] = "guide";
inline constexpr char kTitle[] = "title";
inline constexpr char kChapter[] = "chapter";
inline constexpr char kButton[] = "button";
inline constexpr char kText[] = "text"; // a page's text, and a title button's caption
inline constexpr char kTemplate[] = "template";
inline constexpr char kBackground[] = "background";
inline constexpr char kOutputBackground[] = "outputbackground";
inline constexpr char kOutputMedia[] = "outputmedia";
inline constexpr char kBackgroundMusic[] = "backgroundmusic";
inline constexpr char kBackgroundVideo[] = "backgroundvideo";
inline constexpr char kSourceMedia[] = "sourcemedia";
inline constexpr char kFontName[] = "fontname";
inline constexpr char kPreviewBkImage[] = "previewbkimage";
inline constexpr char kContent[] = "content";
inline constexpr char kBtnPlay[] = "btnplay";
inline constexpr char kBtnIntoTitle[] = "btnintotitle";
inline constexpr char kBtnPrev[] = "btnprev";
inline constexpr char kBtnNext[] = "btnnext";
inline constexpr char kBtnBack[] = "btnback";
inline constexpr char kBtnPlayMovie[] = "btnplaymovie";

// Attributes of menu.
inline constexpr char kEnable[] = "enable";
inline constexpr char kCurrentEditMode[] = "currenteditmode";
inline constexpr char kEnableGuide[] = "enableguide";
inline constexpr char kEnableTitle[] = "enabletitle";
inline constexpr char kBSaveForLocal[] = "bsaveforlocal"; // templates only

// Attributes of pages.
inline constexpr char kDuration[] = "duration";
inline constexpr char kUseVideoForBk[] = "usevideoforbk";
inline constexpr char kCurrentEdit[] = "currentedit";
inline constexpr char kEnableChapter[] = "enablechapter";
inline constexpr char kStartTime[] = "starttime"; // also of backgroundmusic, backgroundvideo

// Attributes of button.
inline constexpr char kId[] = "id";
inline constexpr char kBStillImage[] = "bStillImage";
inline constexpr char kOwnerType[] = "ownertype";
inline constexpr char kOpacity[] = "opacity";
inline constexpr char kX[] = "x";
inline constexpr char kY[] = "y";
inline constexpr char kWidth[] = "width";
inline constexpr char kHeight[] = "height";
inline constexpr char kEndTime[] = "endtime";
inline constexpr char kSupportSetEndTime[] = "supportsetendtime";
inline constexpr char kSupportSeeking[] = "supportseeking";
inline constexpr char kBDisableBK[] = "bDisableBK";
inline constexpr char kBUseOtherImageForBK[] = "bUseOtherImageForBK";
inline constexpr char kPreviewStartTime[] = "previewstarttime";
inline constexpr char kClrFont[] = "clrfont";

// Attributes of text.
inline constexpr char kColor[] = "color";
inline constexpr char kLineHeight[] = "lineheight";

// Attributes of the navigation buttons.
inline constexpr char kDisable[] = "disable";
inline constexpr char kLeft[] = "left";
inline constexpr char kTop[] = "top";
inline constexpr char kRight[] = "right";
inline constexpr char kBottom[] = "bottom";
inline constexpr char kColorFont[] = "colorfont";

// Font attributes: the table of the font record (common/LogFontAttributes.h).

} // namespace MenuXml
