// QvPageDesignerHost: runs the menu editor of "QvPageDesigner.so" in a process of its own.
// The main program only waits for its end, so every failure ends it quietly with 0.
#include "common/PageDesignerLibrary.h"
#include "platform/Library.h"
#include "platform/ProgramFolder.h"

#include <QApplication>

#include <clocale>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // Numbers in the menu project files are written with a point whatever the locale.
    std::setlocale(LC_NUMERIC, "C");
    const auto library = LoadedLibrary::Open(GetProgramFolder() + PageDesignerLibraryFileName);
    if (!library)
        return 0;
    if (const auto show = library->function<int (*)()>("ShowPageDesignerDlg"))
        show();
    return 0;
}
