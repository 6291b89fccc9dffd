#pragma once

#include "tests/support/PrivateProgramFolder.h"

#include <map>
#include <string>
#include <vector>

// What the test host printed, by line kind and control name.
struct EditorRun {
    std::map<std::string, std::string> lines; // "geometry canvas402" -> "20 95 720 480"
    std::vector<std::string> messages;
    std::vector<std::string> states; // "03/03 1 0 1 0": page number, pageUp, pageDown, first, last
    std::vector<std::string> popups;
    std::vector<std::string> fileDialogs;
    bool stillOpen = false;
    std::vector<int> results;
    long peakKilobytes = -1; // the most memory the host held at once
    std::string output;
};

// Runs the test host of the folder with its action; a screenshot name is saved beside the
// tests.
EditorRun RunEditor(const PrivateProgramFolder& folder, const std::string& action, const std::string& screenshot = {},
                    int runs = 1);
// Runs the test host on a script of these lines, written into the folder under the name.
EditorRun RunEditorScript(const PrivateProgramFolder& folder, const std::string& name, const std::string& lines);
