/*
 * Paints the skin pictures into QImages, taking the look and size from a table row and the colours
 * from a palette. PaintSkinPicture makes the image and branches on the column count: four columns
 * go to PaintStrip, which draws the look once per button state, and any other count goes to
 * PaintSingle, which draws it once over the whole area. Both switch on the look and call a small
 * painter for it. The splash, the program icon and the menu strip have entry functions of their
 * own. Nothing is kept here between calls, but pen and brush carry over within one, so the shape
 * painters set both before drawing.
 */
#include "data/skingen/SkinPainter.h"

#include "data/skingen/GlyphPainter.h"

#include <QConicalGradient>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>

namespace {

// The values are the column numbers of a strip. PaintStrip casts the column straight to State, so
// reordering them would swap the pictures of the states.
enum State { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };

// The colours from here to kCloseHover are the same in every skin; what should follow the skin is
// taken from SkinPalette instead.
const QColor kWhite(255, 255, 255);
const QColor kFaceBorder(188, 195, 205);
const QColor kDisabledFace(244, 244, 244);
const QColor kDisabledBorder(218, 219, 221);
// Shared by the disabled glyphs, indicator marks, slider thumb and combo arrow, so they grey out
// alike.
const QColor kDisabledGlyph(188, 190, 194);
// Used for the caption band of the main background and for the backdrop of buttons on it. The two
// must match, or a button's corners would stand out.
const QColor kMainCaption(247, 247, 247);
// Shared by the editor background, the sub-caption pieces and the matching button backdrop, for
// the same reason.
const QColor kEditorCaption(228, 232, 238);
const QColor kComboFrame(102, 102, 102); // the combo box's frame pen
const QColor kDanger(214, 64, 52);
const QColor kCloseHover(226, 70, 58);

// How much darker the middle of a skinned dialog's caption bar is than its edges.
constexpr int kCaptionDip = 22;
// The row of a dialog caption bar at which the close button starts.
constexpr int kCloseButtonTop = 3;

// Blends linearly: t = 0 gives a, t = 1 gives b. With t = 0.45, a red of 188 against one of 20
// gives about 112. Keep t within 0 to 1, since fromRgbF expects channels in that range. Alpha is
// not blended: the result is opaque.
QColor Mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

// The dialog caption gradient: edges in the dialog colour, 22 darker at row 13.
QColor DialogCaptionRow(const SkinPalette& palette, int row)
{
    const QColor edge = palette.dialog;
    // Clamped at 0 so that a dark dialog colour still gives valid channels: 10 becomes 0, not -12.
    const QColor dip(std::max(0, edge.red() - kCaptionDip), std::max(0, edge.green() - kCaptionDip),
                     std::max(0, edge.blue() - kCaptionDip));
    // The blend is sampled at the middle of a row, so t runs from 0.5 / 13 in row 0 to 12.5 / 13
    // in row 12 and the colour steps evenly.
    if (row < 13)
        return Mix(edge, dip, (row + 0.5) / 13.0);
    // The way back takes ten rows: t is 0.05 in row 13 and 0.95 in row 22. The formula therefore
    // suits rows 0 to 22; from row 23 on, t would pass 1.
    return Mix(dip, edge, (row - 13 + 0.5) / 10.0);
}

// Paints what lies behind a control. The skin pictures have no alpha channel, so the pixels
// outside a rounded face must already carry the colour of the surface the control sits on.
void FillBackdrop(QPainter& painter, const QRect& rect, SkinBackdrop backdrop, const SkinPalette& palette)
{
    switch (backdrop) {
    case SkinBackdrop::Window:
        painter.fillRect(rect, palette.window);
        break;
    case SkinBackdrop::Panel:
        painter.fillRect(rect, palette.panel);
        break;
    case SkinBackdrop::MainCaption:
        painter.fillRect(rect, kMainCaption);
        break;
    case SkinBackdrop::Dialog:
        painter.fillRect(rect, palette.dialog);
        break;
    case SkinBackdrop::EditorCaption:
        painter.fillRect(rect, kEditorCaption);
        break;
    case SkinBackdrop::Page:
        painter.fillRect(rect, kWhite);
        break;
    case SkinBackdrop::DialogCaption:
        // The gradient changes by row, so it is filled in strips one pixel high. The first strip
        // takes caption row 3, where the button starts; a cell 20 px high ends at row 22.
        for (int y = 0; y < rect.height(); ++y)
            painter.fillRect(QRect(rect.x(), rect.y() + y, rect.width(), 1),
                             DialogCaptionRow(palette, kCloseButtonTop + y));
        break;
    }
}

// Draws a filled box whose outline stays inside rect. A pen is centred on its path, so the path is
// moved in by half the pen width: with 1 px the line runs through pixel centres and comes out
// sharp instead of smeared over two rows. The pen and brush stay set on the painter afterwards.
void RoundedBox(QPainter& painter, const QRectF& rect, double radius, const QColor& fill, const QColor& border,
                double borderWidth = 1.0)
{
    painter.setPen(QPen(border, borderWidth));
    painter.setBrush(fill);
    const double inset = borderWidth / 2;
    painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius, radius);
}

// A fifth of the shorter side, held between 1.5 and 6: a 60 x 24 cell gives 4.8, and one 40 px
// high would give 8 but is cut to 6.
double CornerRadius(const QSize& size)
{
    return std::clamp(std::min(size.width(), size.height()) / 5.0, 1.5, 6.0);
}

// Draws the face of a caption button without any text. With accent set, the resting border is
// tinted and a coloured bar is added; the fills are the same for both kinds.
void PaintCaptionFace(QPainter& painter, const QRect& cell, State state, const SkinPalette& palette, bool accent)
{
    const double radius = CornerRadius(cell.size());
    QColor fill = kWhite;
    // The 45 percent tint shows only in the Normal state, because the other cases replace the
    // border.
    QColor border = accent ? Mix(kFaceBorder, palette.accent, 0.45) : kFaceBorder;
    switch (state) {
    case Normal:
        break;
    case Hover:
        fill = palette.accentLight;
        border = palette.accent;
        break;
    case Pressed:
        // darker() takes a percentage: 108 divides the brightness by 1.08, so the pressed face
        // stays close to the hover one.
        fill = palette.accentLight.darker(108);
        border = palette.accentDark;
        break;
    case Disabled:
        fill = kDisabledFace;
        border = kDisabledBorder;
        break;
    }
    RoundedBox(painter, cell, radius, fill, border);
    if (state == Pressed) {
        // A line along the second pixel row, just under the border, makes the face look sunk. It
        // stops short of the round corners by the radius; the + 1 is there because QRect::right()
        // is the last pixel, not the edge.
        painter.setPen(QPen(palette.accentDark.lighter(150), 1));
        painter.drawLine(QPointF(cell.left() + radius, cell.top() + 1.5),
                         QPointF(cell.right() - radius + 1, cell.top() + 1.5));
    }
    if (accent && state != Disabled) {
        // A bar along the bottom marks the answer a person usually gives.
        const QColor bar = state == Pressed ? palette.accentDark : palette.accent;
        painter.setPen(Qt::NoPen);
        painter.setBrush(bar);
        // In a cell 24 px high at the top of the picture, bottom() is 23, so the bar reaches from
        // 21.5 to 23.5 and overlaps part of the bottom border.
        painter.drawRoundedRect(QRectF(cell.left() + radius, cell.bottom() - 1.5, cell.width() - 2 * radius, 2), 1, 1);
    }
}

// Draws the large start and stop faces. The caller passes the strong and the light colour, so one
// routine serves the palette's accent and the fixed red. Disabled ignores both and turns grey.
void PaintBigFace(QPainter& painter, const QRect& cell, State state, const QColor& color, const QColor& light)
{
    QLinearGradient gradient(cell.topLeft(), cell.bottomLeft());
    QColor top = kWhite;
    QColor bottom = light;
    QColor border = color;
    switch (state) {
    case Normal:
        break;
    case Hover:
        top = light;
        bottom = light.darker(104);
        break;
    case Pressed:
        top = light.darker(110);
        bottom = light.darker(104);
        border = color.darker(125);
        break;
    case Disabled:
        top = kDisabledFace;
        bottom = kDisabledFace.darker(103);
        border = kDisabledBorder;
        break;
    }
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    // The pen is 2 px wide, so the box below is moved in by 1 px to keep the whole outline inside
    // the cell.
    painter.setPen(QPen(border, 2));
    painter.setBrush(gradient);
    painter.drawRoundedRect(QRectF(cell).adjusted(1, 1, -1, -1), 7, 7);
    if (state != Disabled) {
        painter.setPen(Qt::NoPen);
        // Pressed takes the darkened border colour, so bar and outline stay one colour.
        painter.setBrush(state == Pressed ? border : color);
        // The bar keeps 10 px clear on both sides, so a cell must be wider than 20 px to show one.
        // With a height of 40 it lies between 32 and 35.
        painter.drawRoundedRect(QRectF(cell.left() + 10, cell.bottom() - 7, cell.width() - 20, 3), 1.5, 1.5);
    }
}

// The one place that ties a state to a glyph colour, used for buttons, scroll and spin arrows and
// the slider thumb. Normal is handled by the default branch.
QColor GlyphColor(State state, const SkinPalette& palette)
{
    switch (state) {
    case Hover:
        return palette.accent;
    case Pressed:
        return palette.accentDark;
    case Disabled:
        return kDisabledGlyph;
    default:
        return palette.glyph;
    }
}

// Draws a face with the picture's glyph on it. A tile rests on white with the full border; a plain
// button rests on the panel colour with a softened border, so it recedes until the mouse is over
// it. Hover, Pressed and Disabled look the same for both.
void PaintGlyphButton(QPainter& painter, const QRect& cell, State state, const SkinPicture& picture,
                      const SkinPalette& palette, bool tile)
{
    const double radius = CornerRadius(cell.size());
    QColor fill = tile ? kWhite : palette.panel;
    QColor border = kFaceBorder;
    switch (state) {
    case Normal:
        if (!tile)
            border = Mix(kFaceBorder, palette.panel, 0.35);
        break;
    case Hover:
        fill = palette.accentLight;
        border = palette.accent;
        break;
    case Pressed:
        fill = palette.accentLight.darker(108);
        border = palette.accentDark;
        break;
    case Disabled:
        fill = kDisabledFace;
        border = kDisabledBorder;
        break;
    }
    // Blending into the panel makes sense only on the panel. On any other backdrop the resting
    // face turns white, while the softened border stays.
    if (!tile && state == Normal && picture.backdrop != SkinBackdrop::Panel)
        fill = kWhite;
    RoundedBox(painter, cell, radius, fill, border);
    // Small cells get a thinner margin so that the glyph stays readable: a 24 px cell leaves 12 px
    // for it, and a 20 px cell leaves 12 px as well. With 6 px throughout, the latter would keep
    // only 8.
    const int padding = std::min(cell.width(), cell.height()) >= 24 ? 6 : 4;
    QRectF glyphBox = QRectF(cell).adjusted(padding, padding, -padding, -padding);
    // Moving the glyph down by one pixel gives the impression of a pushed button; the face itself
    // stays put.
    if (state == Pressed)
        glyphBox.translate(0, 1);
    PaintGlyph(painter, picture.glyph, glyphBox, GlyphColor(state, palette));
}

// Normal and Disabled draw the cross alone, so the backdrop already in the cell shows through,
// including the caption gradient. Hover and Pressed lay a red face over it and switch the cross to
// white for contrast.
void PaintCloseButton(QPainter& painter, const QRect& cell, State state, const SkinPalette& palette)
{
    QColor glyph = palette.text;
    if (state == Hover || state == Pressed) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(state == Hover ? kCloseHover : kCloseHover.darker(120));
        painter.drawRoundedRect(QRectF(cell).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        glyph = kWhite;
    } else if (state == Disabled) {
        glyph = kDisabledGlyph;
    }
    PaintGlyph(painter, SkinGlyph::Close, QRectF(cell).adjusted(3, 3, -3, -3), glyph);
}

// Draws radio buttons (round) and check boxes, with on adding the mark. A set radio button keeps
// its face and gets a dot, while a set check box is filled with the mark colour and gets a white
// tick.
void PaintIndicator(QPainter& painter, const QRect& cell, State state, const SkinPalette& palette, bool round, bool on)
{
    const QRectF box = QRectF(cell).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = kWhite;
    QColor border(146, 154, 166);
    QColor mark = palette.accent;
    switch (state) {
    case Normal:
        break;
    case Hover:
        border = palette.accent;
        fill = palette.accentLight;
        break;
    case Pressed:
        border = palette.accentDark;
        fill = palette.accentLight.darker(110);
        mark = palette.accentDark;
        break;
    case Disabled:
        border = kDisabledBorder;
        fill = kDisabledFace;
        mark = kDisabledGlyph;
        break;
    }
    painter.setPen(QPen(border, 1));
    if (round) {
        painter.setBrush(fill);
        painter.drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
        if (on) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(mark);
            // The dot scales with the cell: at 13 px the inset is 3.64 on each side of a 12 px
            // box, which leaves a dot about 4.7 px wide.
            const double inset = cell.width() * 0.28;
            painter.drawEllipse(box.adjusted(inset, inset, -inset, -inset));
        }
        // The rest of the function is for check boxes only.
        return;
    }
    // Replaces the pale fill chosen by the switch, as the white tick needs a strong ground: accent
    // in Normal and Hover, accentDark in Pressed. A disabled box keeps its pale face and therefore
    // gets a grey tick.
    if (on && state != Disabled) {
        fill = state == Normal ? palette.accent : mark;
        border = fill;
    }
    // Set again because the border may have changed since the first setPen.
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, 2, 2);
    if (on)
        PaintGlyph(painter, SkinGlyph::Check, QRectF(cell).adjusted(2, 2, -2, -2),
                   state == Disabled ? kDisabledGlyph : kWhite);
}

// Disabled keeps the resting face here, and only the arrow turns grey, through GlyphColor.
void PaintScrollButton(QPainter& painter, const QRect& cell, State state, const SkinPalette& palette, SkinGlyph glyph)
{
    QColor fill(238, 240, 243);
    switch (state) {
    case Hover:
        fill = palette.accentLight;
        break;
    case Pressed:
        fill = palette.accentLight.darker(110);
        break;
    default:
        break;
    }
    painter.fillRect(cell, fill);
    // The same 1 px line runs down the left of the thumb and the scroll track, so the bar's edge
    // continues unbroken past the arrow buttons.
    painter.fillRect(QRect(cell.left(), cell.top(), 1, cell.height()), QColor(222, 225, 230));
    // A quarter of the height in whole pixels, at most 4: a 17 px cell gives 4, a 12 px one gives
    // 3. Low buttons thus keep room for the arrow.
    const double inset = std::min(4, cell.height() / 4);
    PaintGlyph(painter, glyph, QRectF(cell).adjusted(inset, inset, -inset, -inset), GlyphColor(state, palette));
}

// The spin edit's buttons are half as tall as a scroll arrow: a solid triangle reads there.
void PaintSpinButton(QPainter& painter, const QRect& cell, State state, const SkinPalette& palette, bool up)
{
    QColor fill(244, 245, 247);
    switch (state) {
    case Hover:
        fill = palette.accentLight;
        break;
    case Pressed:
        fill = palette.accentLight.darker(110);
        break;
    case Disabled:
        fill = kDisabledFace;
        break;
    default:
        break;
    }
    painter.fillRect(cell, fill);
    painter.fillRect(QRect(cell.left(), cell.top(), 1, cell.height()), QColor(222, 225, 230));
    // Centres the triangle in the part right of the 1 px line: in a 17 px wide cell at column 0
    // that is columns 1 to 16, with the middle at 9.0 rather than 8.5.
    const double x = cell.left() + (cell.width() + 1) / 2.0;
    // The division is on whole numbers, so the triangle starts on a full pixel row: a height of 11
    // gives 3. The triangle is always 8 px wide and 4 px high.
    const double top = cell.top() + (cell.height() - 4) / 2;
    const QPolygonF triangle = up ? QPolygonF({QPointF(x - 4, top + 4), QPointF(x + 4, top + 4), QPointF(x, top)})
                                  : QPolygonF({QPointF(x - 4, top), QPointF(x + 4, top), QPointF(x, top + 4)});
    painter.setPen(Qt::NoPen);
    painter.setBrush(GlyphColor(state, palette));
    painter.drawPolygon(triangle);
}

void PaintScrollThumb(QPainter& painter, const QRect& cell, State state, const SkinPalette& palette)
{
    // Rows 1 to height - 3 are stretched over any thumb height: they must be alike.
    QColor fill(196, 202, 211);
    switch (state) {
    case Hover:
        fill = palette.accent.lighter(140);
        break;
    case Pressed:
        fill = palette.accent;
        break;
    case Disabled:
        fill = QColor(226, 228, 231);
        break;
    default:
        break;
    }
    // Ground and left line match the scroll track, so no seam shows beside the thumb.
    painter.fillRect(cell, QColor(244, 245, 247));
    painter.fillRect(QRect(cell.left(), cell.top(), 1, cell.height()), QColor(222, 225, 230));
    // Leaves 4 px on the left, one of them the line, and 3 px on the right, so the body has the
    // same gap on both sides. In a 17 px cell it covers columns 4 to 13.
    const QRect body(cell.left() + 4, cell.top(), cell.width() - 7, cell.height());
    painter.fillRect(body.adjusted(0, 1, 0, -1), fill);
    // Top row of the body, one pixel shorter at both ends and slightly lighter, which suggests
    // rounded ends without touching the rows that are stretched. The bottom row below is treated
    // the same way.
    painter.fillRect(body.adjusted(1, 0, -1, -body.height() + 1), fill.lighter(104));
    painter.fillRect(QRect(body.left() + 1, body.bottom(), body.width() - 2, 1), fill.lighter(104));
}

// Lays the states side by side from left to right, the cell of column n starting at n times the
// cell width. The backdrop goes first in each cell, because most looks leave corners or gaps
// uncovered. It is called with four columns only, which keeps the cast to State within the enum.
void PaintStrip(QPainter& painter, const SkinPicture& picture, const SkinPalette& palette)
{
    for (int column = 0; column < picture.columns; ++column) {
        const QRect cell(QPoint(column * picture.size.width(), 0), picture.size);
        const State state = static_cast<State>(column);
        FillBackdrop(painter, cell, picture.backdrop, palette);
        switch (picture.look) {
        case SkinLook::CaptionFace:
            PaintCaptionFace(painter, cell, state, palette, false);
            break;
        case SkinLook::AccentFace:
            PaintCaptionFace(painter, cell, state, palette, true);
            break;
        case SkinLook::StartFace:
            PaintBigFace(painter, cell, state, palette.accent, palette.accentLight);
            break;
        case SkinLook::StopFace:
            PaintBigFace(painter, cell, state, kDanger, QColor(252, 228, 225));
            break;
        case SkinLook::GlyphButton:
            PaintGlyphButton(painter, cell, state, picture, palette, false);
            break;
        case SkinLook::GlyphTile:
            PaintGlyphButton(painter, cell, state, picture, palette, true);
            break;
        case SkinLook::CloseButton:
            PaintCloseButton(painter, cell, state, palette);
            break;
        case SkinLook::RadioOn:
            PaintIndicator(painter, cell, state, palette, true, true);
            break;
        case SkinLook::RadioOff:
            PaintIndicator(painter, cell, state, palette, true, false);
            break;
        case SkinLook::CheckOn:
            PaintIndicator(painter, cell, state, palette, false, true);
            break;
        case SkinLook::CheckOff:
            PaintIndicator(painter, cell, state, palette, false, false);
            break;
        case SkinLook::ScrollUp:
            PaintScrollButton(painter, cell, state, palette, SkinGlyph::ArrowUp);
            break;
        case SkinLook::ScrollDown:
            PaintScrollButton(painter, cell, state, palette, SkinGlyph::ArrowDown);
            break;
        case SkinLook::SpinUp:
            PaintSpinButton(painter, cell, state, palette, true);
            break;
        case SkinLook::SpinDown:
            PaintSpinButton(painter, cell, state, palette, false);
            break;
        case SkinLook::ScrollThumb:
            PaintScrollThumb(painter, cell, state, palette);
            break;
        case SkinLook::SliderThumb:
            // The thumb is a plain block that covers its cell, so nothing of the backdrop remains.
            painter.fillRect(cell, state == Disabled ? kDisabledGlyph : GlyphColor(state, palette));
            break;
        // A look without a case here leaves bare backdrop in its cells, without any error.
        default:
            break;
        }
    }
}

// Draws a drop-down button with frame lines on the top, bottom and right only. The lines are
// filled rectangles, which keeps them exactly one pixel wide whatever the antialiasing does.
void PaintCombo(QPainter& painter, const QRect& rect, bool enabled)
{
    painter.fillRect(rect, enabled ? kWhite : kDisabledFace);
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), kComboFrame);
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), kComboFrame);
    painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), kComboFrame);
    // The left side gets a pale divider instead of a frame line, 4 px clear of both ends: at a
    // height of 24 it covers rows 4 to 19.
    painter.fillRect(QRect(rect.left(), rect.top() + 4, 1, rect.height() - 8), QColor(214, 217, 222));
    // QRectF gives the exact centre, where QRect::center() would round down. The arrow then sits
    // one pixel lower than that.
    const QPointF center = QRectF(rect).center() + QPointF(0, 1);
    PaintGlyph(painter, SkinGlyph::ArrowDown, QRectF(center.x() - 5, center.y() - 5, 10, 10),
               enabled ? QColor(70, 80, 96) : kDisabledGlyph);
}

// QRect::bottomLeft() is the last pixel row, not the edge under it, so in a rect 20 px high at the
// top the gradient runs from y = 0 to y = 19.
void PaintVerticalGradient(QPainter& painter, const QRect& rect, const QColor& top, const QColor& bottom)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(rect, gradient);
}

// The filled and the empty picture differ only in the track colour. Their shapes match exactly, so
// one can replace part of the other without a step.
void PaintSlider(QPainter& painter, const QRect& rect, const SkinPalette& palette, bool filled)
{
    painter.fillRect(rect, palette.panel);
    // QRect::center() is a whole number, rounded down. At a height of 21 it is 10, so the 4 px
    // track spans 8.5 to 12.5, evenly around the true middle of 10.5.
    const QRectF track(rect.left(), rect.center().y() - 1.5, rect.width(), 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(filled ? palette.accent : QColor(214, 218, 224));
    painter.drawRoundedRect(track, 2, 2);
}

// The gradient starts at the bottom: green at the foot, yellow at 60 percent of the height and red
// at the top. The colours do not depend on the palette.
void PaintMeter(QPainter& painter, const QRect& rect)
{
    QLinearGradient gradient(rect.bottomLeft(), rect.topLeft());
    gradient.setColorAt(0, QColor(46, 184, 92));
    gradient.setColorAt(0.6, QColor(240, 200, 40));
    gradient.setColorAt(1, QColor(232, 72, 56));
    painter.fillRect(rect, gradient);
}

// Serves three looks. The play badge has fully rounded ends and a wide margin around its glyph;
// the two marks are small boxes with slight corners, a darker accent and a thin margin.
void PaintBadge(QPainter& painter, const QRect& rect, const SkinPicture& picture, const SkinPalette& palette)
{
    painter.fillRect(rect, QColor(248, 249, 251));
    painter.setPen(Qt::NoPen);
    painter.setBrush(picture.look == SkinLook::PlayBadge ? palette.accent : palette.accent.darker(110));
    const double radius = picture.look == SkinLook::PlayBadge ? rect.height() / 2.0 : 2.5;
    painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    // The margin of 9 px on all sides means that a play badge must be larger than 18 px to have
    // room for its glyph.
    const double inset = picture.look == SkinLook::PlayBadge ? 9 : 2.5;
    PaintGlyph(painter, picture.glyph, QRectF(rect).adjusted(inset, inset, -inset, -inset), kWhite);
}

void PaintThumbnail(QPainter& painter, const QRect& rect)
{
    PaintVerticalGradient(painter, rect, QColor(70, 78, 92), QColor(40, 45, 54));
    const QRectF film(rect.width() * 0.22, rect.height() * 0.2, rect.width() * 0.56, rect.height() * 0.6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(150, 160, 176));
    painter.drawRoundedRect(film, 4, 4);
    painter.setBrush(QColor(56, 63, 75));
    // The film height is split into nine slots and the holes go into slots 1, 3, 5 and 7, a
    // quarter slot lower. For a film 90 px high a hole is 10 px, and the holes start 12.5, 32.5,
    // 52.5 and 72.5 px below the film's top.
    const double hole = film.height() / 9;
    for (int i = 0; i < 4; ++i) {
        const double y = film.top() + hole + i * 2 * hole + hole * 0.25;
        painter.drawRect(QRectF(film.left() + hole * 0.6, y, hole, hole));
        painter.drawRect(QRectF(film.right() - hole * 1.6, y, hole, hole));
    }
    // Takes the colour of the holes, so the sign looks cut out of the film as well.
    PaintGlyph(painter, SkinGlyph::Play,
               film.adjusted(film.width() * 0.3, film.height() * 0.25, -film.width() * 0.3, -film.height() * 0.25),
               QColor(56, 63, 75));
}

// A menu page shows these over any background: the face fills the whole picture.
void PaintNavigationButton(QPainter& painter, const QRect& rect, SkinGlyph glyph, const SkinPalette& palette)
{
    PaintVerticalGradient(painter, rect, palette.accent.lighter(118), palette.accentDark);
    painter.setPen(QPen(palette.accentDark.darker(130), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.setPen(QPen(palette.accent.lighter(150), 1));
    // A light line on the second row, right under the dark frame, gives the button a raised top
    // edge. It counts from 0 and so relies on rect starting at the origin.
    painter.drawLine(QPointF(1, 1.5), QPointF(rect.width() - 1, 1.5));
    const double side = rect.height() * 0.55;
    // QRect::center() is a pixel index, and the half pixel turns it into a coordinate: for 41 px
    // it is 20, and 20.5 is the true middle.
    PaintGlyph(painter, glyph,
               QRectF(rect.center().x() + 0.5 - side / 2, rect.center().y() + 0.5 - side / 2, side, side), kWhite);
}

// Paints the plate with an inner frame and, for a glyph other than None, a small sign in the lower
// right corner. No title text is drawn.
void PaintTitlePlate(QPainter& painter, const QRect& rect, SkinGlyph glyph, const SkinPalette& palette)
{
    PaintVerticalGradient(painter, rect, palette.accent.lighter(140), palette.accentDark);
    // The 3 px pen is centred 4.5 px inside the edge, so the frame covers the band from 3 to 6 px.
    painter.setPen(QPen(palette.accent.lighter(170), 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect).adjusted(4.5, 4.5, -4.5, -4.5), 8, 8);
    if (glyph == SkinGlyph::None)
        return;
    // A 200 x 100 plate gives a sign of 22 px at 165, 65, which keeps it clear of the frame.
    const double side = rect.height() * 0.22;
    PaintGlyph(painter, glyph, QRectF(rect.right() - 12 - side, rect.bottom() - 12 - side, side, side), kWhite);
}

// The common panel box of the main and editor backgrounds. It must be drawn after the window fill,
// which would otherwise cover it.
void PaintPanel(QPainter& painter, const QRect& rect, const SkinPalette& palette)
{
    painter.setPen(QPen(palette.panelBorder, 1));
    painter.setBrush(palette.panel);
    painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
}

// The panels and the caption height come from MainWindowPanelRects, but the screen frame and the
// two divider lines have fixed positions. Moving a panel in the table therefore means adjusting
// those numbers here too.
void PaintMainBackground(QPainter& painter, const QRect& rect, const SkinPalette& palette)
{
    const MainWindowPanels panels = MainWindowPanelRects();
    painter.fillRect(rect, palette.window);
    // The last two rows of the caption height belong to the accent stripe: a caption of 30 would
    // have grey in rows 0 to 27 and the stripe in rows 28 and 29.
    painter.fillRect(QRect(0, 0, rect.width(), panels.captionHeight - 2), kMainCaption);
    QLinearGradient stripe(0, 0, rect.width(), 0);
    stripe.setColorAt(0, palette.accent);
    stripe.setColorAt(1, palette.accent.lighter(135));
    painter.fillRect(QRect(0, panels.captionHeight - 2, rect.width(), 2), stripe);
    PaintPanel(painter, panels.sources, palette);
    PaintPanel(painter, panels.preview, palette);
    PaintPanel(painter, panels.output, palette);

    // The video screen behind the preview window, and the line over the trimming controls.
    painter.setPen(QPen(QColor(60, 64, 72), 1));
    painter.setBrush(QColor(22, 24, 28));
    // The half coordinates put the 1 px outline on whole pixels. It covers columns 495 and 776 and
    // rows 36 and 247, which leaves an inside of 280 x 210, a 4:3 area.
    painter.drawRect(QRectF(495.5, 36.5, 281, 211));
    painter.setPen(QPen(palette.panelBorder, 1));
    painter.drawLine(QPointF(496, 326.5), QPointF(776, 326.5));
    painter.drawLine(QPointF(20, 50.5), QPointF(480, 50.5));
    painter.setPen(QPen(palette.panelBorder.darker(110), 1));
    painter.setBrush(Qt::NoBrush);
    // The window frame comes last so that neither the caption nor the stripe covers it.
    painter.drawRect(QRectF(0.5, 0.5, rect.width() - 1, rect.height() - 1));
}

// Apart from the full-width lines and the outer frame, the positions are fixed pixels, so they fit
// only a picture of the intended size.
void PaintEditorBackground(QPainter& painter, const QRect& rect, const SkinPalette& palette)
{
    painter.fillRect(rect, palette.dialog);
    // The caption takes rows 0 to 22 and its dividing line row 23.
    painter.fillRect(QRect(0, 0, rect.width(), 23), kEditorCaption);
    painter.fillRect(QRect(0, 23, rect.width(), 1), palette.dialogEdge);
    // The page canvas, the lists on the right and the tool row under the page.
    painter.setPen(QPen(QColor(196, 200, 206), 1));
    painter.setBrush(QColor(226, 229, 233));
    // The outline's last row is 577, so the tool row panel that starts at 578 touches it without
    // overlapping.
    painter.drawRect(QRectF(17.5, 92.5, 725, 485));
    PaintPanel(painter, QRect(755, 54, 275, 476), palette);
    PaintPanel(painter, QRect(12, 578, 744, 27), palette);
    painter.setPen(QPen(palette.dialogEdge, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(QPointF(10, 608.5), QPointF(rect.width() - 10, 608.5));
    painter.drawRect(QRectF(0.5, 0.5, rect.width() - 1, rect.height() - 1));
}

void PaintTab(QPainter& painter, const QRect& rect, const SkinPalette& palette, bool selected)
{
    painter.fillRect(rect, palette.dialog);
    // Both shapes reach 4 px below the picture, so the bottom outline and nearly all of the lower
    // rounding are cut off and the tab looks open at its foot. An unselected tab starts 10 px
    // lower and is 2 px narrower on either side, which sets it back.
    const QRectF tab = selected ? QRectF(rect).adjusted(0.5, 0.5, -1.5, 4) : QRectF(rect).adjusted(2.5, 10.5, -3.5, 4);
    painter.setPen(QPen(selected ? palette.dialogEdge : QColor(200, 205, 212), 1));
    painter.setBrush(selected ? kWhite : QColor(226, 230, 236));
    painter.drawRoundedRect(tab, 5, 5);
    // The accent bar stays 4 px away from both sides so that it does not stick out at the round
    // corners.
    if (selected)
        painter.fillRect(QRectF(tab.left() + 4, tab.top(), tab.width() - 8, 3), palette.accent);
    // Drawn after the tab, so the line runs across the foot of selected and unselected tabs and of
    // the strip between them.
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), palette.dialogEdge);
}

// Draws one of the three pieces of a caption bar. All have the top and bottom lines; only the end
// pieces add an upright line, so a repeated middle piece shows no joints.
void PaintSubCaption(QPainter& painter, const QRect& rect, const SkinPalette& palette, SkinLook look)
{
    painter.fillRect(rect, kEditorCaption);
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), palette.dialogEdge);
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), palette.dialogEdge);
    if (look == SkinLook::SubCaptionLeft)
        painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), palette.dialogEdge);
    // The right piece has its line at column 2, counted from the left of the picture, whatever the
    // width.
    if (look == SkinLook::SubCaptionRight)
        painter.fillRect(QRect(2, rect.top(), 1, rect.height()), palette.dialogEdge);
}

// Covers the looks that have no button states. The rect starts at 0, 0, which several of the
// painters called here rely on. A look without a case leaves the plain dialog colour that
// PaintSkinPicture filled in.
void PaintSingle(QPainter& painter, const SkinPicture& picture, const SkinPalette& palette)
{
    const QRect rect(QPoint(0, 0), picture.size);
    switch (picture.look) {
    case SkinLook::Fill:
        FillBackdrop(painter, rect, picture.backdrop, palette);
        break;
    case SkinLook::RowFrame:
        painter.fillRect(rect, palette.panelBorder);
        break;
    case SkinLook::RowFill:
        PaintVerticalGradient(painter, rect, kWhite, QColor(245, 247, 250));
        break;
    case SkinLook::SelectionFill:
        PaintVerticalGradient(painter, rect, palette.accentLight.lighter(103), palette.accentLight);
        break;
    case SkinLook::Field:
        painter.fillRect(rect, QColor(252, 252, 252));
        break;
    case SkinLook::ComboButton:
        PaintCombo(painter, rect, true);
        break;
    case SkinLook::ComboButtonDisabled:
        PaintCombo(painter, rect, false);
        break;
    // Drawn exactly like ComboButton; only the size given in the table can make the two differ.
    case SkinLook::ComboArrow:
        PaintCombo(painter, rect, true);
        break;
    case SkinLook::ProgressFrame:
        // The rounded frame leaves its corners free, so the backdrop has to be there first.
        FillBackdrop(painter, rect, picture.backdrop, palette);
        RoundedBox(painter, rect, 3, QColor(248, 249, 250), kFaceBorder);
        break;
    case SkinLook::ProgressBar:
        PaintVerticalGradient(painter, rect, palette.accent.lighter(125), palette.accent);
        break;
    case SkinLook::ProgressTrack:
        PaintVerticalGradient(painter, rect, QColor(232, 235, 239), QColor(244, 246, 248));
        break;
    case SkinLook::SliderTrack:
        PaintSlider(painter, rect, palette, false);
        break;
    case SkinLook::SliderFilled:
        PaintSlider(painter, rect, palette, true);
        break;
    case SkinLook::MeterBars:
        PaintMeter(painter, rect);
        break;
    case SkinLook::ScrollTrack:
        // These two colours must stay equal to those in PaintScrollThumb, or the thumb's cell
        // would show as a box on the track.
        painter.fillRect(rect, QColor(244, 245, 247));
        painter.fillRect(QRect(0, 0, 1, rect.height()), QColor(222, 225, 230));
        break;
    case SkinLook::PlayBadge:
    case SkinLook::CropMark:
    case SkinLook::SubtitleMark:
        PaintBadge(painter, rect, picture, palette);
        break;
    case SkinLook::Thumbnail:
        PaintThumbnail(painter, rect);
        break;
    case SkinLook::NavigationButton:
        PaintNavigationButton(painter, rect, picture.glyph, palette);
        break;
    case SkinLook::TitlePlate:
        PaintTitlePlate(painter, rect, picture.glyph, palette);
        break;
    case SkinLook::MainBackground:
        PaintMainBackground(painter, rect, palette);
        break;
    case SkinLook::EditorBackground:
        PaintEditorBackground(painter, rect, palette);
        break;
    case SkinLook::SubCaptionLeft:
    case SkinLook::SubCaption:
    case SkinLook::SubCaptionRight:
        PaintSubCaption(painter, rect, palette, picture.look);
        break;
    case SkinLook::SubEdge:
        painter.fillRect(rect, palette.dialogEdge);
        break;
    case SkinLook::SubBody:
        painter.fillRect(rect, palette.dialog);
        break;
    case SkinLook::TabStrip:
        painter.fillRect(rect, palette.dialog);
        break;
    case SkinLook::TabNormal:
        PaintTab(painter, rect, palette, false);
        break;
    case SkinLook::TabSelected:
        PaintTab(painter, rect, palette, true);
        break;
    default:
        break;
    }
}

} // namespace

// Entry point for the pictures of the table. The picture is opaque, and its size is that of the
// whole strip, not of one cell. Exactly four columns count as a strip of states; any other number
// is painted as a single picture.
QImage PaintSkinPicture(const SkinPicture& picture, const SkinPalette& palette)
{
    QImage image(picture.pictureSize(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels. This fill gives a defined colour to whatever the look
    // leaves uncovered.
    image.fill(palette.dialog);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (picture.columns == 4)
        PaintStrip(painter, picture, palette);
    else
        PaintSingle(painter, picture, palette);
    return image;
}

namespace {

// A disc seen from above: a silver face with a sheen, the edge of its data area, its hub and
// the hole, which shows holeColor.
void PaintDisc(QPainter& painter, const QPointF& centre, double radius, const QColor& holeColor)
{
    // The sweep starts at 35 degrees and goes once around the centre. The first and last stops
    // have the same colour, otherwise a hard seam would show where the circle closes.
    QConicalGradient sheen(centre, 35);
    sheen.setColorAt(0.0, QColor(238, 242, 249));
    sheen.setColorAt(0.14, QColor(188, 204, 226));
    sheen.setColorAt(0.30, QColor(248, 250, 253));
    sheen.setColorAt(0.50, QColor(196, 210, 230));
    sheen.setColorAt(0.66, QColor(244, 247, 252));
    sheen.setColorAt(0.84, QColor(184, 200, 224));
    sheen.setColorAt(1.0, QColor(238, 242, 249));
    // Line widths grow with the disc but never drop below one pixel: a radius of 62 gives 1.55
    // here, one of 42 gives 1.05.
    painter.setPen(QPen(QColor(255, 255, 255, 190), std::max(1.0, radius / 40)));
    painter.setBrush(sheen);
    painter.drawEllipse(centre, radius, radius);
    // Without a brush the next two circles are outlines only and leave the sheen visible.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(120, 140, 170, 90), std::max(1.0, radius / 60)));
    painter.drawEllipse(centre, radius * 0.93, radius * 0.93);
    painter.drawEllipse(centre, radius * 0.40, radius * 0.40);
    painter.setPen(QPen(QColor(150, 166, 190), std::max(1.0, radius / 50)));
    painter.setBrush(QColor(226, 233, 243));
    painter.drawEllipse(centre, radius * 0.30, radius * 0.30);
    painter.setPen(Qt::NoPen);
    // The hole is painted, not cut out, so the caller should pass a colour close to what lies
    // behind the disc.
    painter.setBrush(holeColor);
    painter.drawEllipse(centre, radius * 0.12, radius * 0.12);
}

// The point is the left end of the text's baseline, not its top corner, so letters rise above
// at.y(). The font and pen stay set on the painter.
void DrawLine(QPainter& painter, const QPointF& at, const QString& text, int pixelSize, int weight, const QColor& color)
{
    // If this family is not installed, Qt picks a substitute and the text width may change.
    QFont font(QStringLiteral("Liberation Sans"));
    // A size in pixels keeps the text independent of the image's resolution setting.
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(at, text);
}

} // namespace

// Layers the splash from back to front: gradient, rings, disc, texts, band. The order matters
// because the rings and the band are translucent. The disc, texts and band have fixed positions,
// so a new size in kSplashPicture needs new numbers here.
QImage PaintSplashPicture(const SkinPalette& palette)
{
    const QSize size = kSplashPicture.size;
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Runs from the top left to the bottom right corner and covers the whole image, so no separate
    // fill is needed.
    QLinearGradient background(0, 0, size.width(), size.height());
    background.setColorAt(0, palette.accentDark.darker(125));
    background.setColorAt(0.55, palette.accentDark);
    background.setColorAt(1, palette.accent);
    painter.fillRect(image.rect(), background);

    // Rings spreading from the disc, faint enough to leave the texts clear.
    const QPointF discCentre(322, 104);
    painter.setBrush(Qt::NoBrush);
    for (int ring = 1; ring <= 5; ++ring) {
        // The rings fade outwards: the first has a radius of 79 and an alpha of 29, the fifth a
        // radius of 147 and an alpha of 9. More than six rings would take the alpha below zero.
        painter.setPen(QPen(QColor(255, 255, 255, 34 - ring * 5), 1.2));
        painter.drawEllipse(discCentre, 62.0 + ring * 17, 62.0 + ring * 17);
    }
    PaintDisc(painter, discCentre, 62, palette.accentDark);

    DrawLine(painter, QPointF(20, 92), QStringLiteral("Your videos and pictures"), 19, QFont::DemiBold,
             QColor(255, 255, 255, 235));
    DrawLine(painter, QPointF(20, 118), QStringLiteral("on DVD, disc and ISO"), 19, QFont::DemiBold,
             QColor(255, 255, 255, 235));
    painter.fillRect(QRect(20, 132, 48, 3), palette.accentLight);

    // The band that carries the loading and copyright lines.
    painter.fillRect(QRect(0, 178, size.width(), size.height() - 178), QColor(0, 0, 0, 70));
    // A faint light line on the band's first row, drawn after the band so that the band does not
    // darken it.
    painter.fillRect(QRect(0, 178, size.width(), 1), QColor(255, 255, 255, 50));
    return image;
}

// The only picture here with an alpha channel: the area outside the rounded tile stays
// transparent. That survives saving only in a file format that stores alpha.
QImage PaintProgramIcon(const SkinPalette& palette)
{
    const QSize size = kIconPicture.size;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Needed before painting, as a new image has undefined pixels and the tile leaves the margin
    // and corners untouched.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF tile(6, 6, size.width() - 12, size.height() - 12);
    QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
    fill.setColorAt(0, palette.accent.lighter(118));
    fill.setColorAt(1, palette.accentDark);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(tile, 26, 26);
    // The disc's radius is fixed while the tile follows the icon size. With the 6 px margins, the
    // icon must be at least 96 px in both directions for the disc to fit.
    PaintDisc(painter, tile.center(), 42, palette.accentDark);
    return image;
}

// Paints a vertical gradient, dark at the top, with text turned to read upwards. The gradient
// covers the whole image, so no fill comes before it.
QImage PaintMenuStrip(const SkinPalette& palette)
{
    const QSize size = kMenuStripPicture.size;
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient fill(0, 0, 0, size.height());
    fill.setColorAt(0, palette.accentDark);
    fill.setColorAt(1, palette.accent.lighter(118));
    painter.fillRect(image.rect(), fill);
    // The product's name runs up the strip.
    painter.setPen(palette.glyph);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    font.setBold(true);
    painter.setFont(font);
    // Low enough to show in the shortest Main pop-up.
    painter.translate(size.width() - 4, 150);
    // The origin is moved first and then turned around itself, so the text starts at y = 150 and
    // runs upwards, its baseline 4 px from the right edge. In the reverse order the move would
    // follow the turned axes and end up elsewhere.
    painter.rotate(-90);
    painter.drawText(QPoint(0, 0), QStringLiteral("Qv Discoria"));
    return image;
}
