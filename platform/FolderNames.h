#pragma once

#include <string>
#include <vector>

// The names in an open folder, "." and ".." left out, appended to names: 0, or the system's
// error number of the listing.
int ListFolderNames(int folder, std::vector<std::string>& names);
