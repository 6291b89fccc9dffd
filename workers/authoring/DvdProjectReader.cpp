/*
 * Reads the DVD project XML into a DvdProject and checks it on the way. The file is tested for
 * being readable, parsed by TinyXML and then walked from the root down, the manager's menus before
 * the title sets. The helpers share one ProjectProblem: they put a filler where a value is bad and
 * read on, so none of them has to return a failure. The project is handed out only when that
 * collector is still empty at the end, which keeps the fillers from reaching a caller.
 */
#include "workers/authoring/DvdProjectReader.h"

#include "platform/XmlFile.h"
#include "workers/authoring/DvdProjectXml.h"
#include "workers/authoring/ReadableFile.h"

#include <tinyxml.h>

#include <charconv>
#include <cstring>
#include <string_view>

namespace {

namespace X = DvdProjectXml;

// The first problem found; later ones are not looked for.
class ProjectProblem {
public:
    bool found() const { return !m_text.empty(); }
    const std::string& text() const { return m_text; }
    void report(std::string text)
    {
        // Keeping the first text makes the answer the earliest problem in reading order, which for
        // a menu is id, clip, colour sets, buttons, then mask.
        if (m_text.empty())
            m_text = std::move(text);
    }

private:
    std::string m_text;
};

std::string Describe(const TiXmlElement& element)
{
    return "<" + std::string(element.Value()) + "> in line " + std::to_string(element.Row());
}

// An absent attribute and an empty one give the same empty text; code that has to tell them apart
// asks the element itself, as ReadRoleColor does.
std::string TextAttribute(const TiXmlElement& element, const char* name)
{
    const char* value = element.Attribute(name);
    return value ? value : "";
}

std::optional<std::int32_t> ParseInt(std::string_view text)
{
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be the number: from_chars skips no leading blank and takes no '+', so
    // " 5", "+5" and "5px" fail.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::int32_t IntAttribute(const TiXmlElement& element, const char* name, ProjectProblem& problem)
{
    const char* value = element.Attribute(name);
    const std::optional<std::int32_t> number = value ? ParseInt(value) : std::nullopt;
    if (!number) {
        problem.report(Describe(element) + ": attribute " + name + " is not a whole number");
        // The 0 only lets reading go on; the report has already made the project invalid.
        return 0;
    }
    return *number;
}

// "#RRGGBB".
std::optional<std::uint32_t> ParseColor(std::string_view text)
{
    // The length test leaves exactly six digits after '#': "#00FF00" gives 0x00FF00, while "#0F0"
    // is refused.
    if (text.size() != 7 || text.front() != '#')
        return std::nullopt;
    std::uint32_t rgb = 0;
    const auto [end, error] = std::from_chars(text.data() + 1, text.data() + text.size(), rgb, 16);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return rgb;
}

// One hexadecimal digit, "0" to "F".
std::optional<int> ParseContrast(std::string_view text)
{
    int contrast = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), contrast, 16);
    // The length test refuses "0F", which would parse; "F" gives 15, and so does a lower-case "f".
    if (text.size() != 1 || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return contrast;
}

std::uint32_t ColorAttribute(const TiXmlElement& element, const char* name, ProjectProblem& problem)
{
    const std::optional<std::uint32_t> color = ParseColor(TextAttribute(element, name));
    if (!color)
        problem.report(Describe(element) + ": attribute " + name + " is not a colour #RRGGBB");
    return color.value_or(0);
}

// A role of a colour set: both of its attributes, or neither.
void ReadRoleColor(const TiXmlElement& element, const char* colorName, const char* contrastName,
                   std::optional<SubpictureColor>& role, ProjectProblem& problem)
{
    const char* colorText = element.Attribute(colorName);
    const char* contrastText = element.Attribute(contrastName);
    // With neither attribute the role stays unset, which counts as transparent; one without the
    // other fails below.
    if (!colorText && !contrastText)
        return;
    const std::optional<std::uint32_t> color = colorText ? ParseColor(colorText) : std::nullopt;
    const std::optional<int> contrast = contrastText ? ParseContrast(contrastText) : std::nullopt;
    if (!color || !contrast) {
        problem.report(Describe(element) + ": " + colorName + " and " + contrastName
                       + " must be a colour #RRGGBB and one hexadecimal digit");
        return;
    }
    role = SubpictureColor{*color, *contrast};
}

// A missing element leaves the four roles unset and is no problem. The slots are picked by
// MaskRole, so the enum's values have to stay within the array's 0 to 3.
void ReadColorSet(const TiXmlElement* element, ButtonStateColors& colors, ProjectProblem& problem)
{
    if (!element)
        return;
    auto& roles = colors;
    ReadRoleColor(*element, X::kPatternColor, X::kPatternContrast, roles[int(MaskRole::Pattern)], problem);
    ReadRoleColor(*element, X::kBackgroundColor, X::kBackgroundContrast, roles[int(MaskRole::Background)], problem);
    ReadRoleColor(*element, X::kEmphasis1Color, X::kEmphasis1Contrast, roles[int(MaskRole::Emphasis1)], problem);
    ReadRoleColor(*element, X::kEmphasis2Color, X::kEmphasis2Contrast, roles[int(MaskRole::Emphasis2)], problem);
}

// A missing element, a missing attribute and an empty name are the same problem. It is reported
// against the owner, since the element itself may not exist and then has no line to name.
std::string FileAttribute(const TiXmlElement* element, const TiXmlElement& owner, const char* what,
                          ProjectProblem& problem)
{
    const std::string file = element ? TextAttribute(*element, X::kFile) : std::string();
    if (file.empty())
        problem.report(Describe(owner) + " names no " + what);
    return file;
}

DvdMenu ReadMenu(const TiXmlElement& element, ProjectProblem& problem)
{
    DvdMenu menu;
    menu.id = IntAttribute(element, X::kId, problem);
    menu.entry = TextAttribute(element, X::kEntry);
    menu.backgroundFile = FileAttribute(element.FirstChildElement(X::kBackground), element, "background clip", problem);
    ReadColorSet(element.FirstChildElement(X::kDisplay), menu.display, problem);
    ReadColorSet(element.FirstChildElement(X::kSelection), menu.selection, problem);
    ReadColorSet(element.FirstChildElement(X::kAction), menu.action, problem);
    for (const TiXmlElement* button = element.FirstChildElement(X::kButton); button;
         button = button->NextSiblingElement(X::kButton)) {
        DvdButton read;
        read.left = IntAttribute(*button, X::kLeft, problem);
        read.top = IntAttribute(*button, X::kTop, problem);
        read.width = IntAttribute(*button, X::kWidth, problem);
        read.height = IntAttribute(*button, X::kHeight, problem);
        read.navigate = TextAttribute(*button, X::kNavigate);
        menu.buttons.push_back(std::move(read));
    }
    // The mask matters only to buttons.
    const TiXmlElement* mask = element.FirstChildElement(X::kMask);
    // A menu without buttons may leave the mask out, but one that is given is checked in full.
    // With buttons and no mask, FileAttribute gets null and reports it, and the colours are
    // skipped.
    if (!menu.buttons.empty() || mask) {
        menu.mask.file = FileAttribute(mask, element, "mask file", problem);
        if (mask) {
            auto& colors = menu.mask.roleColors;
            colors[int(MaskRole::Pattern)] = ColorAttribute(*mask, X::kMaskPatternColor, problem);
            colors[int(MaskRole::Background)] = ColorAttribute(*mask, X::kMaskBackgroundColor, problem);
            colors[int(MaskRole::Emphasis1)] = ColorAttribute(*mask, X::kMaskEmphasisColor1, problem);
            colors[int(MaskRole::Emphasis2)] = ColorAttribute(*mask, X::kMaskEmphasisColor2, problem);
        }
    }
    return menu;
}

// A null owner or a missing list gives no menus and no problem; the menus keep their order in the
// file.
std::vector<DvdMenu> ReadMenus(const TiXmlElement* owner, ProjectProblem& problem)
{
    std::vector<DvdMenu> menus;
    const TiXmlElement* list = owner ? owner->FirstChildElement(X::kMenus) : nullptr;
    for (const TiXmlElement* menu = list ? list->FirstChildElement(X::kMenu) : nullptr; menu;
         menu = menu->NextSiblingElement(X::kMenu))
        menus.push_back(ReadMenu(*menu, problem));
    return menus;
}

DvdTitle ReadTitle(const TiXmlElement& element, ProjectProblem& problem)
{
    DvdTitle title;
    title.id = IntAttribute(element, X::kId, problem);
    title.postNavigate = TextAttribute(element, X::kPostNavigate);
    title.chapters = TextAttribute(element, X::kChapters);
    const TiXmlElement* video = element.FirstChildElement(X::kVideoObject);
    title.videoFile = FileAttribute(video, element, "video object", problem);
    // One further sibling is enough to refuse the title, since DvdTitle has room for a single
    // video file.
    if (video && video->NextSiblingElement(X::kVideoObject))
        problem.report(Describe(element) + " holds more than one video object");
    return title;
}

// A title set without titles passes here; dropping it is left to DvdLayout.
DvdTitleSet ReadTitleSet(const TiXmlElement& element, ProjectProblem& problem)
{
    DvdTitleSet titleSet;
    titleSet.menus = ReadMenus(&element, problem);
    const TiXmlElement* titles = element.FirstChildElement(X::kTitles);
    for (const TiXmlElement* title = titles ? titles->FirstChildElement(X::kTitle) : nullptr; title;
         title = title->NextSiblingElement(X::kTitle))
        titleSet.titles.push_back(ReadTitle(*title, problem));
    return titleSet;
}

} // namespace

DvdProjectReading ReadDvdProject(const std::string& path)
{
    DvdProjectReading reading;
    // Asked before parsing, so that a file that cannot be read comes back as an errno and not as
    // broken XML.
    reading.systemError = ReadableFileError(path);
    if (reading.systemError)
        return reading;
    TiXmlDocument document;
    if (!LoadXmlFile(path, document)) {
        reading.problem = "the project is not well-formed XML";
        // Cause and line are added only when TinyXML recorded an error; otherwise the plain
        // sentence stands alone.
        if (document.Error())
            reading.problem
                += std::string(": ") + document.ErrorDesc() + " in line " + std::to_string(document.ErrorRow());
        return reading;
    }
    const TiXmlElement* root = document.RootElement();
    if (!root || std::strcmp(root->Value(), X::kDvd) != 0) {
        reading.problem = std::string("the project has no <") + X::kDvd + "> element";
        return reading;
    }

    ProjectProblem problem;
    DvdProject project;
    const TiXmlElement* manager = root->FirstChildElement(X::kVideoManager);
    // Without a manager the first play text and the manager menus stay empty, which is accepted.
    if (manager) {
        project.firstPlayNavigate = TextAttribute(*manager, X::kFirstPlayNavigate);
        project.managerMenus = ReadMenus(manager, problem);
    }
    for (const TiXmlElement* titleSet = root->FirstChildElement(X::kTitleSet); titleSet;
         titleSet = titleSet->NextSiblingElement(X::kTitleSet))
        project.titleSets.push_back(ReadTitleSet(*titleSet, problem));

    // From here exactly one of problem and project is set, and systemError is 0 in both cases.
    if (problem.found())
        reading.problem = problem.text();
    else
        reading.project = std::move(project);
    return reading;
}
