#pragma once

// The request files through which the menu designer asks QvFrameGrab for thumbnails,
// relative to the program folder, and the lock that separates the designer's chapter
// dialog from the worker.
inline constexpr char kChapterRequestFile[] = "menu/data/splitchapterInfo.xml";
inline constexpr char kBackgroundRequestFile[] = "menu/data/videobackground.xml";
// Thumbnails of both requests go here; the folder must exist, the worker never makes it.
inline constexpr char kChapterThumbnailFolder[] = "menu/image/chapters/";
inline constexpr char kChapterThumbnailLock[] = "{609F5A79-06B3-4460-9ACD-9C66DCA6B013}";

// Chapter request: root "chapter", first child the source path, then one "button" per
// chapter with "starttime" and "endtime" in seconds; the worker adds "bkimage".
inline constexpr char kChapterRequestRoot[] = "chapter";
inline constexpr char kChapterSourceElement[] = "source";
inline constexpr char kChapterButtonElement[] = "button";
inline constexpr char kChapterStartAttribute[] = "starttime";
inline constexpr char kChapterEndAttribute[] = "endtime";
inline constexpr char kChapterImageElement[] = "bkimage";

// Background request: root "backgroundmedia", one "path" per video; the worker sets
// "succeed" and adds "source" then "bmp", in that order.
inline constexpr char kBackgroundSucceedAttribute[] = "succeed";
inline constexpr char kBackgroundSourceElement[] = "source";
inline constexpr char kBackgroundImageElement[] = "bmp";
