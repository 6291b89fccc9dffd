#pragma once

#include "workers/authoring/AuthoringModel.h"

#include <cstdint>
#include <string>

// "hh:mm:ss" of a chapter start: hours modulo 24; a negative time is the title's start.
std::string FormatChapterTime(std::int64_t seconds);

// The DVD project "createdvd.xml" of a run: UTF-8 without byte-order mark, every line
// ending in CR LF. The video manager holds the guide page and the title pages as menus;
// every title whose title button has chapter pages gets a title set with those pages as
// its menus; every other title gets a plain title set. Title buttons whose source is no
// title's are left out, with their chapter pages.
class DvdProjectWriter {
public:
    // maskFolder: the program folder, which holds "ntscmask.bmp" and "palmask.bmp".
    DvdProjectWriter(AuthoringModel& model, bool ntsc, std::string maskFolder);

    // Marks every title it writes.
    std::string Compose();

private:
    struct Rectangle {
        std::int64_t left = 0;
        std::int64_t top = 0;
        std::int64_t width = 0;
        std::int64_t height = 0;
    };

    void WriteUtf8Line(const std::string& record);
    void WriteMenuStart(int depth, std::int64_t id, const char* entry, const std::string& clip);
    void WriteColors(int depth);
    void WriteButton(int depth, Rectangle rectangle, const std::string& navigate);
    template <typename NavigationButton>
    void WriteNavigationButton(int depth, const NavigationButton& button, const std::string& navigate);
    void WriteManagerMenus();
    void WriteChapterTitleSets();
    void WritePlainTitleSets();
    void WriteTitle(int depth, std::int32_t number, const std::string& chapters, const std::string& file);
    Rectangle Scaled(Rectangle rectangle) const;

    std::int64_t ChapterMenuId(const std::string& path) const;
    const TitleButtonRecord* ButtonByClip(const std::string& clip) const;

    AuthoringModel& m_model;
    const bool m_ntsc;
    const std::string m_maskFolder;
    std::int64_t m_firstTitleMenu = 0;
    std::string m_text;
};
