#include "common/PageDesignerLibrary.h"

#include "designer/editor/CMenuEditorDlg.h"
#include "designer/editor/DesignerLibrary.h"

#include <QApplication>

int ShowPageDesignerDlg(void)
{
    try {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return -1;
        DesignerLibraryState& state = UseDesignerLibraryState();
        CMenuEditorDlg dialog(state.hostFolder, state.templateState);
        return dialog.exec();
    } catch (...) {
        return -1;
    }
}
