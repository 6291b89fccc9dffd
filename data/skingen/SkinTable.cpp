#include "data/skingen/SkinTable.h"

namespace {

using K = SkinResourceKind;
using L = SkinLook;
using G = SkinGlyph;
using B = SkinBackdrop;

SkinPicture Bitmap(int id, QSize size, int columns, L look, G glyph = G::None, B backdrop = B::Dialog)
{
    return {K::Bitmap, id, nullptr, size, columns, look, glyph, backdrop};
}

SkinPicture Jpeg(int id, QSize size, int columns, L look, B backdrop = B::Panel)
{
    return {K::Jpeg, id, nullptr, size, columns, look, G::None, backdrop};
}

SkinPicture File(const char* path, QSize size, int columns, L look, G glyph = G::None, B backdrop = B::Dialog)
{
    return {K::Bitmap, 0, path, size, columns, look, glyph, backdrop};
}

// Button sizes of the dialogs.
constexpr QSize kAnswer{65, 19};
constexpr QSize kClose{16, 16};
constexpr QSize kWideAnswer{81, 19};

std::vector<SkinPicture> MakePictures()
{
    return {
        // Dialog buttons of the message dialog, the tips dialog and the settings dialogs.
        Bitmap(221, kAnswer, 4, L::AccentFace),
        Bitmap(214, kAnswer, 4, L::CaptionFace),
        Bitmap(223, kAnswer, 4, L::AccentFace),
        Bitmap(220, kAnswer, 4, L::CaptionFace),
        Bitmap(215, kClose, 4, L::CloseButton, G::Close, B::DialogCaption),
        Bitmap(222, kWideAnswer, 4, L::CaptionFace),
        Bitmap(218, kWideAnswer, 4, L::CaptionFace),
        Bitmap(216, {20, 21}, 1, L::ComboArrow),
        // Combo boxes, progress bars.
        Bitmap(200, {18, 21}, 1, L::ComboButton),
        Bitmap(199, {18, 21}, 1, L::ComboButtonDisabled),
        Bitmap(224, {24, 18}, 1, L::ProgressFrame, G::None, B::Window),
        Bitmap(226, {8, 16}, 1, L::ProgressBar),
        Bitmap(225, {8, 16}, 1, L::ProgressTrack),
        // The main window.
        Jpeg(195, kMainWindowSize, 1, L::MainBackground, B::Window),
        Bitmap(174, {24, 18}, 4, L::GlyphButton, G::SortNone, B::Panel),
        Bitmap(177, {24, 18}, 4, L::GlyphButton, G::SortAscending, B::Panel),
        Bitmap(178, {24, 18}, 4, L::GlyphButton, G::SortDescending, B::Panel),
        Bitmap(179, {24, 18}, 4, L::GlyphButton, G::SortKey, B::Panel),
        Bitmap(183, {24, 18}, 4, L::GlyphButton, G::ViewList, B::Panel),
        Bitmap(163, {20, 18}, 4, L::GlyphButton, G::Close, B::MainCaption),
        Bitmap(172, {20, 18}, 4, L::GlyphButton, G::Minimize, B::MainCaption),
        Bitmap(176, {60, 18}, 4, L::CaptionFace, G::None, B::MainCaption),
        Bitmap(171, {60, 18}, 4, L::CaptionFace, G::None, B::MainCaption),
        Bitmap(184, {60, 18}, 4, L::CaptionFace, G::None, B::MainCaption),
        Bitmap(170, {60, 18}, 4, L::CaptionFace, G::None, B::MainCaption),
        Bitmap(160, {30, 26}, 4, L::GlyphButton, G::Add, B::Panel),
        Bitmap(165, {30, 26}, 4, L::GlyphButton, G::Remove, B::Panel),
        Bitmap(191, {30, 26}, 4, L::GlyphButton, G::MoveUp, B::Panel),
        Bitmap(166, {30, 26}, 4, L::GlyphButton, G::MoveDown, B::Panel),
        Bitmap(167, {22, 20}, 4, L::GlyphButton, G::Pencil, B::Panel),
        Bitmap(188, {30, 26}, 4, L::GlyphButton, G::Subtitle, B::Panel),
        Bitmap(164, {30, 26}, 4, L::GlyphButton, G::Crop, B::Panel),
        Jpeg(185, {86, 70}, 4, L::StartFace),
        Jpeg(187, {86, 70}, 4, L::StopFace),
        Bitmap(161, {26, 21}, 4, L::GlyphButton, G::Sliders, B::Panel),
        Bitmap(189, {34, 18}, 4, L::GlyphButton, G::FromEdit, B::Panel),
        Bitmap(190, {34, 18}, 4, L::GlyphButton, G::FromPosition, B::Panel),
        Bitmap(169, {34, 18}, 4, L::GlyphButton, G::Check, B::Panel),
        Bitmap(186, {26, 22}, 4, L::GlyphButton, G::Stop, B::Panel),
        Bitmap(182, {26, 22}, 4, L::GlyphButton, G::Previous, B::Panel),
        Bitmap(181, {26, 22}, 4, L::GlyphButton, G::Play, B::Panel),
        Bitmap(180, {26, 22}, 4, L::GlyphButton, G::Pause, B::Panel),
        Bitmap(173, {26, 22}, 4, L::GlyphButton, G::Next, B::Panel),
        Bitmap(192, {26, 22}, 4, L::GlyphButton, G::Speaker, B::Panel),
        Bitmap(175, {26, 22}, 4, L::GlyphButton, G::Muted, B::Panel),
        Bitmap(168, {26, 22}, 4, L::GlyphButton, G::Camera, B::Panel),
        Bitmap(197, {60, 10}, 1, L::SliderTrack, G::None, B::Panel),
        Bitmap(198, {60, 10}, 1, L::SliderFilled, G::None, B::Panel),
        Bitmap(196, {36, 27}, 1, L::MeterBars, G::None, B::Panel),
        Bitmap(194, {8, 16}, 1, L::Field),
        // The source list: row brushes, marks, scroll bar.
        Bitmap(201, {8, 8}, 1, L::RowFrame),
        Bitmap(202, {8, 70}, 1, L::RowFill),
        Bitmap(203, {8, 35}, 1, L::RowFill),
        Bitmap(204, {8, 70}, 1, L::SelectionFill),
        Bitmap(205, {8, 35}, 1, L::SelectionFill),
        Bitmap(207, {52, 35}, 1, L::PlayBadge, G::Play, B::Panel),
        Bitmap(206, {13, 13}, 1, L::CropMark, G::Crop, B::Panel),
        Bitmap(208, {13, 13}, 1, L::SubtitleMark, G::Subtitle, B::Panel),
        Bitmap(212, {16, 16}, 4, L::ScrollUp),
        Bitmap(210, {16, 16}, 4, L::ScrollDown),
        Bitmap(211, {16, 12}, 4, L::ScrollThumb),
        Bitmap(209, {16, 16}, 1, L::ScrollTrack),

        // Files every skin shares.
        File("skin/default_small.bmp", {120, 90}, 1, L::Thumbnail),
        // The stock images of the menu pages' navigation buttons, one folder per kind.
        File("menu/image/buttons/play/play.bmp", {100, 40}, 1, L::NavigationButton, G::Play, B::Page),
        File("menu/image/buttons/intotitle/intotitle.bmp", {100, 40}, 1, L::NavigationButton, G::ViewList, B::Page),
        File("menu/image/buttons/previous/previous.bmp", {60, 32}, 1, L::NavigationButton, G::Previous, B::Page),
        File("menu/image/buttons/next/next.bmp", {60, 32}, 1, L::NavigationButton, G::Next, B::Page),
        File("menu/image/buttons/back/back.bmp", {60, 32}, 1, L::NavigationButton, G::Enter, B::Page),
        // The stock backdrops the title buttons may show instead of their title's picture.
        File("menu/image/buttons/title/plate.bmp", {150, 100}, 1, L::TitlePlate, G::None, B::Page),
        File("menu/image/buttons/title/play.bmp", {150, 100}, 1, L::TitlePlate, G::Play, B::Page),
        File("menu/image/buttons/title/list.bmp", {150, 100}, 1, L::TitlePlate, G::ViewList, B::Page),
        File("skin/sub_dlg/longbtn.bmp", {130, 19}, 4, L::CaptionFace),
        File("skin/sub_dlg/dlg_close.bmp", kClose, 4, L::CloseButton, G::Close, B::DialogCaption),
        File("skin/sub_dlg/title_left.bmp", {4, 23}, 1, L::SubCaptionLeft, G::None, B::EditorCaption),
        File("skin/sub_dlg/title_center.bmp", {8, 23}, 1, L::SubCaption, G::None, B::EditorCaption),
        File("skin/sub_dlg/title_right.bmp", {4, 23}, 1, L::SubCaptionRight, G::None, B::EditorCaption),
        File("skin/sub_dlg/bk_edge.bmp", {2, 2}, 1, L::SubEdge),
        File("skin/sub_dlg/bk_center.bmp", {8, 8}, 1, L::SubBody),
        File("skin/main_dlg/radio/main/radio_check.bmp", {14, 14}, 4, L::RadioOn, G::None, B::Panel),
        File("skin/main_dlg/radio/main/radio_uncheck.bmp", {14, 14}, 4, L::RadioOff, G::None, B::Panel),
        File("skin/main_dlg/radio/main/bk.bmp", {4, 14}, 1, L::Fill, G::None, B::Panel),
        File("skin/main_dlg/radio/radio_check.bmp", {16, 16}, 4, L::RadioOn),
        File("skin/main_dlg/radio/radio_uncheck.bmp", {16, 16}, 4, L::RadioOff),
        File("skin/main_dlg/radio/bk.bmp", {4, 16}, 1, L::Fill),
        File("skin/main_dlg/check/check.bmp", {14, 14}, 4, L::CheckOn),
        File("skin/main_dlg/check/uncheck.bmp", {14, 14}, 4, L::CheckOff),
        File("skin/main_dlg/check/bk.bmp", {4, 14}, 1, L::Fill, G::None, B::Panel),
        File("skin/main_dlg/spin/up.bmp", {17, 9}, 4, L::SpinUp),
        File("skin/main_dlg/spin/down.bmp", {17, 9}, 4, L::SpinDown),
        File("skin/main_dlg/vscrollbar/top.bmp", {16, 16}, 4, L::ScrollUp),
        File("skin/main_dlg/vscrollbar/bottom.bmp", {16, 16}, 4, L::ScrollDown),
        File("skin/main_dlg/vscrollbar/thumb.bmp", {16, 12}, 4, L::ScrollThumb),
        File("skin/main_dlg/vscrollbar/blank.bmp", {16, 16}, 1, L::ScrollTrack),
        File("skin/profile_dlg/ok.bmp", kAnswer, 4, L::AccentFace),
        File("skin/profile_dlg/cancel.bmp", kAnswer, 4, L::CaptionFace),
        File("skin/profile_dlg/btn-fontoptions.bmp", kWideAnswer, 4, L::CaptionFace),
        File("skin/profile_dlg/btn-fontcolor.bmp", kWideAnswer, 4, L::CaptionFace),
        File("skin/profile_dlg/btn-addsub1.bmp", {18, 19}, 4, L::GlyphButton, G::Folder),
        // The menu designer's windows.
        File("skin/menu_dlg/maindlgbk.jpeg", kEditorSize, 1, L::EditorBackground),
        File("skin/menu_dlg/bk_center.bmp", {8, 8}, 1, L::Field),
        File("skin/menu_dlg/tab/tab_bk.bmp", {8, 33}, 1, L::TabStrip),
        File("skin/menu_dlg/tab/normal_guide.bmp", {100, 32}, 1, L::TabNormal),
        File("skin/menu_dlg/tab/selected_guide.bmp", {100, 32}, 1, L::TabSelected),
        File("skin/menu_dlg/tab/normal_title.bmp", {100, 32}, 1, L::TabNormal),
        File("skin/menu_dlg/tab/selected_title.bmp", {100, 32}, 1, L::TabSelected),
        File("skin/menu_dlg/tab/normal_chapter.bmp", {100, 32}, 1, L::TabNormal),
        File("skin/menu_dlg/tab/selected_chapter.bmp", {100, 32}, 1, L::TabSelected),
        File("skin/menu_dlg/btn-videostart.bmp", {20, 19}, 4, L::GlyphButton, G::Clock),
        File("skin/menu_dlg/btn-musicstart.bmp", {20, 21}, 4, L::GlyphButton, G::MusicClock),
        File("skin/menu_dlg/addbkimg.bmp", {34, 26}, 4, L::GlyphButton, G::ImageAdd),
        File("skin/menu_dlg/removebkimage.bmp", {38, 26}, 4, L::GlyphButton, G::ImageRemove),
        File("skin/menu_dlg/btntoeditor.bmp", {38, 26}, 4, L::GlyphButton, G::ToPage),
        File("skin/menu_dlg/addtitletoeditor.bmp", {57, 26}, 4, L::GlyphButton, G::AddTitle),
        File("skin/menu_dlg/btnautotoeditor.bmp", {53, 26}, 4, L::GlyphButton, G::AutoAdd),
        File("skin/menu_dlg/ok.bmp", kAnswer, 4, L::AccentFace),
        File("skin/menu_dlg/cancel.bmp", kAnswer, 4, L::CaptionFace),
        File("skin/menu_dlg/close.bmp", kClose, 4, L::CloseButton, G::Close, B::EditorCaption),
        File("skin/menu_dlg/save.bmp", kAnswer, 4, L::CaptionFace),
        File("skin/menu_dlg/addnewpage.bmp", {62, 29}, 4, L::CaptionFace),
        File("skin/menu_dlg/pageup.bmp", {63, 29}, 4, L::CaptionFace),
        File("skin/menu_dlg/pagedown.bmp", {63, 29}, 4, L::CaptionFace),
        File("skin/menu_dlg/btn_firstpage.bmp", {63, 29}, 4, L::CaptionFace),
        File("skin/menu_dlg/btn_lastpage.bmp", {63, 29}, 4, L::CaptionFace),
        File("skin/menu_dlg/remove.bmp", {61, 15}, 4, L::CaptionFace),
        File("skin/menu_dlg/text.bmp", {66, 15}, 4, L::CaptionFace),
        File("skin/menu_dlg/font.bmp", {66, 15}, 4, L::CaptionFace),
        File("skin/menu_dlg/addbtn.bmp", {66, 15}, 4, L::CaptionFace),
        File("skin/menu_dlg/titleprop.bmp", {71, 15}, 4, L::CaptionFace, G::None, B::Page),
        File("skin/menu_dlg/preview.bmp", {40, 40}, 4, L::GlyphTile, G::Preview),
        File("skin/menu_dlg/stop.bmp", {40, 40}, 4, L::GlyphTile, G::Stop),
        File("skin/menu_dlg/edit_right.bmp", {16, 17}, 4, L::GlyphButton, G::Expand),
        File("skin/menu_dlg/align/left.bmp", {32, 19}, 4, L::GlyphButton, G::AlignLeft),
        File("skin/menu_dlg/align/right.bmp", {21, 19}, 4, L::GlyphButton, G::AlignRight),
        File("skin/menu_dlg/align/top.bmp", {21, 19}, 4, L::GlyphButton, G::AlignTop),
        File("skin/menu_dlg/align/bottom.bmp", {21, 19}, 4, L::GlyphButton, G::AlignBottom),
        File("skin/menu_dlg/align/hcenter.bmp", {21, 19}, 4, L::GlyphButton, G::AlignHCenter),
        File("skin/menu_dlg/align/vcenter.bmp", {21, 19}, 4, L::GlyphButton, G::AlignVCenter),
        File("skin/menu_dlg/align/center.bmp", {21, 19}, 4, L::GlyphButton, G::AlignCenter),
        File("skin/menu_dlg/align/width.bmp", {21, 19}, 4, L::GlyphButton, G::SameWidth),
        File("skin/menu_dlg/align/height.bmp", {21, 19}, 4, L::GlyphButton, G::SameHeight),
        File("skin/menu_dlg/align/size.bmp", {21, 19}, 4, L::GlyphButton, G::SameSize),
        File("skin/menu_dlg/align/hspace.bmp", {21, 19}, 4, L::GlyphButton, G::SpaceAcross),
        File("skin/menu_dlg/align/vspace.bmp", {21, 19}, 4, L::GlyphButton, G::SpaceDown),
        File("skin/menu_dlg/align/auto.bmp", {24, 19}, 4, L::GlyphButton, G::AutoArrange),
        File("skin/menu_dlg/enter01.bmp", {32, 19}, 4, L::GlyphButton, G::Enter),
        File("skin/menu_dlg/music/btn_play.bmp", {24, 18}, 4, L::GlyphButton, G::Play),
        File("skin/menu_dlg/music/btn_pause.bmp", {24, 18}, 4, L::GlyphButton, G::Pause),
        File("skin/menu_dlg/music/btn_enter_timing.bmp", {20, 30}, 4, L::GlyphButton, G::FromPosition),
        File("skin/menu_dlg/qvrangeslider_bk.bmp", {4, 4}, 1, L::Fill),
        File("skin/menu_dlg/qvrangeslider_btn.bmp", {5, 10}, 4, L::SliderThumb),
        File("skin/menu_dlg/btn-music.bmp", {90, 19}, 4, L::CaptionFace),
        File("skin/menu_dlg/btn-clear.bmp", kAnswer, 4, L::CaptionFace),
        File("skin/menu_dlg/imgbtn-add.bmp", {47, 42}, 4, L::GlyphTile, G::ImageAdd),
        File("skin/menu_dlg/imgbtn-remove.bmp", {47, 42}, 4, L::GlyphTile, G::ImageRemove),
        File("skin/menu_dlg/imgbtn-up.bmp", {47, 42}, 4, L::GlyphTile, G::ArrowUp),
        File("skin/menu_dlg/imgbtn-down.bmp", {47, 42}, 4, L::GlyphTile, G::ArrowDown),
    };
}

} // namespace

const std::vector<SkinPicture>& SkinPictures()
{
    static const std::vector<SkinPicture> pictures = MakePictures();
    return pictures;
}

const std::vector<SkinPlace>& MainWindowLayout()
{
    static const std::vector<SkinPlace> layout = {
        {"m_MeterCtrl", {740, 273, 36, 27}},
        {"m_pBtnShowListBoxSortingModeMenu", {404, 31, 24, 18}},
        {"m_pBtnShowListBoxSortingTypeMenu", {430, 31, 24, 18}},
        {"m_pBtnShowListTypeMenu", {456, 31, 24, 18}},
        {"m_pBtnClose", {768, 2, 20, 18}},
        {"m_pBtnMin", {746, 2, 20, 18}},
        {"m_pBtnOption", {496, 2, 60, 18}},
        {"m_pBtnLanguage", {558, 2, 60, 18}},
        {"m_pBtnSkin", {620, 2, 60, 18}},
        {"m_pBtnHelp", {682, 2, 60, 18}},
        {"m_pBtnAdd", {20, 410, 30, 26}},
        {"m_pBtnDel", {54, 410, 30, 26}},
        {"m_pBtnUp", {88, 410, 30, 26}},
        {"m_pBtnDown", {122, 410, 30, 26}},
        {"m_pBtnEditDVDMenu", {612, 487, 22, 20}},
        {"m_pBtnSubTitle", {156, 410, 30, 26}},
        {"m_pBtnCrop", {190, 410, 30, 26}},
        {"m_pBtnStart", {692, 484, 86, 70}},
        {"m_pBtnAdvSetting", {324, 508, 26, 21}},
        {"m_pRangeSlider", {496, 252, 280, 18}},
        {"m_pEditPlayedTime", {496, 305, 64, 16}},
        {"m_pEditTotalTime", {566, 305, 64, 16}},
        {"m_pEditStart", {495, 348, 72, 18}},
        {"m_pEditEnd", {587, 348, 72, 18}},
        {"m_pEditDuration", {667, 348, 72, 18}},
        {"m_pBtnMarkedStartFromEdit", {495, 372, 34, 18}},
        {"m_pBtnMarkedStartFromSliderCurPos", {533, 372, 34, 18}},
        {"m_pBtnMarkedEndFromEdit", {587, 372, 34, 18}},
        {"m_pBtnMarkedEndFromSliderCurPos", {625, 372, 34, 18}},
        {"m_pBtnMarkedDuration", {667, 372, 34, 18}},
        {"m_pBtnEnterTiming", {705, 372, 34, 18}},
        {"m_pPlayWnd", {496, 37, 280, 210}},
        {"m_pBtnStop", {496, 276, 26, 22}},
        {"m_pBtnPrev", {524, 276, 26, 22}},
        {"m_pBtnPlay", {552, 276, 26, 22}},
        {"m_pBtnNext", {580, 276, 26, 22}},
        {"m_pBtnVoice", {646, 276, 26, 22}},
        {"m_pBtnCapture", {608, 276, 26, 22}},
        {"m_pVoiceSlider", {674, 282, 60, 10}},
        {"m_pTargetFolderCombo", {110, 533, 340, 21}},
        {"m_pTargetFormatCombo", {110, 508, 210, 21}},
        {"m_pTargetDriverDiskSizeCombo", {588, 444, 120, 21}},
        {"m_pListSource", {20, 52, 460, 352}},
        {"m_pShowMenuConvProgress", {20, 446, 560, 18}},
    };
    return layout;
}

MainWindowPanels MainWindowPanelRects()
{
    return {{10, 29, 474, 411}, {488, 29, 296, 411}, {10, 468, 774, 94}, 24};
}

const std::vector<SkinPalette>& SkinPalettes()
{
    static const std::vector<SkinPalette> palettes = {
        {"Azure", "skin/azure.xml", "skin/QvRes.rcc", QColor(35, 116, 225), QColor(24, 86, 176), QColor(226, 238, 253),
         QColor(233, 236, 241), QColor(250, 250, 250), QColor(212, 217, 225), QColor(240, 240, 240),
         QColor(160, 170, 186), QColor(36, 40, 48), QColor(70, 80, 96)},
        {"Jade", "skin/jade.xml", "skin/QvResJade.rcc", QColor(16, 140, 110), QColor(10, 104, 82),
         QColor(222, 244, 238), QColor(231, 238, 236), QColor(250, 250, 250), QColor(206, 220, 215),
         QColor(240, 240, 240), QColor(140, 172, 162), QColor(28, 46, 40), QColor(60, 84, 78)},
    };
    return palettes;
}
