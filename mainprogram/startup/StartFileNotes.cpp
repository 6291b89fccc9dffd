/*
 * Runs the file check on a side task and emits its notes as a signal; m_pending is true from look
 * until the answer or forget.
 */
#include "mainprogram/startup/StartFileNotes.h"

#include <utility>

StartFileNotes::StartFileNotes(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("m_startFileNotes"));
}

void StartFileNotes::look(std::string programFolder, std::vector<std::string> skinsNoted, LanguageFileNames names)
{
    m_pending = true;
    m_look = SideTasks::StartFor<std::vector<std::string>>(
        this,
        [programFolder = std::move(programFolder), skinsNoted = std::move(skinsNoted),
         names = std::move(names)](std::stop_token) { return ReadBackFileNotes(programFolder, skinsNoted, names); },
        [this](std::vector<std::string> notes) {
            // Cleared before the signal, so a slot that calls look again keeps its new pending
            // mark.
            m_pending = false;
            emit noted(notes);
        });
}

void StartFileNotes::forget()
{
    m_pending = false;
    m_look.stop();
}
