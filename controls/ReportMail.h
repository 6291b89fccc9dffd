#pragma once

#include <string>
#include <vector>

// Mailing the load-failure report: the mail program (the key store value "MailProgram",
// xdg-email unless set) opens a message to the support address ("SupportAddress") with the
// report attached.
inline constexpr char kQvDiscoriaKey[] = "HKEY_CURRENT_USER\\Software\\Qvsoft\\QvDiscoria";
inline constexpr char kMailProgramValue[] = "MailProgram";
inline constexpr char kSupportAddressValue[] = "SupportAddress";
inline constexpr char kDefaultMailProgram[] = "/usr/bin/xdg-email";
inline constexpr char kDefaultSupportAddress[] = "support@qvsoft.example";
inline constexpr char kReportMailSubject[] = "Report of Media Infomation";

std::vector<std::string> ReportMailArguments(const std::string& report, const std::string& address);

// Starts a program that runs on its own; the application reaps it once it has ended.
// False when it cannot start.
bool StartReapedProgram(const std::string& program, const std::vector<std::string>& arguments);

// Starts the mail program of the program folder's key store; false when it cannot start.
// The program runs on its own; it is reaped when it ends.
bool SendReportMail(const std::string& programFolder, const std::string& report);
