// A stand-in designer library: its export notes each call in "calls.txt" of the program
// folder, so a test sees that the host called it exactly once.
#include "platform/Library.h"

#include <fstream>

extern "C" __attribute__((visibility("default"))) int ShowPageDesignerDlg()
{
    std::ofstream(LoadedFileFolder(reinterpret_cast<const void*>(&ShowPageDesignerDlg)) + "calls.txt", std::ios::app)
        << "called\n";
    return 1;
}
