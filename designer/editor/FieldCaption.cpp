/*
 * Works out where a caption beside its field and a title over its list go, without painting them.
 */
#include "designer/editor/FieldCaption.h"

FieldCaption PlaceFieldCaption(const QRect& field, const QSize& caption, int top, int roomLeft)
{
    FieldCaption placed{{}, field};
    const int left = field.left() - kFieldCaptionGap - caption.width();
    // With the field's left at 50, a caption 60 wide and roomLeft 10, left is -14; the field's
    // left moves to 74 and the caption starts at 10.
    if (left < roomLeft)
        placed.field.setLeft(field.left() + roomLeft - left);
    placed.caption = QRect(QPoint(placed.field.left() - kFieldCaptionGap - caption.width(), top), caption);
    return placed;
}

QRect PlaceListTitle(const QRect& list, const QSize& title)
{
    const QPoint centre = list.center();
    return {QPoint(centre.x() - title.width() / 2, list.top() - kListTitleGap - title.height()), title};
}
