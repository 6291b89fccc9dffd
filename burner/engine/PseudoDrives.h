#pragma once

#include <string>
#include <vector>

// Pseudo-drives: files that take a "disc" as a drive would, listed after the machine's
// drives. The key store value holds their addresses, one per line, each "stdio:" and a path.
inline constexpr char kPseudoDrivesKey[] = "HKEY_CURRENT_USER\\Software\\Qvsoft\\Burner";
inline constexpr char kPseudoDrivesValue[] = "PseudoDrives";
inline constexpr char kPseudoDrivePrefix[] = "stdio:";

// The listed addresses in their order. Lines that are not "stdio:" and an absolute path
// are left out, as are libburn's names for descriptors of this process ("/dev/fd/").
std::vector<std::string> ReadPseudoDrives(const std::string& programFolder);
