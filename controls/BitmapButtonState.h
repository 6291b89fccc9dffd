#pragma once

#include "controls/helpers/ColorRef.h"

#include <QRect>
#include <QSize>

#include <array>

// What a skinned button shows, decided without a window. A four-state strip holds the
// states side by side: column 0 normal, 1 hover, 2 pressed (also checked), 3 disabled.
struct BitmapButtonState {
    bool disabled = false;
    bool down = false; // the button is held pressed
    bool hovering = false;
    bool checkMode = false;
    bool checked = false;

    // Check mode keeps the pressed look while checked, unless disabled.
    bool pressedLook() const { return down || (!disabled && checkMode && checked); }
    int column() const { return disabled ? 3 : pressedLook() ? 2 : hovering ? 1 : 0; }
    // The caption's colour in this state; textColor is the normal one.
    COLORREF captionColor(COLORREF textColor) const;
};

// Colours of captions in the designed states.
inline constexpr COLORREF kPressedCaptionColor = 0x0029FF;
inline constexpr COLORREF kHoverCaptionColor = 0x027EFF;
inline constexpr COLORREF kGrayTextColor = 0x6D6D6D; // the system's grey text
inline constexpr COLORREF kButtonTextColor = 0x3C3C3C;

// One state of a strip: a quarter of its width (integer division), its full height.
QSize StripStateSize(const QSize& strip);
// Where the column of a strip lies.
QRect StripColumn(int column, const QSize& stateSize);

// A scroll thumb stretches its picture to any height and keeps the picture's top and
// bottom rows crisp: three (destination, source) pairs, drawn in order.
struct ThumbSlice {
    QRect destination;
    QRect source;
};
std::array<ThumbSlice, 3> ScrollThumbSlices(const QSize& thumb, const QSize& image, int column, int stateWidth);

// Where a radio or check button draws its state picture: at the left, centred down.
int RadioStripTop(int clientHeight, int stateHeight);
