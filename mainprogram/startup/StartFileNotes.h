#pragma once

#include "mainprogram/ProgramFolderFiles.h"
#include "platform/SideTasks.h"

#include <QObject>

#include <string>
#include <vector>

// The start's look at the program folder's data files (ReadBackFileNotes) on a side task: a
// disk that stalls holds up the notes, never the window. The notes come on the owner's
// thread, unless forget() or this object's end came first.
class StartFileNotes : public QObject {
    Q_OBJECT
public:
    explicit StartFileNotes(QObject* parent = nullptr);

    void look(std::string programFolder, std::vector<std::string> skinsNoted, LanguageFileNames names);
    // A look is out and its notes have not come.
    bool pending() const { return m_pending; }
    // The look out is answered no more.
    void forget();

signals:
    void noted(const std::vector<std::string>& notes);

private:
    SideTask m_look;
    bool m_pending = false;
};
