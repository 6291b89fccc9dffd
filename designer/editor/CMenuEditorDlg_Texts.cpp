// The editor's texts from the language section "dlg_qvdvdmenueditor": captions, tab
// texts, tooltips with their shortcut, the music combo's first item, the template combo.
#include "designer/editor/CMenuEditorDlg.h"

#include "controls/CQvBitmapButton.h"
#include "controls/CSkinComboBox.h"
#include "controls/FittedCaption.h"
#include "controls/LanguageSection.h"
#include "controls/UiFonts.h"
#include "designer/canvas/CMenuPageCanvas.h"
#include "designer/editor/CSkinTabBar.h"
#include "menuproject/MenuTemplateState.h"
#include "platform/WholeFile.h"

#include <QCheckBox>

namespace {

// The align tools' tooltip keys and the shortcut each tooltip names.
const std::array<std::pair<const char*, const char*>, kAlignToolCount> kAlignTooltips = {{
    {"alignleft", "\n(Ctrl + \u2190)"},
    {"alignright", "\n(Ctrl + \u2192)"},
    {"aligntop", "\n(Ctrl + \u2191)"},
    {"alignbottom", "\n(Ctrl + \u2193)"},
    {"alignhcenter", "\n(Ctrl + 1)"},
    {"alignvcenter", "\n(Ctrl + 2)"},
    {"aligncenter", "\n(Ctrl + 3)"},
    {"alignwidth", "\n(Ctrl + 4)"},
    {"alignheight", "\n(Ctrl + 5)"},
    {"alignsize", "\n(Ctrl + 6)"},
    {"alignhspace", "\n(Ctrl + 7)"},
    {"alignvspace", "\n(Ctrl + 8)"},
    {"alignauto", "\n(Ctrl + 9)"},
}};

// Keys whose empty element empties the text; every other empty key is skipped.
bool KeepsEmptyText(const std::string& key)
{
    // These five are the labels of the file dialogs' filters, where an empty label is still usable
    // because the patterns follow it in parentheses.
    return key == "audiofiles" || key == "supportedfiles" || key == "imagefiles" || key == "videofiles"
        || key == "allfiles";
}

} // namespace

void CMenuEditorDlg::LoadTexts()
{
    m_texts = ReadMenuEditorTexts(LanguageFilePath(m_hostFolder));
    // erase returns the entry after the removed one, so the loop steps on only when it keeps an
    // entry. A removed key is no longer found by applyTexts, and the control keeps the text it
    // had; this is why the sweep comes before applyTexts.
    for (auto entry = m_texts.keys.begin(); entry != m_texts.keys.end();)
        entry = entry->second.isEmpty() && !KeepsEmptyText(entry->first) ? m_texts.keys.erase(entry) : ++entry;
    applyTexts(m_texts);
    m_pCanvas->SetMenuTexts(m_texts.menu);
    m_pCanvas->SetMusicFilterLabels(text("audiofiles"), text("allfiles"));
    // Without a language section that could be read, the template combo is left as it is.
    if (m_texts.read)
        fillTemplateCombo();
    m_pTabBar->setCaptionFont(g_tabFont);
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_pBtnAddNewPage, m_pBtnPageUp, m_pBtnPageDown, m_pBtnFirstPage, m_pBtnLastPage, m_pEnableGuide,
             m_pBtnFont, m_pBtnAddButton, m_pBtnRemove, m_pBtnSave, m_pBtnOK, m_pBtnCancel, m_pBtnAddText})
        SetUiFont(control, g_buttonFont);
    // Comes last, once the captions and their fonts are set.
    placeCaptionedFields();
}

void CMenuEditorDlg::applyTexts(const MenuEditorTexts& texts)
{
    // Runs the target only for a key that was found, so a missing text leaves its control
    // untouched. The target can be any callable that takes the caption.
    const auto apply = [&texts](const char* key, const auto& target) {
        if (const QString* found = FindText(texts.keys, key))
            target(*found);
    };
    apply("title", [this](const QString& caption) { setWindowTitle(caption); });
    // The tab numbers 0, 1 and 2 stand for guide, title and chapter; InitEditorState selects a tab
    // directly by the project's edit mode, so the order must match the mode values.
    apply("guidepage", [this](const QString& caption) { m_pTabBar->SetTabText(0, caption); });
    apply("titlepage", [this](const QString& caption) { m_pTabBar->SetTabText(1, caption); });
    apply("chapterpage", [this](const QString& caption) { m_pTabBar->SetTabText(2, caption); });
    const std::pair<const char*, QAbstractButton*> captions[]
        = {{"newpage", m_pBtnAddNewPage}, {"first", m_pBtnFirstPage},     {"pageup", m_pBtnPageUp},
           {"pagedown", m_pBtnPageDown},  {"last", m_pBtnLastPage},       {"addtext", m_pBtnAddText},
           {"fontoption", m_pBtnFont},    {"addbutton", m_pBtnAddButton}, {"remove", m_pBtnRemove},
           {"save", m_pBtnSave},          {"cancel", m_pBtnCancel},       {"ok", m_pBtnOK}};
    for (const auto& [key, button] : captions)
        apply(key, [button](const QString& caption) { button->setText(caption); });
    apply("titleproperties", [this](const QString& caption) { m_pCanvas->SetTitlePropertiesCaption(caption); });
    apply("enable", [this](const QString& caption) { SetFittedCaption(*m_pEnableGuide, caption); });
    apply("browse", [this](const QString& browse) {
        // Row 0 is taken out before the browse text goes in, so applying the texts again replaces
        // the row instead of adding another. The count is tested because an empty combo has no row
        // to delete.
        if (m_pMusicCombo->count() > 0)
            m_pMusicCombo->DeleteItem(0, false);
        m_pMusicCombo->InsertString(0, browse, false);
    });

    const std::pair<const char*, CQvBitmapButton*> tooltips[] = {{"preview", m_pBtnPreview},
                                                                 {"addbackground", m_pBtnAddBackground},
                                                                 {"deletebackground", m_pBtnRemoveBackground},
                                                                 {"selectbackground", m_pBtnUseBackground},
                                                                 {"addtitleorchapter", m_pBtnAddToPage},
                                                                 {"autoaddtitle", m_pBtnAutoAdd},
                                                                 {"selectbkmusictime", m_pBtnMusicStart},
                                                                 {"selectbkvideotime", m_pBtnVideoStart}};
    // Tooltips come from a map of their own, which LoadTexts does not sweep for empty entries: an
    // entry that is found is set even if it is empty, and only a missing one leaves the tooltip as
    // it was.
    for (const auto& [key, button] : tooltips)
        if (const QString* tip = FindText(texts.tooltiptext, key))
            button->SetTooltipText(*tip, true);
    // kAlignTooltips and m_alignButtons share one index, so both must keep the same order. Entry 0
    // sets the tip for alignleft with its shortcut on a second line. The shortcut is added only to
    // a tip that was found.
    for (int i = 0; i < kAlignToolCount; ++i)
        if (const QString* tip = FindText(texts.tooltiptext, kAlignTooltips[i].first))
            m_alignButtons[i]->SetTooltipText(*tip + QString::fromUtf8(kAlignTooltips[i].second), true);
}

void CMenuEditorDlg::fillTemplateCombo()
{
    // Emptied first, so a second call does not repeat the rows.
    m_pTemplateCombo->ResetContent();
    for (const char* key : {"opentemplate", "savetemplate", "saveastemplate", "closetemplate"})
        m_pTemplateCombo->AddString(text(key), false);
    // The four rows above are commands, not a state, so none of them may show as chosen.
    m_pTemplateCombo->setCurrentIndex(-1);
    const std::string& remembered = m_templateState.CurrentTemplatePath;
    // A remembered template gets a row of its own after the commands and is selected by the index
    // AddString returns. If its file no longer exists, no row is added and the combo stays without
    // a selection.
    if (IsExistingFile(remembered))
        m_pTemplateCombo->setCurrentIndex(m_pTemplateCombo->AddString(QString::fromStdString(remembered), false));
}
