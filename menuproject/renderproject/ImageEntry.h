#pragma once

#include <string>

// One picture of a still-image title, as the job file lists it.
struct ImageEntry {
    std::string source; // the picture
    std::string bk; // its JPEG thumbnail
};
