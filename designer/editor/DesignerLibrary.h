#pragma once

#include "menuproject/MenuTemplateState.h"

#include <string>

// The designer library's process-wide state: the host folder, the template the editor
// last loaded, and the UI fonts. It is made at the first call of an export, when the
// host's application exists, and freed by the application's post routine, so nothing
// of it outlives the application in a static destructor.
struct DesignerLibraryState {
    std::string hostFolder; // g_hostFolder: the host executable's folder, with its '/'
    MenuTemplateState templateState; // g_templatePath and g_templateModel
};

// The state, made on the first call; the UI fonts are read again at every call.
DesignerLibraryState& UseDesignerLibraryState();
