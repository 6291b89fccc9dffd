#pragma once

#include <optional>
#include <string>

struct MenuProject;

// A menu template saved under D/N.qvmt: that file holds only the name N as UTF-16LE with
// its terminating NUL; the folder D/N beside it holds N.xml (the menu format without
// titles, buttons and chapter pages) and copies of the page and navigation button images.
// Every operation appends ".qvmt" to a path that does not end in it.

// Writes the template files for project. The name N must be a plain file name of at
// most 130 UTF-16 units. False when nothing could be saved, or when an image copy or a
// file failed; an image that could not be copied is named as stored.
bool SaveMenuTemplate(const std::string& path, const MenuProject* project);

// Reads the template into model (normally emptied or new); a model without guide page
// gets a new one. False for a null model, a missing .qvmt file, a stored name that is
// not a plain file name, or XML that cannot be read or has no page; what was read before
// the failure stays in the model.
bool LoadMenuTemplate(const std::string& path, MenuProject* model);

// Reads the template into model as LoadMenuTemplate does and applies its backgrounds,
// music, videos, durations, texts and navigation buttons to target (which must hold its
// guide page): template title pages pair with target title pages in order, and target
// pages beyond the template's take them again from the first. Each navigation button
// keeps its own disable flag.
bool ApplyMenuTemplate(const std::string& path, MenuProject* model, MenuProject& target);

// The name N a .qvmt file holds; nullopt when it cannot be read or is no plain name.
std::optional<std::string> ReadTemplateName(const std::string& qvmtPath);
