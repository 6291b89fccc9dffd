/*
 * Composes the DVD project XML from the render project and the authoring model. Compose collects
 * the text in m_text: the manager's menus, then a title set for a title-page button with chapter
 * pages, then one for a title still unwritten. Menu ids run from the guide over the title pages to
 * the chapter menus, and links and menus compute them by the same rule, so that they meet.
 * WriteTitle marks the titles it has written, and the last pass goes by that mark, so the order of
 * the passes matters.
 */
#include "workers/authoring/DvdProjectWriter.h"

#include "menuproject/renderproject/ButtonRecord.h"
#include "menuproject/renderproject/ChapterPageRecord.h"
#include "workers/authoring/DvdProjectXml.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

namespace X = DvdProjectXml;

// The first menu id, also spelled out as "Menu=50000;" in the navigation texts below, so the two
// have to change together. With the guide on it is the guide page; with it off, the first title
// page takes it.
constexpr std::int64_t kGuideMenuId = 50000;
constexpr const char* kLineEnd = "\r\n";

std::string Indent(int depth)
{
    return std::string(std::size_t(depth) * 2, ' ');
}

// An attribute value: the XML special characters and the control characters escaped.
std::string Escaped(const std::string& text)
{
    std::string escaped;
    for (const char character : text) {
        switch (character) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&apos;";
            break;
        default:
            // The cast keeps the bytes of multi-byte UTF-8 characters, which are negative where
            // char is signed and would otherwise count as control characters. A tab becomes
            // "&#9;".
            if (static_cast<unsigned char>(character) < 0x20)
                escaped += "&#" + std::to_string(static_cast<unsigned char>(character)) + ";";
            else
                escaped += character;
        }
    }
    return escaped;
}

// The value goes in as given: one that may hold special characters, such as a file name, has to
// pass through Escaped first.
std::string Attribute(const char* name, const std::string& value)
{
    return std::string(name) + "=\"" + value + "\"";
}

std::string Attribute(const char* name, std::int64_t value)
{
    return Attribute(name, std::to_string(value));
}

// The project reader parses button numbers as 32 bits and refuses one that does not fit, so larger
// values are cut to the limit.
std::int64_t ToInt32Range(std::int64_t value)
{
    return std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::int32_t>::max());
}

} // namespace

// Negative times count as 0, and the hours wrap after 23. For 3725 seconds: 1 hour, (3725 - 5) /
// 60 = 62 and so 2 minutes, and 5 seconds, "01:02:05".
std::string FormatChapterTime(std::int64_t seconds)
{
    seconds = std::max<std::int64_t>(seconds, 0);
    const long long hours = (seconds / 3600) % 24;
    const long long minutes = ((seconds - seconds % 60) / 60) % 60;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", hours, minutes, static_cast<long long>(seconds % 60));
    return text;
}

DvdProjectWriter::DvdProjectWriter(AuthoringModel& model, bool ntsc, std::string maskFolder)
    : m_model(model)
    , m_ntsc(ntsc)
    , m_maskFolder(std::move(maskFolder))
{
}

void DvdProjectWriter::WriteUtf8Line(const std::string& record)
{
    m_text += record;
    m_text += kLineEnd;
}

std::string DvdProjectWriter::Compose()
{
    m_text.clear();
    const RenderProject& project = m_model.project();
    // Set before the passes, as they and ChapterMenuId count from it: 50001 with a guide page,
    // 50000 without.
    m_firstTitleMenu = kGuideMenuId + (project.enableguide ? 1 : 0);

    WriteUtf8Line(R"(<?xml version="1.0" encoding="utf-8"?>)");
    WriteUtf8Line("<" + std::string(X::kDvd) + " " + Attribute(X::kVersionAttribute, X::kVersion) + " "
                  + Attribute(X::kXmlns, X::kNamespaceUri) + ">");
    if (!project.enable) {
        WriteUtf8Line(Indent(1) + "<" + X::kVideoManager + " " + Attribute(X::kFirstPlayNavigate, "Title=1") + "/>");
    } else {
        WriteManagerMenus();
        if (!m_model.chapterMenus().empty())
            WriteChapterTitleSets();
    }
    WritePlainTitleSets();
    WriteUtf8Line("</" + std::string(X::kDvd) + ">");
    return m_text;
}

// Leaves the menu element open: the caller adds the buttons and writes the end tag. A null entry
// gives no entry attribute.
void DvdProjectWriter::WriteMenuStart(int depth, std::int64_t id, const char* entry, const std::string& clip)
{
    std::string start = Indent(depth) + "<" + X::kMenu + " " + Attribute(X::kId, id);
    if (entry)
        start += " " + Attribute(X::kEntry, entry);
    WriteUtf8Line(start + ">");
    WriteUtf8Line(Indent(depth + 1) + "<" + X::kBackground + " " + Attribute(X::kFile, Escaped(clip)) + "/>");
    WriteColors(depth + 1);
}

void DvdProjectWriter::WriteColors(int depth)
{
    // The folder is joined without a separator, so it has to end with one.
    const std::string maskFile = m_maskFolder + (m_ntsc ? "ntscmask.bmp" : "palmask.bmp");
    // Each element spans several lines, its attributes lined up after its name.
    const auto element = [&](const char* name, std::initializer_list<std::string> lines) {
        const std::string open = Indent(depth) + "<" + name + " ";
        const std::string continuation = std::string(open.size(), ' ');
        std::string record;
        for (const std::string& line : lines)
            record += (record.empty() ? open : kLineEnd + continuation) + line;
        WriteUtf8Line(record + "/>");
    };
    element(X::kMask,
            {Attribute(X::kFile, Escaped(maskFile)), Attribute(X::kMaskPatternColor, "#000000"),
             Attribute(X::kMaskBackgroundColor, "#FFFFFF"), Attribute(X::kMaskEmphasisColor1, "#00FF00"),
             Attribute(X::kMaskEmphasisColor2, "#0000FF")});
    // The emphasis roles are left out, which the reader takes as transparent; only the pattern
    // shows, fully opaque.
    element(X::kDisplay,
            {Attribute(X::kPatternColor, "#FFFFFF") + " " + Attribute(X::kPatternContrast, "F"),
             Attribute(X::kBackgroundColor, "#FFFFFF") + " " + Attribute(X::kBackgroundContrast, "0")});
    element(X::kSelection,
            {Attribute(X::kPatternColor, "#FFFFFF") + " " + Attribute(X::kPatternContrast, "6"),
             Attribute(X::kBackgroundColor, "#000000") + " " + Attribute(X::kBackgroundContrast, "6"),
             Attribute(X::kEmphasis1Color, "#000000") + " " + Attribute(X::kEmphasis1Contrast, "6"),
             Attribute(X::kEmphasis2Color, "#000000") + " " + Attribute(X::kEmphasis2Contrast, "6")});
    element(X::kAction,
            {Attribute(X::kPatternColor, "#00FF00") + " " + Attribute(X::kPatternContrast, "6"),
             Attribute(X::kBackgroundColor, "#000000") + " " + Attribute(X::kBackgroundContrast, "0"),
             Attribute(X::kEmphasis2Color, "#000000") + " " + Attribute(X::kEmphasis2Contrast, "0"),
             Attribute(X::kEmphasis1Color, "#000000") + " " + Attribute(X::kEmphasis1Contrast, "0")});
}

DvdProjectWriter::Rectangle DvdProjectWriter::Scaled(Rectangle rectangle) const
{
    // PAL pages are 576 lines high: vertical values grow by 1.2, truncated toward zero.
    if (!m_ntsc) {
        rectangle.top = static_cast<std::int64_t>(double(rectangle.top) * 1.2);
        rectangle.height = static_cast<std::int64_t>(double(rectangle.height) * 1.2);
    }
    // Clamped after scaling, because the factor can push a value past the 32-bit range.
    rectangle.left = ToInt32Range(rectangle.left);
    rectangle.top = ToInt32Range(rectangle.top);
    rectangle.width = ToInt32Range(rectangle.width);
    rectangle.height = ToInt32Range(rectangle.height);
    return rectangle;
}

// Scaling happens here and nowhere else, so callers pass the rectangle unscaled. The navigation
// text is not escaped; the ones built here hold only names, digits, blanks, '=' and ';'.
void DvdProjectWriter::WriteButton(int depth, Rectangle rectangle, const std::string& navigate)
{
    rectangle = Scaled(rectangle);
    WriteUtf8Line(Indent(depth) + "<" + X::kButton + " " + Attribute(X::kLeft, rectangle.left) + " "
                  + Attribute(X::kTop, rectangle.top) + " " + Attribute(X::kWidth, rectangle.width) + " "
                  + Attribute(X::kHeight, rectangle.height) + " " + Attribute(X::kNavigate, navigate) + "/>");
}

// Turns the edges of the record into a size: left 40 and right 140 give a width of 100.
// Subtracting in 64 bits keeps 32-bit edges from overflowing. A disabled button writes nothing.
template <typename NavigationButton>
void DvdProjectWriter::WriteNavigationButton(int depth, const NavigationButton& button, const std::string& navigate)
{
    if (button.disable)
        return;
    WriteButton(
        depth,
        {button.left, button.top, std::int64_t(button.right) - button.left, std::int64_t(button.bottom) - button.top},
        navigate);
}

// Chapter menus are numbered after the title pages, with record.number counting from 1: with a
// guide and two title pages, number 1 gives 50001 + 2 + 1 - 1 = 50003. An unknown path gives -1,
// which the callers test for.
std::int64_t DvdProjectWriter::ChapterMenuId(const std::string& path) const
{
    for (const ChapterMenuRecord& record : m_model.chapterMenus()) {
        if (record.path == path)
            return m_firstTitleMenu + std::int64_t(m_model.project().titlePages.size()) + record.number - 1;
    }
    return -1;
}

// The first record with the clip wins. Callers test for null and also for titleNumber 0, which
// counts as having no title.
const TitleButtonRecord* DvdProjectWriter::ButtonByClip(const std::string& clip) const
{
    for (const TitleButtonRecord& record : m_model.titleButtons()) {
        if (record.clip == clip)
            return &record;
    }
    return nullptr;
}

void DvdProjectWriter::WriteManagerMenus()
{
    const RenderProject& project = m_model.project();
    WriteUtf8Line(Indent(1) + "<" + X::kVideoManager + " " + Attribute(X::kFirstPlayNavigate, "Menu=50000;") + ">");
    WriteUtf8Line(Indent(2) + "<" + X::kMenus + ">");
    const std::string menuEnd = Indent(3) + "</" + X::kMenu + ">";

    if (project.enableguide) {
        const GuidePageRecord& guide = *project.guide;
        WriteMenuStart(3, kGuideMenuId, X::kEntryTitle, guide.outputmedia);
        WriteNavigationButton(4, guide.play, "Title=1;");
        if (!project.titlePages.empty())
            WriteNavigationButton(4, guide.intoTitle, "Menu=" + std::to_string(m_firstTitleMenu) + ";");
        WriteUtf8Line(menuEnd);
    }

    for (std::size_t index = 0; index < project.titlePages.size(); ++index) {
        const TitlePageRecord& page = *project.titlePages[index];
        const std::int64_t id = m_firstTitleMenu + std::int64_t(index);
        WriteMenuStart(3, id, X::kEntryTitle, page.outputmedia);
        for (const auto& button : page.buttons) {
            const Rectangle rectangle{button->x, button->y, button->width, button->height};
            if (!button->chapterPages.empty()) {
                // Without a title its chapter pages have nothing to play: the button is left out.
                const TitleButtonRecord* owner = ButtonByClip(button->outputmedia);
                // The button leads to the first of its chapter pages. The owner test matches the
                // one in WriteChapterTitleSets, so no link is made to a title set that pass skips.
                const std::int64_t chapterMenu = ChapterMenuId(button->chapterPages.front()->outputmedia);
                if (owner && owner->titleNumber != 0 && chapterMenu >= 0)
                    WriteButton(4, rectangle, "Menu=" + std::to_string(chapterMenu) + ";");
            } else {
                const TitleButtonRecord* record = ButtonByClip(button->outputmedia);
                if (record && record->titleNumber != 0)
                    WriteButton(4, rectangle, "Title=" + std::to_string(record->titleNumber) + ";");
            }
        }
        // Title pages have consecutive ids, so the neighbours are one away. No bound is tested
        // here: the first page's prev and the last page's next have to come disabled.
        WriteNavigationButton(4, page.prev, "Menu=" + std::to_string(id - 1) + ";");
        WriteNavigationButton(4, page.next, "Menu=" + std::to_string(id + 1) + ";");
        if (project.enableguide)
            WriteNavigationButton(4, page.back, "Menu=50000;");
        WriteNavigationButton(4, page.playMovie, "Title=1;");
        WriteUtf8Line(menuEnd);
    }

    WriteUtf8Line(Indent(2) + "</" + X::kMenus + ">");
    WriteUtf8Line(Indent(1) + "</" + X::kVideoManager + ">");
}

void DvdProjectWriter::WriteTitle(int depth, std::int32_t number, const std::string& chapters, const std::string& file)
{
    std::string start = Indent(depth) + "<" + X::kTitle + " " + Attribute(X::kId, number);
    // Titles lead on by number and the last one gets no successor: of three titles, 1 leads to 2
    // and 2 to 3.
    if (number < std::int64_t(m_model.titles().size()))
        start += " " + Attribute(X::kPostNavigate, "Title=" + std::to_string(std::int64_t(number) + 1));
    WriteUtf8Line(start + " " + Attribute(X::kChapters, chapters) + ">");
    WriteUtf8Line(Indent(depth + 1) + "<" + X::kVideoObject + " " + Attribute(X::kFile, Escaped(file)) + "/>");
    WriteUtf8Line(Indent(depth) + "</" + X::kTitle + ">");
    for (TitleRecord& title : m_model.titles()) {
        if (title.number == number)
            title.written = 1;
    }
}

void DvdProjectWriter::WriteChapterTitleSets()
{
    const RenderProject& project = m_model.project();
    for (std::size_t pageIndex = 0; pageIndex < project.titlePages.size(); ++pageIndex) {
        for (const auto& button : project.titlePages[pageIndex]->buttons) {
            if (button->chapterPages.empty())
                continue;
            const TitleButtonRecord* owner = ButtonByClip(button->outputmedia);
            if (!owner || owner->titleNumber == 0)
                continue;
            const std::int32_t title = owner->titleNumber;

            WriteUtf8Line(Indent(1) + "<" + X::kTitleSet + ">");
            WriteUtf8Line(Indent(2) + "<" + X::kMenus + ">");
            // Gathered while the menus are written and used for the title after them, so buttons
            // and chapter times come from the same walk.
            std::string chapters;
            std::int64_t baseSeconds = 0;
            std::int64_t chapterCount = 0;
            // Stands for the first page actually written, not the one at index 0, so that skipping
            // a page still leaves the title set a root menu.
            bool first = true;
            for (std::size_t chapterPageIndex = 0; chapterPageIndex < button->chapterPages.size(); ++chapterPageIndex) {
                const ChapterPageRecord& page = *button->chapterPages[chapterPageIndex];
                const std::int64_t id = ChapterMenuId(page.outputmedia);
                // A page without a menu id is left out whole: its chapters enter neither the times
                // nor chapterCount, so numbers and list stay in step.
                if (id < 0)
                    continue;
                WriteMenuStart(3, id, first ? X::kEntryRoot : nullptr, page.outputmedia);
                first = false;
                for (std::size_t position = 0; position < page.buttons.size(); ++position) {
                    const ButtonRecord& chapter = *page.buttons[position];
                    // Chapters are numbered on across the pages: after a first page of 6 buttons,
                    // the first button of the second gives 6 + 0 + 1 = 7.
                    WriteButton(4, {chapter.x, chapter.y, chapter.width, chapter.height},
                                "Title=" + std::to_string(title)
                                    + "; Chapter =" + std::to_string(chapterCount + std::int64_t(position) + 1));
                    // Times are relative to the first chapter, so the base has to be set before
                    // its time is formatted. Starts of 120 and 300 seconds give
                    // "00:00:00;00:03:00;".
                    if (chapterPageIndex == 0 && position == 0 && chapter.starttime > 0)
                        baseSeconds = chapter.starttime;
                    chapters += FormatChapterTime(std::int64_t(chapter.starttime) - baseSeconds) + ";";
                }
                WriteNavigationButton(4, page.prev, "Menu=" + std::to_string(id - 1) + ";");
                WriteNavigationButton(4, page.next, "Menu=" + std::to_string(id + 1) + ";");
                WriteNavigationButton(4, page.back,
                                      "Menu=" + std::to_string(m_firstTitleMenu + std::int64_t(pageIndex)) + ";");
                WriteUtf8Line(Indent(3) + "</" + X::kMenu + ">");
                chapterCount += std::int64_t(page.buttons.size());
            }
            WriteUtf8Line(Indent(2) + "</" + X::kMenus + ">");
            WriteUtf8Line(Indent(2) + "<" + X::kTitles + ">");
            WriteTitle(3, title, chapters, owner->titleOutput);
            WriteUtf8Line(Indent(2) + "</" + X::kTitles + ">");
            WriteUtf8Line(Indent(1) + "</" + X::kTitleSet + ">");
        }
    }
}

void DvdProjectWriter::WritePlainTitleSets()
{
    // WriteTitle changes only the marks in this list, not its length, so the loop stays valid;
    // later records of the same number are then skipped.
    for (const TitleRecord& title : m_model.titles()) {
        if (title.written)
            continue;
        WriteUtf8Line(Indent(1) + "<" + X::kTitleSet + ">");
        WriteUtf8Line(Indent(2) + "<" + X::kTitles + ">");
        // Without chapter pages the title gets a single chapter at its start.
        WriteTitle(3, title.number, "00:00:00;", title.output);
        WriteUtf8Line(Indent(2) + "</" + X::kTitles + ">");
        WriteUtf8Line(Indent(1) + "</" + X::kTitleSet + ">");
    }
}
