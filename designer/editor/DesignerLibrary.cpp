#include "designer/editor/DesignerLibrary.h"

#include "controls/LanguageSection.h"
#include "controls/SkinGlobals.h"
#include "controls/UiFonts.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>

namespace {

DesignerLibraryState* g_state = nullptr;

void FreeDesignerLibraryState()
{
    delete g_state;
    g_state = nullptr;
    FreeUiFonts();
}

} // namespace

DesignerLibraryState& UseDesignerLibraryState()
{
    if (!g_state) {
        g_state = new DesignerLibraryState;
        g_state->hostFolder = GetProgramFolder();
        g_programFolder = g_state->hostFolder;
        qAddPostRoutine(FreeDesignerLibraryState);
    }
    // The host keeps the library loaded across a language change: each call reads the fonts.
    LoadUiFonts(LanguageFilePath(g_state->hostFolder));
    return *g_state;
}
