#pragma once

#include <string>

class TiXmlElement;
struct MenuButton;
struct MenuPage;
struct MenuProject;
struct MenuTemplateState;
struct MenuText;
struct OperatedButton;

// Writes the project as a menu project file (menu.xml, menutmp.xml) through a temporary
// file; the template element names the current template while that file exists. False
// for a null project, a project without guide page, or a failed save (the old file then
// stays whole).
bool SaveMenuProject(const MenuProject* project, const std::string& path, const MenuTemplateState& templateState);

// Element writers: each fills an element already created with the right name and linked
// to its parent. A title button's picture is first saved as a JPEG of its
// thumbnailsource, when that file exists.
void WriteMenuButton(TiXmlElement& element, const MenuButton& button);
void WriteMenuText(TiXmlElement& element, const MenuText& text);
// With a copy folder (templates), an existing image is copied into it, unless a file of
// its name is already there, and the element names the copy. False when that copy failed;
// the element then names the image as stored.
bool WriteOperatedButton(TiXmlElement& element, const OperatedButton& button, const std::string& copyFolder);

// A page's backgroundmusic element, and its backgroundvideo while usevideoforbk is set.
void AppendPageSound(TiXmlElement& pageElement, const MenuPage& page);
