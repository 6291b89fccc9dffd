/*
 * Starts the help opener or the mail program with a single argument. The key store is opened anew
 * for each request, so a setting changed while the program runs counts from the next request on.
 */
#include "mainprogram/commands/ShellRequests.h"

#include "controls/ReportMail.h"
#include "platform/KeyStore.h"

bool OpenHelpFile(const std::string& programFolder, const std::string& helpFileName)
{
    const KeyStore store(programFolder);
    const std::string opener = store.readString(kQvDiscoriaKey, kOpenProgramValue).value_or(kDefaultOpenProgram);
    return StartReapedProgram(opener, {programFolder + "text/help/" + helpFileName});
}

bool OpenMailTo(const std::string& programFolder, MailAddress address)
{
    const KeyStore store(programFolder);
    const std::string program = store.readString(kQvDiscoriaKey, kMailProgramValue).value_or(kDefaultMailProgram);
    // Only the requested address is read, each with its own default.
    const std::string mailbox = address == MailAddress::Sales
        ? store.readString(kQvDiscoriaKey, kSalesAddressValue).value_or(kDefaultSalesAddress)
        : store.readString(kQvDiscoriaKey, kSupportAddressValue).value_or(kDefaultSupportAddress);
    return StartReapedProgram(program, {"mailto:" + mailbox});
}
