/*
 * Starts the mail program and polls it with a timer until it ends. SendReportMail() takes program
 * and address from the key store, falling back to the defaults for values it does not get, and
 * StartReapedProgram() returns without waiting for the program's end.
 */
#include "controls/ReportMail.h"

#include "platform/KeyStore.h"
#include "platform/Process.h"

#include <QCoreApplication>
#include <QTimer>

#include <memory>

namespace {

// How often a started mail program is looked at until it has ended.
constexpr int kReapIntervalMs = 500;

} // namespace

std::vector<std::string> ReportMailArguments(const std::string& report, const std::string& address)
{
    return {"--subject", kReportMailSubject, "--attach", report, address};
}

bool StartReapedProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    // The timer's lambda shares ownership, which keeps the process object alive after this call
    // returns.
    auto process = std::make_shared<ChildProcess>();
    if (!process->start(program, arguments))
        return false;
    // The application owns the timer, which needs its event loop to fire; once the program has
    // ended the timer deletes itself and releases the process object.
    auto* reaper = new QTimer(QCoreApplication::instance());
    QObject::connect(reaper, &QTimer::timeout, reaper, [reaper, process] {
        if (!process->isRunning())
            reaper->deleteLater();
    });
    reaper->start(kReapIntervalMs);
    return true;
}

bool SendReportMail(const std::string& programFolder, const std::string& report)
{
    const KeyStore store(programFolder);
    const std::string program = store.readString(kQvDiscoriaKey, kMailProgramValue).value_or(kDefaultMailProgram);
    const std::string address = store.readString(kQvDiscoriaKey, kSupportAddressValue).value_or(kDefaultSupportAddress);
    // The mail program outlives the dialog.
    return StartReapedProgram(program, ReportMailArguments(report, address));
}
