/*
 * Lists the skins found under the program folder and, on OK, turns the chosen list place back into
 * its entry. The entries are read and the current skin is chosen in the constructor; accept then
 * compares and writes the settings.
 */
#include "settings/CSkinDlg.h"

#include "common/OptionsRecord.h"
#include "controls/DialogResults.h"
#include "controls/LanguageSection.h"
#include "controls/SkinGlobals.h"
#include "controls/SkinResourceLibrary.h"
#include "platform/WideText.h"
#include "settings/CSettingsComboBox.h"

namespace {

constexpr int kDropHeight = 200;

} // namespace

CSkinDlg::CSkinDlg(SkinSettings* skin)
    : SettingsChoiceDialog("CSkinDlg", "skinList", kDropHeight)
    , m_skin(skin)
{
    SkinResourceLibrary library;
    // A skin that does not load leaves out its pictures only: the dialog is built the same.
    library.load(g_skinResourcePath);
    loadImages(library);
    library.free();
    FillSkins();
    LanguageSection keys = frameTexts();
    keys.key("selectskin", [this](const QString& text) { setLabelText(text); });
    ReadLanguageSection(LanguageFilePath(g_programFolder), "dlg_skins", keys);
}

// Items are added in the order of m_entries, and accept uses the list index directly in that
// vector, so neither may be sorted or filtered alone.
void CSkinDlg::FillSkins()
{
    m_entries = ReadSkinEntries(g_programFolder);
    for (const SkinEntry& entry : m_entries)
        m_list->AddItem(entry.name, 0, false);
    m_list->setCurrentIndex(FindCurrentSkin(m_entries, QString::fromStdU16String(ReadWideField(m_skin->skinXmlPath))));
}

void CSkinDlg::accept()
{
    const int chosen = m_list->currentIndex();
    if (chosen < 0) {
        done(IDOK);
        return;
    }
    const SkinEntry& entry = m_entries[static_cast<std::size_t>(chosen)];
    // The same skin answers IDCANCEL and writes nothing.
    if (!IsOtherSkin(entry, *m_skin)) {
        done(IDCANCEL);
        return;
    }
    WriteSkinSettings(entry, *m_skin);
    done(IDOK);
}
