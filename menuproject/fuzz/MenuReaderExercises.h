#pragma once

#include <string>
#include <string_view>

struct MenuProject;

// What the fuzzers and the corpus replay test run for one input: the input is written
// where the reader looks, read, and what must hold for any input is checked. False when
// something that must hold does not. workFolder ends in '/' and belongs to the caller.

// LoadMenuProject; a project it reads writes a file that reads back and writes the very
// same bytes.
bool ExerciseMenuProjectReader(std::string_view bytes, const std::string& workFolder);

// LoadMenuTemplate and ApplyMenuTemplate (onto a menu with chapter pages) of the input as
// a template's XML; a template it reads saves into one that reads again.
bool ExerciseMenuTemplateReader(std::string_view bytes, const std::string& workFolder);

// Every page, button, text and chapter page holds its position and names its holder.
bool IsConsistentTree(const MenuProject& project);
