#pragma once

#include "data/skingen/SkinTable.h"

#include <QImage>

// Draws one picture of the skin table in a skin's colours: a button strip with its four
// states side by side (normal, hover, pressed, disabled), or a single picture.
QImage PaintSkinPicture(const SkinPicture& picture, const SkinPalette& palette);

// The splash picture and the icon of QvDiscoria.
QImage PaintSplashPicture(const SkinPalette& palette);
QImage PaintProgramIcon(const SkinPalette& palette);
QImage PaintMenuStrip(const SkinPalette& palette);
