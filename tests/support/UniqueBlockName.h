#pragma once

#include <string>
#include <string_view>

// A shared block name no other test uses, also in test processes running beside this one:
// the purpose, the process id and a count within the process.
std::string UniqueBlockName(std::string_view purpose);
