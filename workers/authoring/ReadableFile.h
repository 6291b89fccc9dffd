#pragma once

#include <string>

// 0 when the file can be opened for reading, else the system error number (a folder
// gives EISDIR). A named pipe counts as readable without waiting for its writer.
int ReadableFileError(const std::string& path);
