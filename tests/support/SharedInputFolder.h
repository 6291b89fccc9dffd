#pragma once

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

// Inputs that tests make with command-line tools, made once per build and shared by every
// test process: CTest runs each case in a process of its own, so a suite's set-up would
// otherwise make them again for every case.

// A tool run in the folder being made, which is its working folder: the names in its
// arguments are relative to it.
struct ToolStep {
    std::string executable;
    std::vector<std::string> arguments;
};

// A file of the folder, written with these bytes.
struct FileStep {
    std::string name;
    std::string bytes;
};

using InputStep = std::variant<ToolStep, FileStep>;

// The folder the steps make, in their order, under the build's tests folder. It is named by
// a digest of the steps: an unchanged recipe finds the folder made, in this run or an earlier
// one, and a changed one gives a new folder. The first process to ask makes it under a lock
// and publishes it whole by renaming; the others wait for it. Tests only read its files.
// A step that fails fails the calling test and publishes nothing.
std::filesystem::path SharedInputFolder(const std::vector<InputStep>& steps);
