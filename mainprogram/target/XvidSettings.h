#pragma once

#include <string>

struct EncodingRecord;

inline constexpr char kXvidKey[] = "HKEY_CURRENT_USER\\Software\\GNU\\Xvid";

// The Xvid values an AVI run leaves in the key store of the program folder (with a
// trailing '/'): its bitrate in kbit/s, FourCC, mode and profile name. False when the
// store cannot be written.
bool WriteXvidSettings(const std::string& programFolder, const EncodingRecord& record);
