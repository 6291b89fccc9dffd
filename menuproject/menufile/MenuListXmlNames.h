#pragma once

// Element and attribute names of the designer's exchange files beside menu.xml: the title
// list "titlebtn.xml", the chapter list "chapterlist.xml" and the background list
// "background.xml". Readers take an item's children by position; the names below are
// what the writers write.
namespace MenuListXml {

inline constexpr char kItem[] = "item";
inline constexpr char kId[] = "id";

// titlebtn.xml
inline constexpr char kTitleListRoot[] = "title";
inline constexpr char kBStillImage[] = "bStillImage";
inline constexpr char kStartTime[] = "starttime";
inline constexpr char kEndTime[] = "endtime";
inline constexpr char kDuration[] = "duration";
inline constexpr char kSupportSetEndTime[] = "supportsetendtime";
inline constexpr char kSupportSeeking[] = "supportseeking";
inline constexpr char kBackground[] = "background"; // first child: the thumbnail
inline constexpr char kSourceMedia[] = "sourcemedia"; // second child of a video title
inline constexpr char kSourceImage[] = "sourceimage"; // second child of a still-image title
inline constexpr char kMusic[] = "music"; // third child of a still-image title

// chapterlist.xml
inline constexpr char kChapterListRoot[] = "chapterlist";
inline constexpr char kCurSel[] = "cursel";
inline constexpr char kBChild[] = "bChild";
inline constexpr char kCurEditChapterPage[] = "cureditchapterpage";
inline constexpr char kEnable[] = "enable";

// background.xml
inline constexpr char kBackgroundListRoot[] = "background";
inline constexpr char kUseVideoForBackground[] = "usevideoforbackground";
inline constexpr char kBkImage[] = "bkimage";
inline constexpr char kSource[] = "source";
inline constexpr char kImageSource[] = "imagesource";

} // namespace MenuListXml
