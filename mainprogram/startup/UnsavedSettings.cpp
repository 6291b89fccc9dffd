/*
 * Builds one line from the path and the system's error text and writes it to both places.
 */
#include "mainprogram/startup/UnsavedSettings.h"

#include "common/FailureLine.h"
#include "platform/SystemLog.h"

#include <system_error>

void ReportUnsavedSettings(const std::string& path, int systemError)
{
    const std::string reason
        = "the settings were not saved in " + path + ": " + std::system_category().message(systemError);
    WriteFailureLine(reason);
    WriteSystemLog(reason);
}
