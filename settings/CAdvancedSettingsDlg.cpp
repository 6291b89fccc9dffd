#include "settings/CAdvancedSettingsDlg.h"

#include "common/FfdshowSettings.h"
#include "controls/CHandCursorButton.h"
#include "controls/DialogResults.h"
#include "controls/LanguageSection.h"
#include "controls/SkinGlobals.h"
#include "controls/SkinResourceLibrary.h"
#include "settings/CPropertyEdit.h"
#include "settings/CPropertyList.h"
#include "settings/CSettingsComboBox.h"
#include "settings/PropertyListLayout.h"

#include <QPainter>
#include <QSignalBlocker>

namespace R = AdvancedRow;

namespace {

constexpr QSize kDialogSize{400, 620};
constexpr int kListLeft = 10;
constexpr int kListTop = 34;
constexpr int kArrowImage = 216;

constexpr const char* kLabelKeys[R::Count] = {
    "videotype",           "videoformat",         "forcesourceresize",     "flipsourcevideo",
    "disablevideoresize",  "videowidth",          "videoheight",           "videoframerate",
    "videoaspectratio",    "videoresizemode",     "videoratecontrol",      "videobitrate",
    "videoaveragebitrate", "videominbitrate",     "videomaxbitrate",       "videoprofile",
    "videolevel",          "videodisplayscan",    "videofourcc",           "videocodingtype",
    "videocodingthreads",  "videoiframedistance", "videopframedistance",   "audioencoder",
    "audiooutputbitrate",  "audiooutputchannels", "audiosimulatesurround",
};

PropertyRow::Kind KindOf(int row)
{
    switch (row) {
    case R::ForceSourceResize:
    case R::FlipSourceVideo:
    case R::DisableResize:
    case R::SimulateSurround:
        return PropertyRow::Kind::Check;
    case R::Width:
    case R::Height:
    case R::Bitrate:
    case R::AverageBitrate:
    case R::MinBitrate:
    case R::MaxBitrate:
        return PropertyRow::Kind::Edit;
    default:
        return PropertyRow::Kind::Combo;
    }
}

bool ShowsChoices(const CSettingsComboBox& combo, const ComboRowState& state)
{
    if (combo.count() != static_cast<int>(state.choices.size()))
        return false;
    for (int i = 0; i < combo.count(); ++i)
        if (combo.itemText(i) != state.choices[static_cast<std::size_t>(i)].text)
            return false;
    return true;
}

} // namespace

CAdvancedSettingsDlg::CAdvancedSettingsDlg(EncodingRecord* record)
    : SettingsDialogFrame("CAdvancedSettingsDlg", kDialogSize, AnswerButtonInset::ListDialog)
    , m_callerRecord(record)
    , m_list(new CPropertyList(this))
{
    m_list->SetLabelWidth((kDialogSize.width() - 2 * kListLeft) / 2 + 30);
    // Shown once it has its rows.
    m_list->hide();
    SkinResourceLibrary library;
    // A skin that does not load leaves out its pictures only: the dialog is built the same.
    library.load(g_skinResourcePath);
    loadButtonImages(library);
    m_list->SetArrowImage(library.bitmap(kArrowImage));
    library.free();

    QString labels[R::Count];
    QString yesText = QStringLiteral("Yes");
    QString noText = QStringLiteral("No");
    AdvancedWords words;
    LanguageSection keys = frameTexts();
    for (int row = 0; row < R::Count; ++row)
        keys.key(kLabelKeys[row], [&labels, row](const QString& text) { labels[row] = text; });
    const auto word = [&keys](const char* key, QString& target) {
        keys.key(key, [&target](const QString& text) { target = text; });
    };
    word("yes", yesText);
    word("no", noText);
    word("keepratio", words.keepRatio);
    word("stretch", words.stretch);
    word("constantbitrate", words.constantBitrate);
    word("variablebitrate", words.variableBitrate);
    word("auto", words.automatic);
    word("unchanged", words.unchanged);
    word("mono", words.mono);
    word("stereo", words.stereo);
    word("channels", words.channels);
    word("progressive", words.progressive);
    word("interlaced", words.interlaced);
    word("mobile", words.mobile);
    word("portable", words.portable);
    word("home", words.home);
    word("highdef", words.highDefinition);
    word("unrestricted", words.unrestricted);
    word("frame", words.frame);
    word("field", words.field);
    word("singlepass", words.singlePass);
    ReadLanguageSection(LanguageFilePath(g_programFolder), "dlg_advancedsettings", keys);

    m_list->SetCheckWords(yesText, noText);
    BuildRows(labels, words);
}

CAdvancedSettingsDlg::~CAdvancedSettingsDlg()
{
    // The list's editors report focus changes while they go; this dialog is gone by then.
    m_list->disconnect(this);
}

void CAdvancedSettingsDlg::BuildRows(const QString (&labels)[R::Count], const AdvancedWords& words)
{
    for (int row = 0; row < R::Count; ++row)
        m_list->AddRow(labels[row], QString(), KindOf(row), false, false);
    m_list->CreateEditors();
    m_list->setGeometry(kListLeft, kListTop, width() - 2 * kListLeft, PropertyListLayout::ListHeight(R::Count));
    m_list->show();
    m_model = std::make_unique<AdvancedSettingsModel>(*m_callerRecord, words, GetFfdshowResize(g_programFolder) != 0,
                                                      GetFfdshowFlip(g_programFolder) != 0);
    showModel();
    connect(m_list, &CPropertyList::UWM_COMBO_CLOSEUP, this, &CAdvancedSettingsDlg::OnComboCloseUp);
    connect(m_list, &CPropertyList::UWM_HANDBUTTON_CLICKED, this, &CAdvancedSettingsDlg::OnCheckClicked);
}

void CAdvancedSettingsDlg::takeEditTexts()
{
    for (int row = 0; row < R::Count; ++row)
        if (const CPropertyEdit* edit = m_list->row(row)->edit)
            m_model->setEditText(row, edit->text());
}

void CAdvancedSettingsDlg::showModel()
{
    for (int row = 0; row < R::Count; ++row) {
        const PropertyRow& shown = *m_list->row(row);
        if (CSettingsComboBox* combo = shown.combo) {
            const ComboRowState& state = m_model->combo(row);
            const QSignalBlocker quiet(combo);
            if (!ShowsChoices(*combo, state)) {
                combo->ResetContent();
                for (const ComboChoice& choice : state.choices)
                    combo->AddItem(choice.text, choice.data, false);
            }
            combo->setCurrentIndex(state.selected);
        }
        if (CPropertyEdit* edit = shown.edit; edit && edit->text() != m_model->editText(row))
            edit->setText(m_model->editText(row));
        if (CHandCursorButton* check = shown.check)
            check->setChecked(m_model->ticked(row));
        m_list->SetRowDisabled(row, m_model->disabled(row));
    }
}

void CAdvancedSettingsDlg::OnComboCloseUp(CSettingsComboBox* combo)
{
    for (int row = 0; row < R::Count; ++row) {
        if (m_list->row(row)->combo != combo)
            continue;
        const int chosen = combo->currentIndex();
        if (chosen < 0)
            return;
        takeEditTexts();
        m_model->choose(row, chosen);
        showModel();
        return;
    }
}

void CAdvancedSettingsDlg::OnCheckClicked(CHandCursorButton* check)
{
    for (int row = 0; row < R::Count; ++row) {
        if (m_list->row(row)->check != check)
            continue;
        m_model->setTicked(row, check->isChecked());
        if (row == R::DisableResize)
            for (const int sized : {R::Width, R::Height, R::AspectRatio, R::ResizeMode})
                m_list->SetRowDisabled(sized, m_model->disabled(sized));
        return;
    }
}

void CAdvancedSettingsDlg::accept()
{
    takeEditTexts();
    SetFfdshowResizeDefault(g_programFolder, m_model->ticked(R::ForceSourceResize) ? 1 : 0);
    SetFfdshowFlip(g_programFolder, m_model->ticked(R::FlipSourceVideo) ? 1 : 0);
    *m_callerRecord = m_model->accepted();
    done(IDOK);
}

void CAdvancedSettingsDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // This dialog's caption keeps the painter's own black, as it always has.
    paintFrame(painter, Qt::black);
    if (!m_list->isHidden())
        paintLineAbove(painter, m_list->geometry());
}
