#pragma once

#include "controls/SkinPicturePlaces.h"
#include "controls/SkinResourceLibrary.h"

#include <QColor>
#include <QRect>
#include <QSize>

#include <string>
#include <vector>

// The one table of the project's own skin: every picture of the skin resource files, of
// the skin folders and of the stock navigation buttons with its look at its place (the places
// are the readers' own, SkinPicturePlaces), the main window's layout and the colours of each
// skin. The skin generator draws from it; the data tests check the built program folder
// against it.

// What a picture is drawn as.
enum class SkinLook {
    CaptionFace, // button face under a caption the control draws
    AccentFace, // the same, marked as the main answer of its window
    StartFace, // the big Start face
    StopFace, // the big Stop face
    GlyphButton, // a flat tool button showing a glyph
    GlyphTile, // a framed tile showing a large glyph
    CloseButton, // the small close cross of a caption bar
    RadioOn,
    RadioOff,
    CheckOn,
    CheckOff,
    Fill, // a flat fill in the picture's backdrop colour
    RowFill, // a source list row
    RowFrame, // the frame colour of the source list
    SelectionFill, // a selected row
    Field, // the white of edits and labels
    ComboButton,
    ComboButtonDisabled,
    ComboArrow, // the settings dialogs' drop-down arrow
    ProgressFrame,
    ProgressBar,
    ProgressTrack,
    SliderTrack,
    SliderFilled,
    MeterBars,
    ScrollUp,
    ScrollDown,
    ScrollThumb,
    ScrollTrack,
    SpinUp,
    SpinDown,
    SliderThumb, // the small thumb of the designer's time slider
    PlayBadge, // the play image of a selected source row
    CropMark,
    SubtitleMark,
    Thumbnail, // the picture of a title without its own thumbnail
    NavigationButton, // a stock image of a menu page's navigation button
    TitlePlate, // a stock backdrop of a title button, its glyph small in a corner
    MainBackground,
    EditorBackground,
    SubCaptionLeft,
    SubCaption,
    SubCaptionRight,
    SubEdge,
    SubBody,
    TabStrip,
    TabNormal,
    TabSelected,
};

// The symbol a glyph button shows.
enum class SkinGlyph {
    None,
    Plus,
    Minus,
    ArrowUp,
    ArrowDown,
    Close,
    Minimize,
    Play,
    Pause,
    Stop,
    Previous,
    Next,
    Speaker,
    Muted,
    Camera,
    Check,
    Pencil,
    Sliders,
    Subtitle,
    Crop,
    SortNone,
    SortAscending,
    SortDescending,
    SortKey,
    ViewList,
    FromEdit,
    FromPosition,
    Folder,
    Clock,
    MusicClock,
    ImageAdd,
    ImageRemove,
    ToPage,
    AddTitle,
    AutoAdd,
    Enter,
    Music,
    Preview,
    Expand,
    AlignLeft,
    AlignRight,
    AlignTop,
    AlignBottom,
    AlignHCenter,
    AlignVCenter,
    AlignCenter,
    SameWidth,
    SameHeight,
    SameSize,
    SpaceAcross,
    SpaceDown,
    AutoArrange,
    MoveUp,
    MoveDown,
    Remove,
    Add,
};

// The colour a picture's own background must match where it is placed.
enum class SkinBackdrop {
    Window, // the main window between its panels
    Panel, // a panel of the main window
    MainCaption, // the main window's caption band
    Dialog, // the body of a skinned dialog and of the designer's windows
    DialogCaption, // the caption bar of a skinned dialog, from row 3 on
    EditorCaption, // the caption of the designer's windows
    Page, // the designer's page canvas
};

// A picture at its place, and how the generator draws it.
struct SkinPicture : SkinPicturePlace {
    SkinLook look;
    SkinGlyph glyph;
    SkinBackdrop backdrop;
};

const std::vector<SkinPicture>& SkinPictures();

// A control of the main window as the skin places it.
struct SkinPlace {
    const char* name;
    QRect rect;
};

// Every control of the skin file's table, in the order of the main window's controls.
const std::vector<SkinPlace>& MainWindowLayout();

// The main window's panels, painted into its background picture.
struct MainWindowPanels {
    QRect sources;
    QRect preview;
    QRect output;
    int captionHeight;
};
MainWindowPanels MainWindowPanelRects();

// QvDiscoria's own pictures, compiled into the program rather than into a skin: the splash
// (bitmap 141), the Main pop-up's strip (bitmap 133) and the window icon (icon 128), drawn
// in the stock skin's colours.
struct ProgramPicture {
    const char* file; // path under the generator's "qvdiscoria" folder
    QSize size;
};
inline constexpr ProgramPicture kSplashPicture{"bitmap/141.bmp", {420, 230}};
inline constexpr ProgramPicture kMenuStripPicture{"bitmap/133.bmp", {21, 214}};
inline constexpr ProgramPicture kIconPicture{"icon/128.png", {128, 128}};

// The colours of one skin, and where its files go.
struct SkinPalette {
    const char* displayName;
    const char* skinFile; // "skin/<name>.xml"
    const char* resourceFile; // "skin/<name>.rcc", the skin's resource library
    QColor accent;
    QColor accentDark;
    QColor accentLight;
    QColor window;
    QColor panel;
    QColor panelBorder;
    QColor dialog; // subdlgbkcolor
    QColor dialogEdge; // subdlgedgecolor
    QColor text; // textcolor
    QColor glyph;
};

// The stock skin first; its colours also draw the files of the skin folders, which every
// skin shares.
const std::vector<SkinPalette>& SkinPalettes();
