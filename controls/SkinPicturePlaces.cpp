/*
 * Holds one table of picture places and answers from it how large a picture may be. MakePlaces()
 * writes the rows with three small helpers, for bitmap resources, JPEG resources and files;
 * SkinPicturePlaces() builds the table on first use and hands out the same one afterwards. The two
 * bound functions search it from the front, one by id and kind, the other by the end of a path,
 * and turn the row they find into a PictureBound. A picture without a row gets the bound of an
 * invalid size, so a new picture needs its row here before it can pass.
 */
#include "controls/SkinPicturePlaces.h"

#include <algorithm>

namespace {

using K = SkinResourceKind;

// The null path is what makes isResource() true for the row. The size is that of one state:
// Bitmap(221, kAnswer, 4) stands for a whole picture of 4 * 65 = 260 by 19 pixels, as
// pictureSize() works out.
constexpr SkinPicturePlace Bitmap(int id, QSize size, int columns)
{
    return {K::Bitmap, id, nullptr, size, columns};
}

// The kind is part of the key: a request for Jpeg 195 finds its row, while one for Bitmap 195
// finds none.
constexpr SkinPicturePlace Jpeg(int id, QSize size, int columns)
{
    return {K::Jpeg, id, nullptr, size, columns};
}

// Id 0 and K::Bitmap only fill the fields here, since the search for resources skips rows with a
// path; maindlgbk.jpeg goes through this helper too. The row keeps the bare pointer, so the text
// must live as long as the table, as a string literal does.
constexpr SkinPicturePlace File(const char* path, QSize size, int columns)
{
    return {K::Bitmap, 0, path, size, columns};
}

// Button sizes of the dialogs.
constexpr QSize kAnswer{65, 19};
// With four states side by side the strip is 64 by 16.
constexpr QSize kClose{16, 16};
// Four states make a strip of 324 by 19.
constexpr QSize kWideAnswer{81, 19};

// Both searches take the first match, so order would matter only if two rows could match one
// request. None do: no id is listed twice for a kind, and no path here is the tail of another,
// folders included, which keeps the several ok.bmp and cancel.bmp files apart. Paths use '/' and
// must not begin with one, or the boundary test in SkinFileBound() would look one character too
// early. Changing a size or a column count also changes the largest picture its readers accept.
std::vector<SkinPicturePlace> MakePlaces()
{
    return {
        // Dialog buttons of the message dialog, the tips dialog and the settings dialogs.
        Bitmap(221, kAnswer, 4),
        Bitmap(214, kAnswer, 4),
        Bitmap(223, kAnswer, 4),
        Bitmap(220, kAnswer, 4),
        Bitmap(215, kClose, 4),
        Bitmap(222, kWideAnswer, 4),
        Bitmap(218, kWideAnswer, 4),
        Bitmap(216, {20, 21}, 1),
        // Combo boxes, progress bars.
        Bitmap(200, {18, 21}, 1),
        Bitmap(199, {18, 21}, 1),
        Bitmap(224, {24, 18}, 1),
        Bitmap(226, {8, 16}, 1),
        Bitmap(225, {8, 16}, 1),
        // The main window.
        Jpeg(195, kMainWindowSize, 1),
        Bitmap(174, {24, 18}, 4),
        Bitmap(177, {24, 18}, 4),
        Bitmap(178, {24, 18}, 4),
        Bitmap(179, {24, 18}, 4),
        Bitmap(183, {24, 18}, 4),
        Bitmap(163, {20, 18}, 4),
        Bitmap(172, {20, 18}, 4),
        Bitmap(176, {60, 18}, 4),
        Bitmap(171, {60, 18}, 4),
        Bitmap(184, {60, 18}, 4),
        Bitmap(170, {60, 18}, 4),
        Bitmap(160, {30, 26}, 4),
        Bitmap(165, {30, 26}, 4),
        Bitmap(191, {30, 26}, 4),
        Bitmap(166, {30, 26}, 4),
        Bitmap(167, {22, 20}, 4),
        Bitmap(188, {30, 26}, 4),
        Bitmap(164, {30, 26}, 4),
        Jpeg(185, {86, 70}, 4),
        Jpeg(187, {86, 70}, 4),
        Bitmap(161, {26, 21}, 4),
        Bitmap(189, {34, 18}, 4),
        Bitmap(190, {34, 18}, 4),
        Bitmap(169, {34, 18}, 4),
        Bitmap(186, {26, 22}, 4),
        Bitmap(182, {26, 22}, 4),
        Bitmap(181, {26, 22}, 4),
        Bitmap(180, {26, 22}, 4),
        Bitmap(173, {26, 22}, 4),
        Bitmap(192, {26, 22}, 4),
        Bitmap(175, {26, 22}, 4),
        Bitmap(168, {26, 22}, 4),
        Bitmap(197, {60, 10}, 1),
        Bitmap(198, {60, 10}, 1),
        Bitmap(196, {36, 27}, 1),
        Bitmap(194, {8, 16}, 1),
        // The source list: row brushes, marks, scroll bar.
        Bitmap(201, {8, 8}, 1),
        Bitmap(202, {8, 70}, 1),
        Bitmap(203, {8, 35}, 1),
        Bitmap(204, {8, 70}, 1),
        Bitmap(205, {8, 35}, 1),
        Bitmap(207, {52, 35}, 1),
        Bitmap(206, {13, 13}, 1),
        Bitmap(208, {13, 13}, 1),
        Bitmap(212, {16, 16}, 4),
        Bitmap(210, {16, 16}, 4),
        Bitmap(211, {16, 12}, 4),
        Bitmap(209, {16, 16}, 1),

        // Files every skin shares.
        File("skin/default_small.bmp", {120, 90}, 1),
        // The stock images of the menu pages' navigation buttons, one folder per kind.
        File("menu/image/buttons/play/play.bmp", {100, 40}, 1),
        File("menu/image/buttons/intotitle/intotitle.bmp", {100, 40}, 1),
        File("menu/image/buttons/previous/previous.bmp", {60, 32}, 1),
        File("menu/image/buttons/next/next.bmp", {60, 32}, 1),
        File("menu/image/buttons/back/back.bmp", {60, 32}, 1),
        // The stock backdrops the title buttons may show instead of their title's picture.
        File("menu/image/buttons/title/plate.bmp", {150, 100}, 1),
        File("menu/image/buttons/title/play.bmp", {150, 100}, 1),
        File("menu/image/buttons/title/list.bmp", {150, 100}, 1),
        File("skin/sub_dlg/longbtn.bmp", {130, 19}, 4),
        File("skin/sub_dlg/dlg_close.bmp", kClose, 4),
        File("skin/sub_dlg/title_left.bmp", {4, 23}, 1),
        File("skin/sub_dlg/title_center.bmp", {8, 23}, 1),
        File("skin/sub_dlg/title_right.bmp", {4, 23}, 1),
        File("skin/sub_dlg/bk_edge.bmp", {2, 2}, 1),
        File("skin/sub_dlg/bk_center.bmp", {8, 8}, 1),
        File("skin/main_dlg/radio/main/radio_check.bmp", {14, 14}, 4),
        File("skin/main_dlg/radio/main/radio_uncheck.bmp", {14, 14}, 4),
        File("skin/main_dlg/radio/main/bk.bmp", {4, 14}, 1),
        File("skin/main_dlg/radio/radio_check.bmp", {16, 16}, 4),
        File("skin/main_dlg/radio/radio_uncheck.bmp", {16, 16}, 4),
        File("skin/main_dlg/radio/bk.bmp", {4, 16}, 1),
        File("skin/main_dlg/check/check.bmp", {14, 14}, 4),
        File("skin/main_dlg/check/uncheck.bmp", {14, 14}, 4),
        File("skin/main_dlg/check/bk.bmp", {4, 14}, 1),
        File("skin/main_dlg/spin/up.bmp", {17, 9}, 4),
        File("skin/main_dlg/spin/down.bmp", {17, 9}, 4),
        File("skin/main_dlg/vscrollbar/top.bmp", {16, 16}, 4),
        File("skin/main_dlg/vscrollbar/bottom.bmp", {16, 16}, 4),
        File("skin/main_dlg/vscrollbar/thumb.bmp", {16, 12}, 4),
        File("skin/main_dlg/vscrollbar/blank.bmp", {16, 16}, 1),
        File("skin/profile_dlg/ok.bmp", kAnswer, 4),
        File("skin/profile_dlg/cancel.bmp", kAnswer, 4),
        File("skin/profile_dlg/btn-fontoptions.bmp", kWideAnswer, 4),
        File("skin/profile_dlg/btn-fontcolor.bmp", kWideAnswer, 4),
        File("skin/profile_dlg/btn-addsub1.bmp", {18, 19}, 4),
        // The menu designer's windows.
        File("skin/menu_dlg/maindlgbk.jpeg", kEditorSize, 1),
        File("skin/menu_dlg/bk_center.bmp", {8, 8}, 1),
        File("skin/menu_dlg/tab/tab_bk.bmp", {8, 33}, 1),
        File("skin/menu_dlg/tab/normal_guide.bmp", {100, 32}, 1),
        File("skin/menu_dlg/tab/selected_guide.bmp", {100, 32}, 1),
        File("skin/menu_dlg/tab/normal_title.bmp", {100, 32}, 1),
        File("skin/menu_dlg/tab/selected_title.bmp", {100, 32}, 1),
        File("skin/menu_dlg/tab/normal_chapter.bmp", {100, 32}, 1),
        File("skin/menu_dlg/tab/selected_chapter.bmp", {100, 32}, 1),
        File("skin/menu_dlg/btn-videostart.bmp", {20, 19}, 4),
        File("skin/menu_dlg/btn-musicstart.bmp", {20, 21}, 4),
        File("skin/menu_dlg/addbkimg.bmp", {34, 26}, 4),
        File("skin/menu_dlg/removebkimage.bmp", {38, 26}, 4),
        File("skin/menu_dlg/btntoeditor.bmp", {38, 26}, 4),
        File("skin/menu_dlg/addtitletoeditor.bmp", {57, 26}, 4),
        File("skin/menu_dlg/btnautotoeditor.bmp", {53, 26}, 4),
        File("skin/menu_dlg/ok.bmp", kAnswer, 4),
        File("skin/menu_dlg/cancel.bmp", kAnswer, 4),
        File("skin/menu_dlg/close.bmp", kClose, 4),
        File("skin/menu_dlg/save.bmp", kAnswer, 4),
        File("skin/menu_dlg/addnewpage.bmp", {62, 29}, 4),
        File("skin/menu_dlg/pageup.bmp", {63, 29}, 4),
        File("skin/menu_dlg/pagedown.bmp", {63, 29}, 4),
        File("skin/menu_dlg/btn_firstpage.bmp", {63, 29}, 4),
        File("skin/menu_dlg/btn_lastpage.bmp", {63, 29}, 4),
        File("skin/menu_dlg/remove.bmp", {61, 15}, 4),
        File("skin/menu_dlg/text.bmp", {66, 15}, 4),
        File("skin/menu_dlg/font.bmp", {66, 15}, 4),
        File("skin/menu_dlg/addbtn.bmp", {66, 15}, 4),
        File("skin/menu_dlg/titleprop.bmp", {71, 15}, 4),
        File("skin/menu_dlg/preview.bmp", {40, 40}, 4),
        File("skin/menu_dlg/stop.bmp", {40, 40}, 4),
        File("skin/menu_dlg/edit_right.bmp", {16, 17}, 4),
        File("skin/menu_dlg/align/left.bmp", {32, 19}, 4),
        File("skin/menu_dlg/align/right.bmp", {21, 19}, 4),
        File("skin/menu_dlg/align/top.bmp", {21, 19}, 4),
        File("skin/menu_dlg/align/bottom.bmp", {21, 19}, 4),
        File("skin/menu_dlg/align/hcenter.bmp", {21, 19}, 4),
        File("skin/menu_dlg/align/vcenter.bmp", {21, 19}, 4),
        File("skin/menu_dlg/align/center.bmp", {21, 19}, 4),
        File("skin/menu_dlg/align/width.bmp", {21, 19}, 4),
        File("skin/menu_dlg/align/height.bmp", {21, 19}, 4),
        File("skin/menu_dlg/align/size.bmp", {21, 19}, 4),
        File("skin/menu_dlg/align/hspace.bmp", {21, 19}, 4),
        File("skin/menu_dlg/align/vspace.bmp", {21, 19}, 4),
        File("skin/menu_dlg/align/auto.bmp", {24, 19}, 4),
        File("skin/menu_dlg/enter01.bmp", {32, 19}, 4),
        File("skin/menu_dlg/music/btn_play.bmp", {24, 18}, 4),
        File("skin/menu_dlg/music/btn_pause.bmp", {24, 18}, 4),
        File("skin/menu_dlg/music/btn_enter_timing.bmp", {20, 30}, 4),
        File("skin/menu_dlg/qvrangeslider_bk.bmp", {4, 4}, 1),
        File("skin/menu_dlg/qvrangeslider_btn.bmp", {5, 10}, 4),
        File("skin/menu_dlg/btn-music.bmp", {90, 19}, 4),
        File("skin/menu_dlg/btn-clear.bmp", kAnswer, 4),
        File("skin/menu_dlg/imgbtn-add.bmp", {47, 42}, 4),
        File("skin/menu_dlg/imgbtn-remove.bmp", {47, 42}, 4),
        File("skin/menu_dlg/imgbtn-up.bmp", {47, 42}, 4),
        File("skin/menu_dlg/imgbtn-down.bmp", {47, 42}, 4),
    };
}

} // namespace

const std::vector<SkinPicturePlace>& SkinPicturePlaces()
{
    // Built by the first call, once even when several threads arrive together, because C++ guards
    // the initialisation of a local static. The table is never changed afterwards, so references
    // and pointers into it stay valid until the program ends.
    static const std::vector<SkinPicturePlace> places = MakePlaces();
    return places;
}

PictureBound SkinResourceBound(int id, SkinResourceKind kind)
{
    const std::vector<SkinPicturePlace>& places = SkinPicturePlaces();
    const auto place = std::find_if(places.begin(), places.end(), [&](const SkinPicturePlace& entry) {
        // The isResource() test is needed: file rows carry id 0 and K::Bitmap, so without it a
        // request for bitmap 0 would match skin/default_small.bmp and get the bound of a 120 by 90
        // picture.
        return entry.isResource() && entry.id == id && entry.kind == kind;
    });
    // QSize() has a width and height of -1, so an unknown id gets no default allowance. For a
    // known one the whole strip counts: bitmap 174 has four states of 24 by 18, so its bound is
    // worked out from 96 by 18.
    return place == places.end() ? PictureBound::OfPlace(QSize()) : place->bound();
}

// Only the end of the path is compared, so a full path and one relative to the program folder both
// work and the folder need not be known here. The comparison is exact: upper and lower case
// differ, and a backslash does not count as '/'.
PictureBound SkinFileBound(std::string_view path)
{
    const std::vector<SkinPicturePlace>& places = SkinPicturePlaces();
    const auto place = std::find_if(places.begin(), places.end(), [&](const SkinPicturePlace& entry) {
        // isResource() must come first, because a resource row's file is nullptr and ends_with()
        // needs a real string.
        if (entry.isResource() || !path.ends_with(entry.file))
            return false;
        // The number of characters before the matched tail. ends_with() has shown that the path is
        // at least as long as the entry, so the unsigned subtraction cannot wrap. For
        // "/opt/qv/skin/menu_dlg/ok.bmp" it is 28 - 20 = 8, and path[7] is the '/' wanted.
        const std::size_t before = path.size() - std::string_view(entry.file).size();
        // The tail must start at a folder boundary: "myskin/menu_dlg/ok.bmp" ends in a listed path
        // too, but there before is 2 and path[1] is 'y', so it is refused. Testing for 0 first
        // accepts a path equal to the entry and keeps before - 1 from wrapping round.
        return before == 0 || path[before - 1] == '/';
    });
    return place == places.end() ? PictureBound::OfPlace(QSize()) : place->bound();
}
