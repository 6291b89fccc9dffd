#pragma once

#include <string>

// The repair button's work on the key store of programFolder (with a trailing '/'):
// ffdshow's install path set to the component folder, and the source-filter keys of ten
// extensions deleted. Failures are passed over.
void RepairFilterRegistrations(const std::string& programFolder);
