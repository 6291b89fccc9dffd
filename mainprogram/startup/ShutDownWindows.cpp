#include "mainprogram/startup/ShutDownWindows.h"

#include "platform/KeyStore.h"
#include "platform/Process.h"

void ShutDownWindows(const std::string& programFolder)
{
    const std::string program
        = KeyStore(programFolder).readString(kQvDiscoriaKey, kPowerOffProgramValue).value_or(kDefaultPowerOffProgram);
    ChildProcess powerOff;
    // Waited for: a child still running when its object goes away would be stopped.
    if (powerOff.start(program, {"poweroff"}))
        powerOff.wait(-1);
}
