#pragma once

#include <string>
#include <vector>

// The help file and the mail program, opened by the desktop's own programs: the opener
// (the key store value "OpenProgram", xdg-open unless set) and the mail program of the
// report mail. The sales address ("SalesAddress") and the support address are settings
// of the program folder's key store.
inline constexpr char kOpenProgramValue[] = "OpenProgram";
inline constexpr char kDefaultOpenProgram[] = "/usr/bin/xdg-open";
inline constexpr char kSalesAddressValue[] = "SalesAddress";
inline constexpr char kDefaultSalesAddress[] = "sales@qvsoft.example";

enum class MailAddress { Sales, Support };

// Opens "text/help/" + helpFileName of the program folder. False when the opener cannot start.
bool OpenHelpFile(const std::string& programFolder, const std::string& helpFileName);
// Opens the mail program on "mailto:" + the address. False when it cannot start.
bool OpenMailTo(const std::string& programFolder, MailAddress address);
