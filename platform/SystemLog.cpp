/*
 * Sends one message to syslog, opening and closing the log around each call.
 */
#include "platform/SystemLog.h"

#include <errno.h>
#include <syslog.h>

#include <string>

void WriteSystemLog(std::string_view text)
{
    const std::string line(text);
    openlog(program_invocation_short_name, LOG_PID, LOG_USER);
    syslog(LOG_ERR, "%s", line.c_str());
    closelog();
}
