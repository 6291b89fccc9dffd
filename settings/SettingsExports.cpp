// The five entry points of "QvSettings.so". Each sets this library's own skin globals
// from the caller's skin settings, loads the UI fonts, runs its dialog in the caller's
// QApplication and frees the fonts again, as loading and unloading the library did.
#include "common/SettingsLibrary.h"
#include "controls/DialogResults.h"
#include "controls/LanguageSection.h"
#include "controls/SkinGlobals.h"
#include "controls/UiFonts.h"
#include "platform/WideText.h"
#include "settings/CAdvancedSettingsDlg.h"
#include "settings/CLanguageDlg.h"
#include "settings/COptionsDlg.h"
#include "settings/CShutDownDlg.h"
#include "settings/CSkinDlg.h"
#include "settings/HostFolder.h"

#include <QApplication>

#include <functional>

namespace {

// The UI fonts of one call.
class CallFonts {
public:
    CallFonts() { LoadUiFonts(LanguageFilePath(g_programFolder)); }
    ~CallFonts() { FreeUiFonts(); }
    CallFonts(const CallFonts&) = delete;
    CallFonts& operator=(const CallFonts&) = delete;
};

void UseSkin(const SkinSettings& skin)
{
    g_skinResourcePath = Utf8FromWide(ReadWideField(skin.skinLibraryPath));
    g_skinBkColor = skin.backgroundColor;
    g_skinEdgeColor = skin.edgeColor;
    g_skinTextColor = skin.textColor;
}

// Runs one dialog; nothing is shown without the caller's widget application or a record,
// and no exception leaves the library.
int RunDialog(const SkinSettings* skin, bool recordGiven, const std::function<int()>& runDialog) noexcept
{
    try {
        if (!skin || !recordGiven || !qobject_cast<QApplication*>(QCoreApplication::instance()))
            return IDCANCEL;
        g_programFolder = GetHostFolder();
        UseSkin(*skin);
        const CallFonts fonts;
        return runDialog();
    } catch (...) {
        return IDCANCEL;
    }
}

} // namespace

extern "C" {

int ShowOptionsDlg(GeneralOptions* options, SkinSettings* skin)
{
    return RunDialog(skin, options != nullptr, [options] { return COptionsDlg(options).exec(); });
}

int ShowLanguageDlg(SkinSettings* skin)
{
    return RunDialog(skin, true, [] { return CLanguageDlg().exec(); });
}

int ShowSkinDlg(SkinSettings* skin)
{
    return RunDialog(skin, true, [skin] { return CSkinDlg(skin).exec(); });
}

int ShowShutDownDlg(SkinSettings* skin)
{
    return RunDialog(skin, true, [] { return CShutDownDlg().exec(); });
}

int ShowAdvSettingDlg(SkinSettings* skin, EncodingRecord* record)
{
    return RunDialog(skin, record != nullptr, [record] { return CAdvancedSettingsDlg(record).exec(); });
}

} // extern "C"
