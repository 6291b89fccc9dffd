#pragma once

#include <string>
#include <string_view>

// What the fuzzers and the corpus replay test run for one input of the main program's
// menu file readers. False when something that must hold for any input does not.
// programFolder ends in '/', holds "menu/data/" and "menu/output/" and belongs to the caller.

// ReadMenuPages of the input as menu.xml.
bool ExerciseReadMenuPages(std::string_view bytes, const std::string& programFolder);

// Every upkeep operation with the input as each of the four menu files in turn; no file
// but the menu files is ever changed or deleted, however the input names them.
bool ExerciseMenuProjectUpkeep(std::string_view bytes, const std::string& programFolder);
