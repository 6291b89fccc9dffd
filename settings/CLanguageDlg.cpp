#include "settings/CLanguageDlg.h"

#include "controls/DialogResults.h"
#include "controls/LanguageList.h"
#include "controls/LanguageSection.h"
#include "controls/SkinGlobals.h"
#include "controls/SkinResourceLibrary.h"
#include "settings/CSettingsComboBox.h"

namespace {

constexpr int kDropHeight = 70;

} // namespace

CLanguageDlg::CLanguageDlg()
    : SettingsChoiceDialog("CLanguageDlg", "languageList", kDropHeight)
{
    LanguageSection keys = frameTexts();
    keys.key("selectlanguage", [this](const QString& text) { setLabelText(text); });
    ReadLanguageSection(LanguageFilePath(g_programFolder), "dlg_language", keys);
    FillLanguages();
    SkinResourceLibrary library;
    // A skin that does not load leaves out its pictures only.
    library.load(g_skinResourcePath);
    loadImages(library);
}

void CLanguageDlg::FillLanguages()
{
    int chosen = -1;
    for (const LanguageEntry& language : ReadLanguageList(LanguageFilePath(g_programFolder))) {
        const int index = m_list->AddItem(language.name, 0, false);
        // The last language marked 1 is the one in use.
        if (language.enableValue == 1)
            chosen = index;
    }
    m_list->setCurrentIndex(chosen);
}

void CLanguageDlg::accept()
{
    // Nothing chosen, the language already enabled, no language file, or a save that
    // failed: the program's language stays as it was.
    const bool saved
        = m_list->currentIndex() >= 0 && EnableLanguage(LanguageFilePath(g_programFolder), m_list->currentText());
    done(saved ? IDOK : IDCANCEL);
}
