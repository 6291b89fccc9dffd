/*
 * Loads the main program's part of menu.xml into a MenuProject, descending from the root to title
 * pages, their buttons and the chapter pages of title buttons. Position matters as well as name:
 * the first child element at each level is taken as the guide page or passed over, whatever its
 * name, and only later siblings are matched by name. Children are numbered in the order they are
 * kept, not by their place in the file.
 */
#include "mainprogram/dvdmenu/ReadMenuPages.h"

#include "menuproject/ChapterPage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuProject.h"
#include "menuproject/menufile/MenuXmlNames.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "platform/XmlFile.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstring>

namespace {

using namespace MenuXml;

// The children after the first one that carry the name, in document order.
template <typename Action> void ForEachNamedAfterFirst(const TiXmlElement& parent, const char* name, Action action)
{
    // With children a, chapter, chapter the action runs twice for "chapter"; with chapter, chapter
    // it runs once, since the first is skipped whatever it is.
    const TiXmlElement* first = parent.FirstChildElement();
    for (const TiXmlElement* child = first ? first->NextSiblingElement() : nullptr; child;
         child = child->NextSiblingElement()) {
        if (HasName(*child, name))
            action(*child);
    }
}

void ReadButtonChapters(const TiXmlElement& element, MenuButton& button)
{
    ForEachNamedAfterFirst(element, kChapter, [&](const TiXmlElement& chapterElement) {
        auto chapter = std::make_unique<ChapterPage>();
        chapter->pageindex = PositionOf(button.chapters.size());
        chapter->ownerbutton = &button;
        chapter->duration = ReadInt32Attribute(chapterElement, kDuration);
        button.chapters.push_back(std::move(chapter));
    });
}

std::unique_ptr<TitlePage> ReadTitlePage(const TiXmlElement& element, std::int32_t pageindex)
{
    auto page = std::make_unique<TitlePage>();
    page->pageindex = pageindex;
    page->duration = ReadInt32Attribute(element, kDuration);
    ForEachNamedAfterFirst(element, kButton, [&](const TiXmlElement& buttonElement) {
        auto button = std::make_unique<MenuButton>();
        button->index = PositionOf(page->buttons.size());
        button->id = ReadInt32Attribute(buttonElement, kId);
        button->ownertype = ReadInt32Attribute(buttonElement, kOwnerType);
        // The page lives on the heap and only its unique_ptr moves on return, so this pointer
        // stays good; the same holds for a chapter page's ownerbutton.
        button->ownerpage = page.get();
        if (button->ownertype == kTitleButtonOwnerType)
            ReadButtonChapters(buttonElement, *button);
        page->buttons.push_back(std::move(button));
    });
    return page;
}

} // namespace

bool ReadMenuPages(MenuProject* project, const std::string& path)
{
    // Each refusal comes before the first write, so a false return leaves project as it was.
    if (project == nullptr || project->guide == nullptr)
        return false;
    TiXmlDocument document;
    if (!LoadXmlFile(path, document) || document.RootElement() == nullptr)
        return false;
    const TiXmlElement& root = *document.RootElement();
    const TiXmlElement* guide = root.FirstChildElement();
    if (guide == nullptr)
        return false;
    project->enable = ReadInt32Attribute(root, kEnable);
    project->enableguide = ReadInt32Attribute(root, kEnableGuide);
    project->enabletitle = ReadInt32Attribute(root, kEnableTitle);
    project->guide->duration = ReadInt32Attribute(*guide, kDuration);
    for (const TiXmlElement* child = guide->NextSiblingElement(); child; child = child->NextSiblingElement()) {
        // Numbering goes on from the pages already held: with two titles present, the next one
        // read gets index 2.
        if (HasName(*child, kTitle))
            project->titles.push_back(ReadTitlePage(*child, PositionOf(project->titles.size())));
    }
    return true;
}

void FreeMenuPages(MenuProject& project)
{
    FreeMenuProject(project);
}
