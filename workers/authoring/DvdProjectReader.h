#pragma once

#include "workers/authoring/DvdProject.h"

#include <optional>
#include <string>

// What reading "createdvd.xml" gave: the project, or why there is none.
struct DvdProjectReading {
    std::optional<DvdProject> project;
    int systemError = 0; // errno when the file could not be read
    std::string problem; // what is wrong with a file that was read
};

// Reads the DVD project. Every number, colour and contrast is checked; an element the
// builder needs (a menu's clip, a title's video) missing makes the project invalid.
DvdProjectReading ReadDvdProject(const std::string& path);
