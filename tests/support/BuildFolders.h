#pragma once

#include <string>

// The folders of this checkout and its build, each with a trailing '/'. Only BuildFolders.cpp
// holds their absolute paths, so no other source changes with the folder a clone lies in and
// a clone elsewhere reuses the compiler cache.
std::string BuildProgramFolder();
// Folder of the test executables and the helper programs built beside them.
std::string TestProgramFolder();
std::string SourceFolder();
