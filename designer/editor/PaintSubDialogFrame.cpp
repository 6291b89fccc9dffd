/*
 * Draws a sub dialog's frame from five skin pictures: a title bar of two end pieces with a
 * stretched centre, and below it a stretched body with one-pixel edges. The SubDialogFrame
 * constructor loads the pictures, and PaintSubDialogFrame only draws them, leaving out one that
 * did not load.
 */
#include "designer/editor/PaintSubDialogFrame.h"

#include "controls/SkinPicturePlaces.h"

#include <QPainter>
#include <QSize>

#include <utility>

namespace {

constexpr int kBodyTop = 23;

// Stretches the source part of the picture over the target; nothing when it did not load.
void Stretch(QPainter& painter, const CBitmapFile& picture, const QRect& target, const QRect& source)
{
    if (!picture.image().isNull())
        painter.drawImage(target, picture.image(), source);
}

} // namespace

SubDialogFrame::SubDialogFrame(const std::string& hostFolder)
{
    const std::pair<CBitmapFile*, const char*> pictures[] = {{&left, "skin/sub_dlg/title_left.bmp"},
                                                             {&center, "skin/sub_dlg/title_center.bmp"},
                                                             {&right, "skin/sub_dlg/title_right.bmp"},
                                                             {&edge, "skin/sub_dlg/bk_edge.bmp"},
                                                             {&body, "skin/sub_dlg/bk_center.bmp"}};
    for (const auto& [picture, file] : pictures)
        picture->LoadBitmapFile(hostFolder + file, SkinFileBound(file));
}

void PaintSubDialogFrame(QPainter& painter, const QSize& size, const SubDialogFrame& frame)
{
    // The names bind to the members in declaration order. All are pictures of one type, so
    // reordering SubDialogFrame's fields would swap them without a compile error.
    const auto& [left, center, right, edge, body] = frame;
    const int w = size.width();
    const int h = size.height();
    // The left picture's height sets the height of the whole title bar; the other two are
    // stretched to it.
    const int bh = left.image().height();
    Stretch(painter, left, {0, 0, 2, bh}, {0, 0, 2, left.image().height()});
    Stretch(painter, center, {2, 0, w - 2, bh}, {0, 0, 1, center.image().height()});
    // Painted after the centre, which runs to the right border: at a width of 100 the centre
    // covers columns 2 to 99 and this piece covers 97 to 99 again.
    Stretch(painter, right, {w - 3, 0, 3, bh}, {0, 0, 3, right.image().height()});
    const QRect edgeSource(QPoint(0, 0), edge.image().size());
    Stretch(painter, edge, {0, kBodyTop, 1, h - kBodyTop + 1}, edgeSource);
    Stretch(painter, edge, {w - 1, kBodyTop, 1, h - kBodyTop + 1}, edgeSource);
    Stretch(painter, body, {1, kBodyTop, w - 2, h - kBodyTop}, QRect(QPoint(0, 0), body.image().size()));
    // The body reaches the last row, so the bottom edge has to be painted after it to stay
    // visible.
    Stretch(painter, edge, {1, h - 1, w - 2, 1}, edgeSource);
}
