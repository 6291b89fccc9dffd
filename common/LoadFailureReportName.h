#pragma once

// The load-failure report under the program folder: the main program writes it, the
// message dialog's report form saves and mails it.
inline constexpr char kLoadFailureReportName[] = "report/loadfilefailed.txt";
