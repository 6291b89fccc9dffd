#pragma once

#include <string>
#include <string_view>

class TiXmlElement;
struct MenuButton;
struct MenuProject;
struct MenuTemplateState;
struct MenuText;
struct OperatedButton;

// Reads a menu project file into project, which must hold its guide page (overwritten as
// read, its lists appended to) and no title pages. Page bitmaps and clips the file does
// not name get the names of MenuFileNames.h under programFolder. A template element that
// names an existing file makes it the current template and loads it into the template
// model. False when project or its guide page is null, or the file is missing, not
// well-formed or without root element (project untouched), or when the root has no child
// element (only the root's four attributes stored).
bool LoadMenuProject(MenuProject* project, const std::string& path, const std::string& programFolder,
                     MenuTemplateState& templateState);

// Element readers; each fills a newly made record. ReadMenuButton makes the chapter pages
// of a title button with their buttons and texts.
void ReadMenuButton(const TiXmlElement& element, MenuButton& button, const std::string& programFolder);
void ReadMenuText(const TiXmlElement& element, MenuText& text);
// With a base folder (templates), the image is the stored file name looked up there,
// taken only when that file exists.
void ReadOperatedButton(const TiXmlElement& element, OperatedButton& button, const std::string& baseFolder);

// The part of storedPath after its last '/' or '\' in folder (which ends in '/'), when a
// file of that name exists there; empty otherwise.
std::string RebasedPath(std::string_view storedPath, const std::string& folder);
