#pragma once

#include <string>

// The program folder of the program that loaded this library, with a trailing '/'. The
// library lies in that folder beside the program's executable, so its own folder is the
// host's; every path of the library starts here.
std::string GetHostFolder();
