#pragma once

// Export of the designer library, kept for callers that look it up by name; it does
// nothing. In a file of its own, so only a library that exports it links it.
extern "C" int XMLDeleteMenuTitle();
