#pragma once

#include <optional>
#include <string>

// Checks of the files the command line names, before the worker reads them. Each gives
// the reason, as a sentence for the failure's detail line, why the run cannot be built
// as the user made it; nullopt when the file may be read.

// A job file that is there but is not a regular file: a named pipe would block the read
// for ever. A missing job file leaves the run without titles, as designed.
std::optional<std::string> JobFileFault(const std::string& jobFilePath);
