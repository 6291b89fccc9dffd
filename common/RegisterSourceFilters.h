#pragma once

#include <string>

// Key store keys of media file extensions, each followed by an extension (".mov").
inline constexpr char kMediaTypeExtensionsKey[] = "HKEY_CLASSES_ROOT\\Media Type\\Extensions\\";

// Points the supported extensions at their source filters in the key store of
// programFolder (with a trailing '/') and deletes the ".mkv" key; the main program does
// this at every start. Failures are passed over.
void RegisterSourceFilters(const std::string& programFolder);
