#pragma once

#include <cstdint>
#include <string>

// Every name of a menu project file, page bitmap and clip, one function per name, so the
// designer, the main program, the page renderer and the authoring worker find the same
// files. Each takes the program folder (with its trailing '/') and returns the full path.

// The menu project files under "menu/data/".
std::string MenuProjectPath(const std::string& programFolder); // menu.xml
std::string MenuRenderProjectPath(const std::string& programFolder); // menutmp.xml
std::string TitleListPath(const std::string& programFolder); // titlebtn.xml
std::string ChapterListPath(const std::string& programFolder); // chapterlist.xml
std::string BackgroundListPath(const std::string& programFolder); // background.xml

// Page bitmaps under "menu/image/pages/", written by the designer.
std::string GuidePageBitmapName(const std::string& programFolder);
std::string TitlePageBitmapName(const std::string& programFolder, std::int32_t pageIndex);
std::string ChapterPageBitmapName(const std::string& programFolder, std::int32_t chapterPageIndex,
                                  std::int32_t titleId);

// Page clips and button motion clips under "menu/output/", written by the page renderer.
std::string GuidePageClipName(const std::string& programFolder);
std::string TitlePageClipName(const std::string& programFolder, std::int32_t pageIndex);
std::string ChapterPageClipName(const std::string& programFolder, std::int32_t chapterPageIndex, std::int32_t titleId);
std::string GuideButtonClipName(const std::string& programFolder, std::int32_t buttonIndex);
std::string TitleButtonClipName(const std::string& programFolder, std::int32_t width, std::int32_t height,
                                std::int32_t titleId);
std::string ChapterButtonClipName(const std::string& programFolder, std::int32_t width, std::int32_t height,
                                  std::int32_t titleId, std::int32_t chapterPageIndex, std::int32_t buttonIndex);

// The stock picture folders under "menu/image/buttons/": a navigation button kind's
// ("play", "intotitle", "previous", "next", "back"), or the title buttons' (kind -1, "title").
inline constexpr std::int32_t kTitleButtonImageKind = -1;
std::string ButtonKindFolderName(std::int32_t kind);
std::string ButtonImageFolder(const std::string& programFolder, std::int32_t kind);
