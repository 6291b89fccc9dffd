/*
 * Opens the menu editor and the still image settings for a host program through plain functions.
 * Both require a running QApplication and turn an exception into -1.
 */
#include "common/PageDesignerLibrary.h"

#include "designer/editor/CMenuEditorDlg.h"
#include "designer/editor/DesignerLibrary.h"
#include "designer/editor/dialogs/CStillImageSettingsDlg.h"
#include "media/DeviceAudioSink.h"
#include "platform/WideText.h"

#include <QApplication>

int ShowPageDesignerDlg(void)
{
    try {
        // The cast gives null both when there is no application object and when it is one without
        // widget support, so either case answers -1.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return -1;
        DesignerLibraryState& state = UseDesignerLibraryState();
        CMenuEditorDlg dialog(state.hostFolder, state.templateState, &DeviceAudioSink::Make);
        return dialog.exec();
    } catch (...) {
        return -1;
    }
}

int ShowImageItemSettingDlg(int32_t titleId, const char16_t* thumbnailFolder)
{
    try {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return -1;
        const DesignerLibraryState& state = UseDesignerLibraryState();
        // A null folder is passed on as an empty string.
        const std::string folder = thumbnailFolder ? Utf8FromWide(thumbnailFolder) : std::string();
        return RunStillImageSettings(state.hostFolder, titleId, folder);
    } catch (...) {
        return -1;
    }
}
