#pragma once

#include <QRect>
#include <QSize>

// A caption painted on one line left of its field: it ends kFieldCaptionGap pixels before
// the field. When that would take it left of its room, the field gives way to the right and
// keeps its right edge, so the caption reads whole whatever its language and font.
inline constexpr int kFieldCaptionGap = 4;

struct FieldCaption {
    QRect caption;
    QRect field;
};
FieldCaption PlaceFieldCaption(const QRect& field, const QSize& caption, int top, int roomLeft);

// A list's title, centred over it with its bottom kListTitleGap pixels above the list.
inline constexpr int kListTitleGap = 4;
QRect PlaceListTitle(const QRect& list, const QSize& title);
