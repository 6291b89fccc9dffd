#pragma once

#include <filesystem>
#include <string>
#include <vector>

// One entry of the tree a data disc is laid out from. A file names its source by full
// path; a directory carries only its name and holds its entries.
struct EngineFileNode {
    bool directory = false;
    std::string filePath; // file: the full source path; directory: its name
    std::string longName; // the name on the disc
    std::filesystem::file_time_type creationTime{};
    std::vector<EngineFileNode> children;
};
