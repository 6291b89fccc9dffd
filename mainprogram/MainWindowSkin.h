#pragma once

#include <QRect>

#include <optional>
#include <string>
#include <vector>

struct SkinSettings;

// The places of the controls no skin moves, in client coordinates: the ratio radios, the
// "DVD menu" box, the disc label and copies fields.
inline constexpr QRect kRadioKeepRatioPlace{355, 512, 76, 14};
inline constexpr QRect kRadioStretchPlace{440, 512, 65, 14};
inline constexpr QRect kRadio16x9Place{520, 512, 45, 14};
inline constexpr QRect kRadio4x3Place{574, 512, 40, 14};
inline constexpr QRect kCheckDvdMenuPlace{500, 490, 110, 14};
inline constexpr QRect kEditDiscLabelPlace{494, 535, 86, 16};
inline constexpr QRect kEditCopiesPlace{655, 535, 25, 16};
inline constexpr QRect kFixedControlPlaces[]
    = {kRadioKeepRatioPlace, kRadioStretchPlace,  kRadio16x9Place, kRadio4x3Place,
       kCheckDvdMenuPlace,   kEditDiscLabelPlace, kEditCopiesPlace};

// The skin of a first start, before a skin was ever chosen.
inline constexpr char kDefaultSkinFile[] = "skin/azure.xml";

// Settings that name no skin file (a first start) take the default skin's paths and
// colours, as choosing it in the skin dialog writes them.
void UseDefaultSkinWhenNone(SkinSettings& skin, const std::string& programFolder);

// Why the skin file (as the settings name it, "skin/<name>.xml") cannot give the main
// window its pictures and places, as the start of a sentence; none when it can. So it goes
// for an empty skin path, one outside the program's "skin/" folder, a skin file that is
// missing, unreadable or no skin file, one that leaves the close button where a person
// cannot reach it (a frameless window closes nowhere else: the last close element, as the
// layout applies it, is out of the window, too small, or under another control, the skin's
// or one the program places itself), and one
// whose resource file does not load.
std::optional<std::string> MainWindowSkinFault(const std::string& programFolder, const std::string& skinFile);

// A skin that cannot give a usable window would leave it blank, without its pictures or
// places: the settings then take the default skin, as a first start does, or else the first
// sound skin of the program's skin folder by file name. When none is sound the settings
// stay, and the window lays out plain controls. The message for the user; none when the
// skin is sound.
std::optional<std::string> UseDefaultSkinWhenDamaged(SkinSettings& skin, const std::string& programFolder);

// The skin that every skinned window of the program draws with: the resource file and the
// three colours of the settings into the skin globals.
void SetSkinGlobals(const SkinSettings& skin);

// A control of the main window as a skin file places it.
struct SkinPlacement {
    std::string name; // the control's member name, as the element is named
    QRect rect; // client coordinates
};

// What the main window takes from a skin file ("skin/<name>.xml"): its resource file and
// the layout of its "maindlg" element.
struct MainWindowSkin {
    std::string libraryPath; // text of "skindllpath", relative to the program folder
    // The child elements of the first "maindlg" at or after "skindllpath", in document
    // order; an element that lacks x, y, width or height is skipped.
    std::vector<SkinPlacement> placements;
};

// None when the file does not parse, or its root's second child element is not named
// "skindllpath" or has no text.
std::optional<MainWindowSkin> ReadMainWindowSkin(const std::string& path);
