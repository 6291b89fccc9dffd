// The skin: the background picture, each control's place and pictures, and the fixed parts.
#include "mainprogram/CMainDlg.h"

#include "controls/CImagePreviewBox.h"
#include "controls/CMeterCtrl.h"
#include "controls/CQvBitmapButton.h"
#include "controls/CRangeSlider.h"
#include "controls/CSkinCheckButton.h"
#include "controls/CSkinComboBox.h"
#include "controls/CSkinProgressBar.h"
#include "controls/CSkinRadioButton.h"
#include "controls/CSkinSlider.h"
#include "controls/CTimeLabel.h"
#include "controls/CTimeMaskEdit.h"
#include "controls/SkinGlobals.h"
#include "controls/SkinResourceLibrary.h"
#include "data/skingen/SkinTable.h"
#include "mainprogram/MainWindowSkin.h"
#include "platform/WideText.h"

#include <QLineEdit>
#include <QPixmap>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Lays out the main window from the skin file named in the options. LoadSkinLayout reads the
// placements, loads the skin's picture library and runs one placer for each placement whose name
// it knows; if the skin or its library fails, the built-in places are used instead.
// ShowPlainCaptions then puts characters on the picture buttons or takes them off, depending on
// whether the library loaded. The fixed parts come last and do not use the library, which is local
// to the call and freed before them.
constexpr int kBackgroundId = 195;
constexpr int kStartFace = 185;
constexpr int kStopFace = 187;

// Where the fixed parts' pictures lie under the program folder.
constexpr char kRadioFolder[] = "skin/main_dlg/radio/main/";
constexpr char kCheckFolder[] = "skin/main_dlg/check/";

// The old pictures are cleared first, so laying out again after a skin change does not pile new
// ones on top. The ids given here are the ones setCurrentImageId later picks by, so each face used
// at run time has to be listed: the sort button needs 174, 177 and 178, the play button 181 and
// 180.
void PlaceButton(CQvBitmapButton* button, const QRect& rect, const SkinResourceLibrary& library,
                 const std::vector<int>& ids, SkinResourceKind kind = SkinResourceKind::Bitmap)
{
    button->ClearImages();
    button->setGeometry(rect);
    for (const int id : ids) {
        if (kind == SkinResourceKind::Jpeg)
            button->AddJpegImage(&library, id);
        else
            button->AddBitmapImage(&library, id);
    }
    button->update();
}

// The folder must end in a slash, since the names are simply appended: the radio folder and
// "radio_check.bmp" give "skin/main_dlg/radio/main/radio_check.bmp" under the program folder. Each
// folder passed needs its own "bk.bmp".
void PlaceIndicator(CSkinRadioButton* indicator, const QRect& rect, const std::string& folder, const char* on,
                    const char* off)
{
    indicator->setGeometry(rect);
    indicator->SetStateBitmaps(folder + on, folder + off);
    indicator->SetBackgroundBitmap(folder + "bk.bmp");
}

// The places of the program's own skin, for a window that no skin file can lay out.
std::vector<SkinPlacement> PlainLayout()
{
    // The names from the built-in table have to match the keys of the map in LoadSkinLayout, as a
    // name not found there is skipped.
    std::vector<SkinPlacement> placements;
    for (const SkinPlace& place : MainWindowLayout())
        placements.push_back({place.name, place.rect});
    return placements;
}

} // namespace

// Works in both directions, so a window can go from plain faces to a skin's pictures and back.
// Buttons whose text comes from the language file, such as Start, are not in the table.
void CMainDlg::ShowPlainCaptions(bool shown)
{
    // The faces a skin draws as pictures, as characters every font has.
    const std::pair<CQvBitmapButton*, const char16_t*> captions[] = {
        {m_pBtnClose, u"\u00D7"},
        {m_pBtnMin, u"_"},
        {m_pBtnAdd, u"+"},
        {m_pBtnDel, u"\u2212"},
        {m_pBtnUp, u"\u2191"},
        {m_pBtnDown, u"\u2193"},
        {m_pBtnStop, u"\u25A0"},
        {m_pBtnPrev, u"\u25C0"},
        {m_pBtnPlay, u"\u25B6"},
        {m_pBtnNext, u"\u25B6\u25B6"},
        {m_pBtnEditDVDMenu, u"\u2026"},
        {m_pBtnAdvSetting, u"\u2026"},
        {m_pBtnShowListBoxSortingModeMenu, u"Az"},
        {m_pBtnShowListBoxSortingTypeMenu, u"\u21C5"},
        {m_pBtnShowListTypeMenu, u"\u2630"},
        {m_pBtnSubTitle, u"Tt"},
        {m_pBtnCrop, u"\u25A3"},
        {m_pBtnVoice, u"\u266A"},
        {m_pBtnCapture, u"\u25C9"},
        // Take a time from the field above, or from where the slider stands.
        {m_pBtnMarkedStartFromEdit, u"\u2713"},
        {m_pBtnMarkedStartFromSliderCurPos, u"\u25BC"},
        {m_pBtnMarkedEndFromEdit, u"\u2713"},
        {m_pBtnMarkedEndFromSliderCurPos, u"\u25BC"},
        {m_pBtnMarkedDuration, u"\u2713"},
        {m_pBtnEnterTiming, u"\u21B5"},
    };
    // Each button in the table is dereferenced here, so all of them must exist before the first
    // layout.
    for (const auto& [button, caption] : captions) {
        const QString plain = QString::fromUtf16(caption);
        // Only an empty text is filled and only the very same caption is removed. The "+" on the
        // add button goes once a library loads, while a text set elsewhere stays in both cases.
        if (shown && button->text().isEmpty())
            button->setText(plain);
        else if (!shown && button->text() == plain)
            button->setText(QString());
    }
    // The run's state is kept as the face the button shows.
    if (shown && m_pBtnStart->currentImageId() != kStopFace)
        m_pBtnStart->setCurrentImageId(kStartFace);
}

// Runs at start-up and again after a confirmed skin change, so each step must be repeatable on
// controls that already have a place and pictures.
void CMainDlg::LoadSkinLayout(const OptionsRecord& record)
{
    // The stored path is relative to the program folder and is joined to it without a separator,
    // so g_programFolder must end in one.
    const std::string skinFile = Utf8FromWide(ReadWideField(record.skinSettings.skinXmlPath));
    SkinResourceLibrary library;
    std::optional<MainWindowSkin> skin;
    // The skin is read only when the check finds no fault; otherwise it stays empty and the
    // fallback below takes over without trying to load a library.
    if (!MainWindowSkinFault(g_programFolder, skinFile))
        skin = ReadMainWindowSkin(g_programFolder + skinFile);
    // Without a sound skin the controls stand where the program's own skin has them, plain
    // faces with their captions: the window still works and closes.
    if (!skin || !library.load(skin->libraryPath))
        skin = MainWindowSkin{std::string(), PlainLayout()};
    // The plain layout does not skip this call. There the library handed over here and to the
    // placers has not been loaded, so they all have to cope with that.
    bkImage.LoadFromResource(&library, kBackgroundId, SkinResourceKind::Jpeg);
    using Place = std::function<void(const QRect&)>;
    // The returned placer outlives this lambda's parameters, so it copies the control pointer and
    // the ids. The library is held by reference, which ties every placer to this call and to the
    // time before library.free().
    const auto button = [&library](CQvBitmapButton* control, std::vector<int> ids) {
        return Place([&library, control, ids](const QRect& rect) { PlaceButton(control, rect, library, ids); });
    };
    const auto placed
        = [](QWidget* control) { return Place([control](const QRect& rect) { control->setGeometry(rect); }); };
    // Made once from the library and copied into each time label's placer, so both labels share
    // the same background.
    const QBrush timeBrush(QPixmap::fromImage(library.bitmap(194)));
    const auto timeLabel = [timeBrush](CTimeLabel* label) {
        return Place([label, timeBrush](const QRect& rect) {
            label->setGeometry(rect);
            label->setBackgroundBrush(timeBrush);
        });
    };
    const auto combo = [&library](CSkinComboBox* control) {
        return Place([&library, control](const QRect& rect) {
            control->setGeometry(rect);
            control->SetButtonBitmaps(&library, 200, 199);
        });
    };
    // The keys are the names used in the placements, not something the compiler ties to the
    // members: renaming a member must leave its key alone unless the layouts change too. A
    // placement named "m_pBtnAdd" finds its entry and ends in PlaceButton with that rectangle and
    // picture 160.
    const std::map<std::string, Place> controls = {
        {"m_pBtnShowListBoxSortingModeMenu", button(m_pBtnShowListBoxSortingModeMenu, {174, 177, 178})},
        {"m_pBtnShowListBoxSortingTypeMenu", button(m_pBtnShowListBoxSortingTypeMenu, {179})},
        {"m_pBtnShowListTypeMenu", button(m_pBtnShowListTypeMenu, {183})},
        {"m_pBtnClose", button(m_pBtnClose, {163})},
        {"m_pBtnMin", button(m_pBtnMin, {172})},
        {"m_pBtnOption", button(m_pBtnOption, {176})},
        {"m_pBtnLanguage", button(m_pBtnLanguage, {171})},
        {"m_pBtnSkin", button(m_pBtnSkin, {184})},
        {"m_pBtnHelp", button(m_pBtnHelp, {170})},
        {"m_pBtnAdd", button(m_pBtnAdd, {160})},
        {"m_pBtnDel", button(m_pBtnDel, {165})},
        {"m_pBtnUp", button(m_pBtnUp, {191})},
        {"m_pBtnDown", button(m_pBtnDown, {166})},
        {"m_pBtnEditDVDMenu", button(m_pBtnEditDVDMenu, {167})},
        {"m_pBtnSubTitle", button(m_pBtnSubTitle, {188})},
        {"m_pBtnCrop", button(m_pBtnCrop, {164})},
        {"m_pBtnStart", Place([this, &library](const QRect& rect) {
             // These two ids are kStartFace and kStopFace, which tell whether a run is shown as
             // going. They are JPEG resources, unlike the other buttons' pictures, hence the
             // separate placer.
             PlaceButton(m_pBtnStart, rect, library, {185, 187}, SkinResourceKind::Jpeg);
         })},
        {"m_pBtnAdvSetting", button(m_pBtnAdvSetting, {161})},
        {"m_pBtnMarkedStartFromEdit", button(m_pBtnMarkedStartFromEdit, {189})},
        {"m_pBtnMarkedStartFromSliderCurPos", button(m_pBtnMarkedStartFromSliderCurPos, {190})},
        {"m_pBtnMarkedEndFromEdit", button(m_pBtnMarkedEndFromEdit, {189})},
        {"m_pBtnMarkedEndFromSliderCurPos", button(m_pBtnMarkedEndFromSliderCurPos, {190})},
        {"m_pBtnMarkedDuration", button(m_pBtnMarkedDuration, {189})},
        {"m_pBtnEnterTiming", button(m_pBtnEnterTiming, {169})},
        {"m_pBtnStop", button(m_pBtnStop, {186})},
        {"m_pBtnPrev", button(m_pBtnPrev, {182})},
        {"m_pBtnPlay", button(m_pBtnPlay, {181, 180})},
        {"m_pBtnNext", button(m_pBtnNext, {173})},
        {"m_pBtnVoice", button(m_pBtnVoice, {192, 175})},
        {"m_pBtnCapture", button(m_pBtnCapture, {168})},
        {"m_pVoiceSlider", Place([this, &library](const QRect& rect) {
             m_pVoiceSlider->setGeometry(rect);
             m_pVoiceSlider->SetBitmaps(&library, 197, 198);
         })},
        {"m_pTargetFolderCombo", combo(m_pTargetFolderCombo)},
        {"m_pTargetFormatCombo", combo(m_pTargetFormatCombo)},
        {"m_pTargetDriverDiskSizeCombo", combo(m_pTargetDriverDiskSizeCombo)},
        {"m_pRangeSlider", placed(m_pRangeSlider)},
        {"m_pEditPlayedTime", timeLabel(m_pEditPlayedTime)},
        {"m_pEditTotalTime", timeLabel(m_pEditTotalTime)},
        {"m_pEditStart", placed(m_pEditStart)},
        {"m_pEditEnd", placed(m_pEditEnd)},
        {"m_pEditDuration", placed(m_pEditDuration)},
        {"m_pPlayWnd", placed(m_pPlayWnd)},
        {"m_pListSource", Place([this, &library](const QRect& rect) { PlaceSourceList(rect, library); })},
        {"m_MeterCtrl", Place([this, &library](const QRect& rect) {
             m_MeterCtrl->setGeometry(rect);
             m_MeterCtrl->SetBackgroundBitmap(&library, 196);
         })},
        {"m_pShowMenuConvProgress", Place([this, &library](const QRect& rect) {
             m_pShowMenuConvProgress->setGeometry(rect);
             m_pShowMenuConvProgress->SetBitmaps(&library, 224, 226, 225);
         })},
    };
    // The placements drive the loop, not the map. An unknown name is passed over, a control
    // without a placement keeps its former place and pictures, and for a name listed twice the
    // later rectangle wins.
    for (const SkinPlacement& placement : skin->placements) {
        if (const auto found = controls.find(placement.name); found != controls.end())
            found->second(placement.rect);
    }
    // Asked before the library is freed, and after the placers, so the captions follow what this
    // layout could really load.
    ShowPlainCaptions(!library.isLoaded());
    // No placer may run after this point, because they refer to this library.
    library.free();

    // The fixed parts: no skin moves them, and they draw from files every skin shares.
    const std::string radios = g_programFolder + kRadioFolder;
    // The four radio indicators share one set of pictures and differ only in their place.
    PlaceIndicator(m_pRadioKeepRatio, kRadioKeepRatioPlace, radios, "radio_check.bmp", "radio_uncheck.bmp");
    PlaceIndicator(m_pRadioStretch, kRadioStretchPlace, radios, "radio_check.bmp", "radio_uncheck.bmp");
    PlaceIndicator(m_pRadio16x9, kRadio16x9Place, radios, "radio_check.bmp", "radio_uncheck.bmp");
    PlaceIndicator(m_pRadio4x3, kRadio4x3Place, radios, "radio_check.bmp", "radio_uncheck.bmp");
    // The menu check box goes through the same helper as the radio indicators, with its own folder
    // and file names.
    PlaceIndicator(m_pCheckDvdMenu, kCheckDvdMenuPlace, g_programFolder + kCheckFolder, "check.bmp", "uncheck.bmp");
    m_pEditDiscLabel->setGeometry(kEditDiscLabelPlace);
    m_pEditCopies->setGeometry(kEditCopiesPlace);
    // Queues a repaint for the new background; during a skin change updates are still off, and
    // OnSkin's switching them on again brings the repaint.
    update();
}
