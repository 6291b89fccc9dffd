#pragma once

#include <filesystem>
#include <vector>

// The scenes a test sets with the program's own temp folders in a temp folder.

// The program's temp folders in temp ("QvDiscoriaTemp-…"), in name order.
std::vector<std::filesystem::path> ProgramTempFoldersIn(const std::filesystem::path& temp);

// The temp folder a program in a child process made in temp and left a converted title in
// ("12.mpg"), once the child has ended as a killed program does; in a process namespace of
// its own (a sandboxed copy of the program) where asked, which needs root. Empty when none
// was made.
std::filesystem::path TempFolderOfAnEndedProgram(const std::filesystem::path& temp, bool ownProcessNamespace = false);
