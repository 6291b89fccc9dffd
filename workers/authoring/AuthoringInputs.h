#pragma once

#include <optional>
#include <string>

// Checks of the files the command line names, before the worker reads them. Each gives
// the reason, as a sentence for the failure's detail line, why the run cannot be built
// as the user made it; nullopt when the file may be read.

// A job file that is there but is not a regular file: a named pipe would block the read
// for ever. A missing job file leaves the run without titles, as designed.
std::optional<std::string> JobFileFault(const std::string& jobFilePath);

// For a menu project that did not read: a file that is there but is not a regular file,
// is empty or is no readable menu project (cut short, damaged), and a missing file while
// the page renderer's clips in "menu/output/" show that the run has a menu, would build
// the disc without the menu the user made. A missing file without rendered pages is a run
// without a menu.
std::optional<std::string> MenuProjectFault(const std::string& menuProjectPath, const std::string& programFolder);
