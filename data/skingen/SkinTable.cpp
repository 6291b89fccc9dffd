/*
 * Pairs each picture the program reads with the look, glyph and backdrop it is drawn in, and holds
 * the main window's layout and the colours of the two skins. Size and position of a picture are
 * not written here: Bitmap, Jpeg and File look up the readers' own place through PlaceOf and add
 * the drawing details to a copy of it. MakePictures strings these rows together, and SkinPictures
 * keeps the result for the life of the program. The pictures, the layout and the palettes are
 * built on first use and handed out as const references, so callers share one copy and may keep
 * pointers into it.
 */
#include "data/skingen/SkinTable.h"

#include <QtGlobal>

#include <string>
#include <string_view>

namespace {

using K = SkinResourceKind;
using L = SkinLook;
using G = SkinGlyph;
using B = SkinBackdrop;

// The picture's place; the generator draws none that has no place.
const SkinPicturePlace& PlaceOf(SkinResourceKind kind, int id, const char* file)
{
    // A plain search from the front, run once per row while the table is built. The reference it
    // returns points into the readers' list; the three helpers below copy it at once into the base
    // part of their SkinPicture.
    for (const SkinPicturePlace& place : SkinPicturePlaces()) {
        // A null file stands for a resource and matches only places that have no file either.
        // Otherwise the text of the two paths is compared, not the pointers, and the test of
        // place.file comes first because a null must not reach the string_view comparison. The
        // match is exact, so case and slashes must be as the readers write them.
        const bool sameFile = file ? place.file && std::string_view(file) == place.file : !place.file;
        // All three parts must agree: bitmap 185, for example, would not match the JPEG 185 of the
        // Start face, and a file is found only under the kind and id that File passes.
        if (place.kind == kind && place.id == id && sameFile)
            return place;
    }
    // qFatal ends the program, so there is no return value to give. A row without a place thus
    // stops the first caller of SkinPictures, with the path or the id in the message. The
    // temporary string of the id lives until the call is over.
    qFatal("A picture of the skin has no place: %s", file ? file : std::to_string(id).c_str());
}

// Row for a bitmap resource. The default backdrop is a dialog body, so a picture that sits on a
// panel, a caption or the page has to name its backdrop, and with it a glyph, even if that is
// G::None.
SkinPicture Bitmap(int id, L look, G glyph = G::None, B backdrop = B::Dialog)
{
    // The place fills the base class part of the aggregate, then look, glyph and backdrop follow
    // in the order SkinPicture declares them.
    return {PlaceOf(K::Bitmap, id, nullptr), look, glyph, backdrop};
}

// Row for a JPEG resource. It takes no glyph, and its default backdrop is the panel instead of the
// dialog: the Start and Stop faces rely on that, while the main background passes B::Window.
SkinPicture Jpeg(int id, L look, B backdrop = B::Panel)
{
    return {PlaceOf(K::Jpeg, id, nullptr), look, G::None, backdrop};
}

// Row for a picture stored as a file of its own, with the path relative to the program folder and
// written with forward slashes. Glyph and backdrop default as they do for Bitmap.
SkinPicture File(const char* path, L look, G glyph = G::None, B backdrop = B::Dialog)
{
    // Files are looked up as kind Bitmap with id 0 whatever their extension, maindlgbk.jpeg
    // included, so the readers' places for files must carry the same two values.
    return {PlaceOf(K::Bitmap, 0, path), look, glyph, backdrop};
}

// Builds the whole table in one go. Each place is to be named by exactly one row: a missing row
// leaves a picture undrawn, and the data test compares the number of rows with the number of
// places. To add a picture, give it a place in the readers' list first, since PlaceOf ends the
// program otherwise.
std::vector<SkinPicture> MakePictures()
{
    // One symbol may appear on several backdrops and needs a row for each. The close cross, for
    // example, is resource 215 on B::DialogCaption and skin/menu_dlg/close.bmp on
    // B::EditorCaption; with the wrong backdrop the picture's own background would not match its
    // surroundings.
    return {
        // Dialog buttons of the message dialog, the tips dialog and the settings dialogs.
        Bitmap(221, L::AccentFace),
        Bitmap(214, L::CaptionFace),
        Bitmap(223, L::AccentFace),
        Bitmap(220, L::CaptionFace),
        Bitmap(215, L::CloseButton, G::Close, B::DialogCaption),
        Bitmap(222, L::CaptionFace),
        Bitmap(218, L::CaptionFace),
        Bitmap(216, L::ComboArrow),
        // Combo boxes, progress bars.
        Bitmap(200, L::ComboButton),
        Bitmap(199, L::ComboButtonDisabled),
        Bitmap(224, L::ProgressFrame, G::None, B::Window),
        Bitmap(226, L::ProgressBar),
        Bitmap(225, L::ProgressTrack),
        // The main window.
        Jpeg(195, L::MainBackground, B::Window),
        Bitmap(174, L::GlyphButton, G::SortNone, B::Panel),
        Bitmap(177, L::GlyphButton, G::SortAscending, B::Panel),
        Bitmap(178, L::GlyphButton, G::SortDescending, B::Panel),
        Bitmap(179, L::GlyphButton, G::SortKey, B::Panel),
        Bitmap(183, L::GlyphButton, G::ViewList, B::Panel),
        Bitmap(163, L::GlyphButton, G::Close, B::MainCaption),
        Bitmap(172, L::GlyphButton, G::Minimize, B::MainCaption),
        Bitmap(176, L::CaptionFace, G::None, B::MainCaption),
        Bitmap(171, L::CaptionFace, G::None, B::MainCaption),
        Bitmap(184, L::CaptionFace, G::None, B::MainCaption),
        Bitmap(170, L::CaptionFace, G::None, B::MainCaption),
        Bitmap(160, L::GlyphButton, G::Add, B::Panel),
        Bitmap(165, L::GlyphButton, G::Remove, B::Panel),
        Bitmap(191, L::GlyphButton, G::MoveUp, B::Panel),
        Bitmap(166, L::GlyphButton, G::MoveDown, B::Panel),
        Bitmap(167, L::GlyphButton, G::Pencil, B::Panel),
        Bitmap(188, L::GlyphButton, G::Subtitle, B::Panel),
        Bitmap(164, L::GlyphButton, G::Crop, B::Panel),
        Jpeg(185, L::StartFace),
        Jpeg(187, L::StopFace),
        Bitmap(161, L::GlyphButton, G::Sliders, B::Panel),
        Bitmap(189, L::GlyphButton, G::FromEdit, B::Panel),
        Bitmap(190, L::GlyphButton, G::FromPosition, B::Panel),
        Bitmap(169, L::GlyphButton, G::Check, B::Panel),
        Bitmap(186, L::GlyphButton, G::Stop, B::Panel),
        Bitmap(182, L::GlyphButton, G::Previous, B::Panel),
        Bitmap(181, L::GlyphButton, G::Play, B::Panel),
        Bitmap(180, L::GlyphButton, G::Pause, B::Panel),
        Bitmap(173, L::GlyphButton, G::Next, B::Panel),
        Bitmap(192, L::GlyphButton, G::Speaker, B::Panel),
        Bitmap(175, L::GlyphButton, G::Muted, B::Panel),
        Bitmap(168, L::GlyphButton, G::Camera, B::Panel),
        Bitmap(197, L::SliderTrack, G::None, B::Panel),
        Bitmap(198, L::SliderFilled, G::None, B::Panel),
        Bitmap(196, L::MeterBars, G::None, B::Panel),
        Bitmap(194, L::Field),
        // The source list: row brushes, marks, scroll bar.
        Bitmap(201, L::RowFrame),
        Bitmap(202, L::RowFill),
        Bitmap(203, L::RowFill),
        Bitmap(204, L::SelectionFill),
        Bitmap(205, L::SelectionFill),
        Bitmap(207, L::PlayBadge, G::Play, B::Panel),
        Bitmap(206, L::CropMark, G::Crop, B::Panel),
        Bitmap(208, L::SubtitleMark, G::Subtitle, B::Panel),
        Bitmap(212, L::ScrollUp),
        Bitmap(210, L::ScrollDown),
        Bitmap(211, L::ScrollThumb),
        Bitmap(209, L::ScrollTrack),

        // Files every skin shares.
        File("skin/default_small.bmp", L::Thumbnail),
        // The stock images of the menu pages' navigation buttons, one folder per kind.
        File("menu/image/buttons/play/play.bmp", L::NavigationButton, G::Play, B::Page),
        File("menu/image/buttons/intotitle/intotitle.bmp", L::NavigationButton, G::ViewList, B::Page),
        File("menu/image/buttons/previous/previous.bmp", L::NavigationButton, G::Previous, B::Page),
        File("menu/image/buttons/next/next.bmp", L::NavigationButton, G::Next, B::Page),
        File("menu/image/buttons/back/back.bmp", L::NavigationButton, G::Enter, B::Page),
        // The stock backdrops the title buttons may show instead of their title's picture.
        File("menu/image/buttons/title/plate.bmp", L::TitlePlate, G::None, B::Page),
        File("menu/image/buttons/title/play.bmp", L::TitlePlate, G::Play, B::Page),
        File("menu/image/buttons/title/list.bmp", L::TitlePlate, G::ViewList, B::Page),
        File("skin/sub_dlg/longbtn.bmp", L::CaptionFace),
        File("skin/sub_dlg/dlg_close.bmp", L::CloseButton, G::Close, B::DialogCaption),
        File("skin/sub_dlg/title_left.bmp", L::SubCaptionLeft, G::None, B::EditorCaption),
        File("skin/sub_dlg/title_center.bmp", L::SubCaption, G::None, B::EditorCaption),
        File("skin/sub_dlg/title_right.bmp", L::SubCaptionRight, G::None, B::EditorCaption),
        File("skin/sub_dlg/bk_edge.bmp", L::SubEdge),
        File("skin/sub_dlg/bk_center.bmp", L::SubBody),
        File("skin/main_dlg/radio/main/radio_check.bmp", L::RadioOn, G::None, B::Panel),
        File("skin/main_dlg/radio/main/radio_uncheck.bmp", L::RadioOff, G::None, B::Panel),
        File("skin/main_dlg/radio/main/bk.bmp", L::Fill, G::None, B::Panel),
        File("skin/main_dlg/radio/radio_check.bmp", L::RadioOn),
        File("skin/main_dlg/radio/radio_uncheck.bmp", L::RadioOff),
        File("skin/main_dlg/radio/bk.bmp", L::Fill),
        File("skin/main_dlg/check/check.bmp", L::CheckOn),
        File("skin/main_dlg/check/uncheck.bmp", L::CheckOff),
        File("skin/main_dlg/check/bk.bmp", L::Fill, G::None, B::Panel),
        File("skin/main_dlg/spin/up.bmp", L::SpinUp),
        File("skin/main_dlg/spin/down.bmp", L::SpinDown),
        File("skin/main_dlg/vscrollbar/top.bmp", L::ScrollUp),
        File("skin/main_dlg/vscrollbar/bottom.bmp", L::ScrollDown),
        File("skin/main_dlg/vscrollbar/thumb.bmp", L::ScrollThumb),
        File("skin/main_dlg/vscrollbar/blank.bmp", L::ScrollTrack),
        File("skin/profile_dlg/ok.bmp", L::AccentFace),
        File("skin/profile_dlg/cancel.bmp", L::CaptionFace),
        File("skin/profile_dlg/btn-fontoptions.bmp", L::CaptionFace),
        File("skin/profile_dlg/btn-fontcolor.bmp", L::CaptionFace),
        File("skin/profile_dlg/btn-addsub1.bmp", L::GlyphButton, G::Folder),
        // The menu designer's windows.
        File("skin/menu_dlg/maindlgbk.jpeg", L::EditorBackground),
        File("skin/menu_dlg/bk_center.bmp", L::Field),
        File("skin/menu_dlg/tab/tab_bk.bmp", L::TabStrip),
        File("skin/menu_dlg/tab/normal_guide.bmp", L::TabNormal),
        File("skin/menu_dlg/tab/selected_guide.bmp", L::TabSelected),
        File("skin/menu_dlg/tab/normal_title.bmp", L::TabNormal),
        File("skin/menu_dlg/tab/selected_title.bmp", L::TabSelected),
        File("skin/menu_dlg/tab/normal_chapter.bmp", L::TabNormal),
        File("skin/menu_dlg/tab/selected_chapter.bmp", L::TabSelected),
        File("skin/menu_dlg/btn-videostart.bmp", L::GlyphButton, G::Clock),
        File("skin/menu_dlg/btn-musicstart.bmp", L::GlyphButton, G::MusicClock),
        File("skin/menu_dlg/addbkimg.bmp", L::GlyphButton, G::ImageAdd),
        File("skin/menu_dlg/removebkimage.bmp", L::GlyphButton, G::ImageRemove),
        File("skin/menu_dlg/btntoeditor.bmp", L::GlyphButton, G::ToPage),
        File("skin/menu_dlg/addtitletoeditor.bmp", L::GlyphButton, G::AddTitle),
        File("skin/menu_dlg/btnautotoeditor.bmp", L::GlyphButton, G::AutoAdd),
        File("skin/menu_dlg/ok.bmp", L::AccentFace),
        File("skin/menu_dlg/cancel.bmp", L::CaptionFace),
        File("skin/menu_dlg/close.bmp", L::CloseButton, G::Close, B::EditorCaption),
        File("skin/menu_dlg/save.bmp", L::CaptionFace),
        File("skin/menu_dlg/addnewpage.bmp", L::CaptionFace),
        File("skin/menu_dlg/pageup.bmp", L::CaptionFace),
        File("skin/menu_dlg/pagedown.bmp", L::CaptionFace),
        File("skin/menu_dlg/btn_firstpage.bmp", L::CaptionFace),
        File("skin/menu_dlg/btn_lastpage.bmp", L::CaptionFace),
        File("skin/menu_dlg/remove.bmp", L::CaptionFace),
        File("skin/menu_dlg/text.bmp", L::CaptionFace),
        File("skin/menu_dlg/font.bmp", L::CaptionFace),
        File("skin/menu_dlg/addbtn.bmp", L::CaptionFace),
        File("skin/menu_dlg/titleprop.bmp", L::CaptionFace, G::None, B::Page),
        File("skin/menu_dlg/preview.bmp", L::GlyphTile, G::Preview),
        File("skin/menu_dlg/stop.bmp", L::GlyphTile, G::Stop),
        File("skin/menu_dlg/edit_right.bmp", L::GlyphButton, G::Expand),
        File("skin/menu_dlg/align/left.bmp", L::GlyphButton, G::AlignLeft),
        File("skin/menu_dlg/align/right.bmp", L::GlyphButton, G::AlignRight),
        File("skin/menu_dlg/align/top.bmp", L::GlyphButton, G::AlignTop),
        File("skin/menu_dlg/align/bottom.bmp", L::GlyphButton, G::AlignBottom),
        File("skin/menu_dlg/align/hcenter.bmp", L::GlyphButton, G::AlignHCenter),
        File("skin/menu_dlg/align/vcenter.bmp", L::GlyphButton, G::AlignVCenter),
        File("skin/menu_dlg/align/center.bmp", L::GlyphButton, G::AlignCenter),
        File("skin/menu_dlg/align/width.bmp", L::GlyphButton, G::SameWidth),
        File("skin/menu_dlg/align/height.bmp", L::GlyphButton, G::SameHeight),
        File("skin/menu_dlg/align/size.bmp", L::GlyphButton, G::SameSize),
        File("skin/menu_dlg/align/hspace.bmp", L::GlyphButton, G::SpaceAcross),
        File("skin/menu_dlg/align/vspace.bmp", L::GlyphButton, G::SpaceDown),
        File("skin/menu_dlg/align/auto.bmp", L::GlyphButton, G::AutoArrange),
        File("skin/menu_dlg/enter01.bmp", L::GlyphButton, G::Enter),
        File("skin/menu_dlg/music/btn_play.bmp", L::GlyphButton, G::Play),
        File("skin/menu_dlg/music/btn_pause.bmp", L::GlyphButton, G::Pause),
        File("skin/menu_dlg/music/btn_enter_timing.bmp", L::GlyphButton, G::FromPosition),
        File("skin/menu_dlg/qvrangeslider_bk.bmp", L::Fill),
        File("skin/menu_dlg/qvrangeslider_btn.bmp", L::SliderThumb),
        File("skin/menu_dlg/btn-music.bmp", L::CaptionFace),
        File("skin/menu_dlg/btn-clear.bmp", L::CaptionFace),
        File("skin/menu_dlg/imgbtn-add.bmp", L::GlyphTile, G::ImageAdd),
        File("skin/menu_dlg/imgbtn-remove.bmp", L::GlyphTile, G::ImageRemove),
        File("skin/menu_dlg/imgbtn-up.bmp", L::GlyphTile, G::ArrowUp),
        File("skin/menu_dlg/imgbtn-down.bmp", L::GlyphTile, G::ArrowDown),
    };
}

} // namespace

// Hands out the finished table. Rows keep their address as long as the program runs, which lets a
// caller hold a pointer to one, as the look-ups of the data tests do.
const std::vector<SkinPicture>& SkinPictures()
{
    // A local static is initialised once, on the first call, and the language makes that hold for
    // several threads too. It also puts off the call to SkinPicturePlaces until someone asks for
    // the table.
    static const std::vector<SkinPicture> pictures = MakePictures();
    return pictures;
}

// Positions are x, y, width, height in pixels of the main window, and one layout serves both
// skins. The width and height of a button must equal the size of one state of its picture, which
// comes from the readers' places; resizing a button here therefore means changing its place there
// as well.
const std::vector<SkinPlace>& MainWindowLayout()
{
    // Many rows depend on their neighbours. The start edit spans x 495 to 567, and the two buttons
    // below it fill the same width: 34 + 4 + 34 = 72. The slider, at x 496 and 280 wide, lines up
    // with the play window above it. Each rectangle must also stay inside its panel: the list's
    // buttons end at y 410 + 26 = 436, and their panel ends at 440.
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

// The panels as painted into the background, in the same pixels as MainWindowLayout. Nothing ties
// the two together in code, so moving a panel means moving the controls on it by hand.
MainWindowPanels MainWindowPanelRects()
{
    // The order is sources, preview, output, caption height. The sources end at x 10 + 474 = 484,
    // four pixels before the preview, which ends at 488 + 296 = 784, just as the output panel
    // does. Between y 440 and 468 lies a free band that holds the progress bar (446 to 464) and
    // the disk size combo (444 to 465). The caption's buttons end at y 20, within its 24 rows.
    return {{10, 29, 474, 411}, {488, 29, 296, 411}, {10, 468, 774, 94}, 24};
}

// Order matters, because the first palette also colours the files that the skins share. A further
// skin needs its own skin file and a resource file whose path differs from the others by more than
// case, since the skin dialog tells skins apart by it.
const std::vector<SkinPalette>& SkinPalettes()
{
    // The ten colours are given by position: accent, its dark and light forms, window, panel,
    // panel border, dialog, dialog edge, text, glyph. Two swapped entries would still compile.
    // Panel (250, 250, 250) and dialog (240, 240, 240) are equal in both skins, so shared pictures
    // drawn once in the first palette's colours keep matching those surfaces; another value in a
    // new skin would break that.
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
