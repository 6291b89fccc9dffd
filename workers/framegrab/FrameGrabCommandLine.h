#pragma once

#include <string>
#include <vector>

// The tokens of the worker's command line: each in double quotes (quotes removed) or
// running to the next blank. One token, the program folder: chapter mode; two, the
// program folder and a background request: background mode.
std::vector<std::string> SplitCommandLineTokens(const std::string& text);
