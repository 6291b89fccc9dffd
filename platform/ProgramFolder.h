#pragma once

#include <string>

// The program folder: the folder of the running executable, with a trailing '/'.
// Every data path of the system is this folder followed by a designed relative name.
std::string GetProgramFolder();

// The same folder as UTF-16, for callers that build paths into wide record fields.
std::u16string GetModuleFolder();
