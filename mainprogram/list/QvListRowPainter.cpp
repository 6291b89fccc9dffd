/*
 * Draws a list row from fixed pixel offsets, on a painter whose origin is already the row's
 * corner. paintRow lays down fills and frames, hands over to paintBrief or paintDetail, then adds
 * the row number and, during a conversion, the progress bar; later steps paint over earlier ones,
 * so their order counts. The two views share the helpers for the name, state text and play mark,
 * but only the detail view draws thumbnails, which come from a cache and may arrive later. SetSkin
 * and SetTexts supply the brushes, marks and words used.
 */
#include "mainprogram/list/QvListRowPainter.h"

#include "controls/SkinGlobals.h"
#include "controls/SkinPicturePlaces.h"
#include "controls/SkinResourceLibrary.h"
#include "controls/helpers/ColorRef.h"
#include "controls/helpers/QFontFromLogFont.h"
#include "mainprogram/list/QvListRows.h"
#include "mainprogram/titles/SourceItem.h"
#include "platform/WideText.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kNumberBoxWidth = 88; // the band from 88 to 90 parts it from the text area
constexpr int kTextLeft = 90;
// The largest places a row draws its pictures in: a selected row's.
constexpr QSize kTitleThumbnailSize(90, 68);
constexpr QSize kImageThumbnailSize(40, 42);
// What a row shows when its file gives no picture.
constexpr char kStandInThumbnail[] = "skin/default_small.bmp";
const QColor kButtonShadow(160, 160, 160);

QFont ListFont(const char16_t* face, int height)
{
    LogFont logFont;
    logFont.lfHeight = height; // a cell height, as the fonts were made
    // Neither the terminating zero is copied nor the length checked, so the name must be shorter
    // than lfFaceName and the rest of that field already zero.
    std::char_traits<char16_t>::copy(logFont.lfFaceName, face, std::char_traits<char16_t>::length(face));
    return QFontFromLogFont(logFont);
}

// A paused preview counts as well, so the row keeps its preview colour during a pause. An item
// without media gives false.
bool InPreview(const SourceItem& item)
{
    return item.media && (item.media->inPreview || item.media->previewPaused);
}

// The values are in COLORREF order, blue in the high byte: 0xA00000 is a blue of 160, and 0x008BEB
// an orange with red 235 and green 139. Focus changes the colour only for a selected row in
// preview.
QColor TextColor(const SourceItem& item, const QvListRowState& state)
{
    const bool preview = InPreview(item);
    if (!state.selected)
        return QColorFromColorRef(preview ? 0xA00000 : 0x505050);
    if (preview)
        return QColorFromColorRef(state.focused ? 0xDC0000 : 0xB40000);
    return QColorFromColorRef(0x008BEB);
}

// Text with its top left at (x, y), as the rows place it.
void TextAt(QPainter& painter, const QFont& font, int x, int y, const QString& text)
{
    painter.setFont(font);
    // drawText takes the baseline, so the ascent is added to turn a top edge into one.
    painter.drawText(x, y + QFontMetrics(font).ascent(), text);
}

QString Clock(int seconds)
{
    // 3725 seconds give 01:02:05; the hours are not wrapped at 24.
    return QString::asprintf("%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

} // namespace

QvListRowPainter::QvListRowPainter()
    : m_nameFont(ListFont(u"Arial", 15))
    , m_numberFont(ListFont(u"Batang", 12))
    , m_lineFont(ListFont(u"Arial", 14))
    , m_thumbnails(PictureBound::OfPersonsPicture(), SkinFileBound(kStandInThumbnail))
{
}

void QvListRowPainter::SetSkin(const SkinResourceLibrary* library)
{
    for (int index = 0; index < 5; ++index) {
        const QImage bitmap = library ? library->bitmap(201 + index) : QImage();
        // A default QBrush has no pattern, so filling with it paints nothing.
        m_brushes[index] = bitmap.isNull() ? QBrush() : QBrush(bitmap);
    }
    m_playImage.LoadFromBitmapResource(library, 207);
    m_cropMark.LoadFromBitmapResource(library, 206);
    m_subtitleMark.LoadFromBitmapResource(library, 208);
}

void QvListRowPainter::paintBackground(QPainter& painter, int width, int height, int rowsBottom) const
{
    painter.fillRect(0, 0, width, height, m_brushes[0]);
    // With height 400 and rowsBottom 141 the fill runs from 138 for 262 pixels, down to the edge.
    // The list box paints its rows after this, and they cover the overlap from their left edge on.
    painter.fillRect(0, rowsBottom - 3, width, height - rowsBottom + 3, m_brushes[1]);
}

void QvListRowPainter::paintRow(QPainter& painter, const SourceItem& item, const QvListRowState& state, int rowWidth,
                                int rowHeight)
{
    painter.fillRect(0, 0, rowWidth, rowHeight, m_brushes[0]);
    // Leaves 1 pixel of the frame brush at the left and top, and 3 at the right and bottom.
    painter.fillRect(1, 1, rowWidth - 4, rowHeight - 4, m_brushes[state.briefView ? 2 : 1]);
    const QColor textColor = TextColor(item, state);
    if (state.briefView) {
        paintFrames(painter, state, rowWidth, rowHeight, 0, textColor);
        // paintFrames may have left the grey pen set.
        painter.setPen(textColor);
        paintBrief(painter, item, state, rowWidth);
    } else {
        painter.fillRect(kNumberBoxWidth, 0, kTextLeft - kNumberBoxWidth, rowHeight, m_brushes[0]);
        paintFrames(painter, state, rowWidth, rowHeight, kTextLeft, textColor);
        paintDetail(painter, item, state, rowWidth, textColor);
    }
    // The views change the pen, last of all in paintPlayMark, so it is set again for the number.
    painter.setPen(textColor);
    TextAt(painter, m_numberFont, rowWidth - 22, 5, QString::asprintf("%02d", state.index + 1));
    if (item.converting)
        paintProgress(painter, item, state, rowWidth);
}

void QvListRowPainter::paintFrames(QPainter& painter, const QvListRowState& state, int width, int height, int textLeft,
                                   const QColor& textColor) const
{
    if (!state.selected)
        return;
    // Without a brush drawRect gives an outline only and keeps the fill beneath.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(textColor);
    painter.drawRect(textLeft, 0, width - textLeft - 4, height - 4);
    // A selected row without the focus gets a second, grey outline one pixel inside the first. In
    // the detail view, where textLeft is above 0, the number box is outlined too.
    if (!state.focused) {
        painter.setPen(kButtonShadow);
        if (textLeft > 0)
            painter.drawRect(0, 0, kNumberBoxWidth - 1, height - 4);
        painter.drawRect(textLeft + 1, 1, width - textLeft - 6, height - 6);
    }
}

void QvListRowPainter::paintDetail(QPainter& painter, const SourceItem& item, const QvListRowState& state, int width,
                                   const QColor& textColor)
{
    const MediaRecord* media = item.media.get();
    painter.setPen(textColor);
    const bool still = media && media->isStillImage;
    if (still) {
        TextAt(painter, m_nameFont, 112, 3, nameLine(item, width - 147));
        TextAt(painter, m_nameFont, 272, 3, m_texts.duration + " (" + Clock(item.stillDurationSeconds) + ")");
    } else {
        // The name starts at 112 and may be width - 147 wide, so it ends by width - 35, ahead of
        // the row number at width - 22.
        TextAt(painter, m_nameFont, 112, 3, nameLine(item, width - 147));
    }
    if (media && !still) {
        if (media->hasVideo) {
            QString line = m_texts.video + QString::asprintf(": %d*%d", media->width, media->height);
            // A rate of 1 or less is left out together with its comma.
            if (media->videoKbps > 1)
                line += QString::asprintf(",%5.2lfKbps", media->videoKbps);
            if (media->frameRate > 1)
                line += QString::asprintf(",%5.2lffps", media->frameRate);
            TextAt(painter, m_lineFont, 112, 20, line);
        }
        if (media->hasAudio) {
            QString line = m_texts.audio + ": ";
            if (media->audioKbps > 1)
                line += QString::asprintf("%5.2lfKbps", media->audioKbps);
            if (media->audioKHz > 1)
                line += QString::asprintf(media->audioKbps > 1 ? ",%5.2lfKHz" : "%5.2lfKHz", media->audioKHz);
            if (media->audioChannels > 0) {
                // A comma is needed only after an earlier value: 128 Kbps, 44.1 KHz and 2 channels
                // read 128.00Kbps,44.10KHz,2Ch, while channels alone read 2Ch.
                const bool after = media->audioKbps > 1 || media->audioKHz > 1;
                line += QString::asprintf(after ? ",%dCh" : "%dCh", media->audioChannels);
            }
            TextAt(painter, m_lineFont, 112, 34, line);
        }
        // During a conversion the progress bar takes this line's place.
        if (!item.converting) {
            paintRangeAndState(painter, item, 112, 232, 49);
        }
    }

    // The pictures are decoded for the selected row's places and scaled down for the smaller ones.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const std::vector<std::string> thumbnails = ThumbnailPaths(item);
    // ThumbnailPaths returns at least one entry, even without media, so front() is valid.
    drawThumbnail(painter, thumbnails.front(), kTitleThumbnailSize,
                  state.selected ? QRect(0, 0, 90, 68) : QRect(10, 9, 70, 50));
    if (still) {
        for (std::size_t index = 1; index < thumbnails.size(); ++index) {
            // Index 1 starts at 112 and index 5 at 288, so the last picture ends at 328, just
            // before the state text at 332.
            const int x = 112 + 44 * static_cast<int>(index - 1);
            // While converting, the picture ends at y 48 to stay above the progress bar at 51.
            // Otherwise both sizes end at 64, and selection makes the picture grow upwards.
            const QRect place = item.converting ? QRect(x, 22, 40, 26)
                : state.selected                ? QRect(x, 22, 40, 42)
                                                : QRect(x, 34, 40, 30);
            drawThumbnail(painter, thumbnails[index], kImageThumbnailSize, place);
        }
        if (!item.converting) {
            painter.setPen(textColor);
            paintStateText(painter, item, 332, 49);
        }
    }
    if (state.selected && m_playImage.width() > 0)
        painter.drawImage(QRect(width - 64, 28, 52, 35), m_playImage.image());
    // In a selected row the mark ends at width - 65, left of the play picture that starts at width
    // - 64.
    const int markX = state.selected ? width - 78 : width - 23;
    if (item.cropOn && m_cropMark.width() > 0)
        painter.drawImage(QRect(markX, 50, 13, 13), m_cropMark.image());
    if (item.subtitleOn && m_subtitleMark.width() > 0)
        painter.drawImage(QRect(markX, 50, 13, 13), m_subtitleMark.image());
    // The mouse areas come from QvListRows, so moving this mark, or the one in the brief view,
    // calls for the same change there.
    if (media && !still)
        paintPlayMark(painter, item, 96, 51, state.playMarkPressed);
}

void QvListRowPainter::paintBrief(QPainter& painter, const SourceItem& item, const QvListRowState& state, int width)
{
    const MediaRecord* media = item.media.get();
    const bool still = media && media->isStillImage;
    TextAt(painter, m_nameFont, 18, 3, nameLine(item, width - 53));
    if (still)
        TextAt(painter, m_nameFont, 179, 3, m_texts.duration + " (" + Clock(item.stillDurationSeconds) + ")");
    // The progress bar uses this line while the item is converting.
    if (!item.converting) {
        if (still) {
            paintStateText(painter, item, 19, 17);
        } else if (media) {
            paintRangeAndState(painter, item, 19, 129, 17);
        }
    }
    if (item.subtitleOn && m_subtitleMark.width() > 0)
        painter.drawImage(QRect(width - 23, 17, 13, 13), m_subtitleMark.image());
    if (media && !still)
        paintPlayMark(painter, item, 6, 5, state.playMarkPressed);
}

void QvListRowPainter::paintStateText(QPainter& painter, const SourceItem& item, int x, int y) const
{
    // The order of the tests matters: a converted item shows the complete text whatever
    // conversionEnd holds, and ready remains when no case applies.
    const QString* text = &m_texts.ready;
    if (item.converted)
        text = &m_texts.complete;
    else if (item.conversionEnd == ConversionEnd::Failed)
        text = &m_texts.failed;
    else if (item.conversionEnd == ConversionEnd::Stopped)
        text = &m_texts.stopped;
    TextAt(painter, m_lineFont, x, y, *text);
}

void QvListRowPainter::paintRangeAndState(QPainter& painter, const SourceItem& item, int x, int stateX, int y) const
{
    // item.media must not be null; both callers check it. With x 112 and a range 120 pixels wide,
    // the state moves from 232 to 112 + 120 + 8 = 240.
    const QString range = "[ " + Clock(item.media->startSeconds) + "  " + Clock(item.media->endSeconds) + " ]";
    TextAt(painter, m_lineFont, x, y, range);
    // Our fonts run wider than the ones the places were chosen for: keep the state clear of the range.
    paintStateText(painter, item, std::max(stateX, x + QFontMetrics(m_lineFont).horizontalAdvance(range) + 8), y);
}

QString QvListRowPainter::nameLine(const SourceItem& item, int maxWidth) const
{
    // A slideshow shows its group text and number of images instead of a file name, and maxWidth
    // is not used.
    if (item.media && item.media->isStillImage)
        return m_texts.stillimagesgroup + QString::asprintf(" (%d)", static_cast<int>(item.images.size()));
    const QFontMetrics metrics(m_nameFont);
    // The callback measures each candidate in the name font, so the limit is in pixels and not in
    // characters.
    const std::string shown = ShortenFileName(RowFileName(item), [&](const std::string& text) {
        return metrics.horizontalAdvance(QString::fromStdString(text)) <= maxWidth;
    });
    return QString::fromStdString(shown);
}

void QvListRowPainter::paintPlayMark(QPainter& painter, const SourceItem& item, int x, int y, bool pressed) const
{
    const int size = QvListRows::kMarkSize;
    // Pressing moves only the symbol, by one pixel right and down; the box stays and turns darker.
    const int shift = pressed ? 1 : 0;
    painter.fillRect(x + 1, y + 1, size - 2, size - 2, QColorFromColorRef(pressed ? 0x444444 : 0x888888));
    painter.setPen(QColorFromColorRef(0x666666));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(x + 1, y + 1, size - 3, size - 3);
    // Bars are drawn for a preview whether it runs or is paused, so this colour tells the two
    // apart.
    const bool playing = item.media && item.media->inPreview && !item.media->previewPaused;
    painter.setPen(playing ? QColorFromColorRef(0xDC0000) : QColor(Qt::white));
    x += shift;
    y += shift;
    if (item.media && item.media->inPreview) {
        // Each bar is three columns wide, the middle one reaching a pixel further at both ends.
        for (int bar : {3, 7}) {
            painter.drawLine(x + bar, y + 3, x + bar, y + 10);
            painter.drawLine(x + bar + 1, y + 2, x + bar + 1, y + 11);
            painter.drawLine(x + bar + 2, y + 3, x + bar + 2, y + 10);
        }
        return;
    }
    // The triangle loses a pixel at each end per column, from y + 2 to y + 11 in the first down to
    // y + 6 to y + 7 in the fifth.
    for (int column = 0; column < 5; ++column)
        painter.drawLine(x + 4 + column, y + 2 + column, x + 4 + column, y + 11 - column);
}

void QvListRowPainter::paintProgress(QPainter& painter, const SourceItem& item, const QvListRowState& state,
                                     int width) const
{
    int barWidth = 0;
    if (state.briefView) {
        barWidth = width - (item.subtitleOn ? 47 : 27);
    } else {
        // The amounts taken off make room for the subtitle mark. An unselected row with the mark
        // ends its bar at 114 + width - 140 = width - 26, and the mark starts at width - 23.
        barWidth = width - (item.subtitleOn ? (state.selected ? 145 : 140) : 120);
        if (state.selected)
            barWidth -= item.subtitleOn ? 50 : 55;
    }
    const QPoint origin = state.briefView ? QPoint(20, 19) : QPoint(114, 51);
    // At least 2 wide, so the inside of the frame cannot become negative in a narrow row.
    const QRect frame(origin, QSize(std::max(barWidth, 2), 13));
    painter.setPen(QColorFromColorRef(0xEBEBEB));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    const double percent = std::clamp(item.percent, 0.0, 100.0);
    // A frame 202 wide at 25 percent fills 200 * 25 / 100 = 50 pixels. Only the fill uses the
    // clamped value; the text prints item.percent as it is.
    const int filled = static_cast<int>((frame.width() - 2) * percent / 100.0);
    painter.fillRect(frame.left() + 1, frame.top() + 1, filled, frame.height() - 2, QColorFromColorRef(0x858585));
    painter.setPen(QColorFromColorRef(0x505050));
    TextAt(painter, m_lineFont, frame.left() + frame.width() / 2 - 10, frame.top() - 1,
           QString::asprintf("%3.2lf", item.percent) + "%");
}

std::vector<std::string> QvListRowPainter::ThumbnailPaths(const SourceItem& item)
{
    // The title's entry is always present, so the others keep their places from index 1. The list
    // box uses the same paths to refresh or drop cached pictures, so they must match what
    // paintDetail draws.
    std::vector<std::string> paths{item.media ? Utf8FromWide(ReadWideField(item.media->thumbnailPath)) : std::string()};
    if (item.media && item.media->isStillImage) {
        // Eight images give indexes 1 to 5, hence six paths with the title's; one image or none
        // adds nothing.
        const std::size_t shown = std::min<std::size_t>(item.images.size(), 6);
        for (std::size_t index = 1; index < shown; ++index)
            paths.push_back(item.images[index].thumbnailPath);
    }
    return paths;
}

void QvListRowPainter::drawThumbnail(QPainter& painter, const std::string& path, QSize decoded, const QRect& place)
{
    // A null picture leaves the place as it is; pictureReady later repaints the list and brings
    // the row back here.
    if (const QImage* picture = m_thumbnails.picture(path, decoded, g_programFolder + kStandInThumbnail))
        painter.drawImage(place, *picture);
}
