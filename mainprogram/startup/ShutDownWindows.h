#pragma once

#include <string>

// The key of QvDiscoria's own values in the key store.
inline constexpr char kQvDiscoriaKey[] = "HKEY_CURRENT_USER\\Software\\Qvsoft\\QvDiscoria";
// The program that powers the computer off, started with the one argument "poweroff".
inline constexpr char kPowerOffProgramValue[] = "PowerOffProgram";
inline constexpr char kDefaultPowerOffProgram[] = "/usr/bin/systemctl";

// Asks the computer to power off: starts the key store's power-off program of programFolder
// (with a trailing '/') and waits until it ends. Failures are passed over.
void ShutDownWindows(const std::string& programFolder);
