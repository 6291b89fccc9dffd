/*
 * Turns the cues shown at a time into one transparent picture and blends it into YUV 4:2:0 frames.
 * open() fixes the font and frame size; imageOver() then picks the cues by index and has render()
 * draw them only when that set differs from the last one drawn. process() takes that picture and
 * mixes it into the luma plane pixel by pixel and into the chroma planes by blocks of two by two.
 * The picture is kept between calls, so calls on one overlay must not overlap.
 */
#include "media/SubtitleOverlay.h"

#include "controls/helpers/QFontFromLogFont.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Sizes are points on a 96 dpi screen for a 480-line picture; other heights scale them so
// the text keeps its share of the picture.
constexpr double kPixelsPerPoint = 96.0 / 72.0;
constexpr int kReferenceLines = 480;
constexpr double kTextWidthShare = 0.9;
constexpr int kBottomMarginDivisor = 12; // about the title-safe margin of a TV picture

QFont SubtitleFont(const SubtitleStyle& style, int frameHeight)
{
    LogFont logFont;
    const int points = style.sizePoints > 0 ? style.sizePoints : SubtitleStyle{}.sizePoints;
    // A negative LOGFONT height asks for the character height without internal leading. 14 points
    // on 576 lines give 14 * 4 / 3 * 576 / 480 = 22.4, so -22; the minimum of 1 avoids 0, which
    // stands for a default height.
    logFont.lfHeight
        = -std::max(1, static_cast<int>(std::lround(points * kPixelsPerPoint * frameHeight / kReferenceLines)));
    logFont.lfWeight = style.bold ? 700 : 400;
    logFont.lfItalic = style.italic;
    logFont.lfUnderline = style.underline;
    logFont.lfStrikeOut = style.strikeOut;
    const std::u16string face = QString::fromStdString(style.faceName).left(31).toStdU16String();
    std::copy(face.begin(), face.end(), logFont.lfFaceName);
    return QFontFromLogFont(logFont);
}

QColor OutlineColor(const SubtitleStyle& style)
{
    if (style.outlineColor != style.textColor)
        return QColorFromColorRef(style.outlineColor);
    const QColor text = QColorFromColorRef(style.textColor);
    return text.lightness() >= 128 ? QColor(Qt::black) : QColor(Qt::white);
}

// BT.601 studio range of one premultiplied pixel (alpha 0 to 255, colours premultiplied):
// what it adds to a plane value weighted by 1 - alpha.
double LumaOf(double alpha, double red, double green, double blue)
{
    // The offset 16 is scaled by alpha because the colours already are. Opaque white gives 16 +
    // 0.859 * 255 = 235, opaque black 16.
    return 16.0 * alpha / 255.0 + 0.257 * red + 0.504 * green + 0.098 * blue;
}
double BlueDifferenceOf(double alpha, double red, double green, double blue)
{
    // The three colour weights add up to 0, so opaque grey of any brightness gives the neutral
    // 128.
    return 128.0 * alpha / 255.0 - 0.148 * red - 0.291 * green + 0.439 * blue;
}
double RedDifferenceOf(double alpha, double red, double green, double blue)
{
    return 128.0 * alpha / 255.0 + 0.439 * red - 0.368 * green - 0.071 * blue;
}

uint8_t Blend(uint8_t plane, double alpha, double contribution)
{
    // The contribution already carries its alpha and is added as it is. White at alpha 128 over
    // luma 16 gives 8 + 118 = 126.
    const double value = plane * (1.0 - alpha / 255.0) + contribution;
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

} // namespace

void SubtitleOverlay::open(std::vector<SrtCue> cues, const SubtitleStyle& style, int frameWidth, int frameHeight)
{
    close();
    m_cues = std::move(cues);
    m_style = style;
    m_font = SubtitleFont(style, frameHeight);
    m_frameWidth = frameWidth;
    m_frameHeight = frameHeight;
}

void SubtitleOverlay::render(const std::vector<std::size_t>& shown)
{
    // Noted before the early return, so an empty set counts as rendered too and its null picture
    // is reused.
    m_renderedCues = shown;
    m_image = QImage();
    if (shown.empty() || m_frameWidth <= 0 || m_frameHeight <= 0)
        return;
    QStringList texts;
    for (const std::size_t index : shown)
        texts << m_cues[index].text;
    const QString text = texts.join(u'\n');

    const QFont& font = m_font;
    // At least 1, as the loops below step by this width and would not end with 0.
    const int outline = std::max(1, QFontMetrics(font).height() / 12);
    // The outline on both sides comes out of the text's share: a 720 wide frame with an outline of
    // 2 leaves 648 - 4 = 644 for wrapping, and the picture is 648 wide.
    const int textWidth = std::max(1, static_cast<int>(m_frameWidth * kTextWidthShare) - 2 * outline);
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    const QRect bounds = QFontMetrics(font).boundingRect(QRect(0, 0, textWidth, m_frameHeight), flags, text);
    const QSize size(std::min(m_frameWidth, textWidth + 2 * outline),
                     std::min(m_frameHeight, bounds.height() + 2 * outline));

    m_image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_image.fill(Qt::transparent);
    QPainter painter(&m_image);
    painter.setFont(font);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRect area(outline, outline, size.width() - 2 * outline, size.height() - 2 * outline);
    painter.setPen(OutlineColor(m_style));
    // Both offsets run through -outline, 0 and outline: eight shifted copies form the outline, and
    // the text drawn last covers their middle.
    for (int dy = -outline; dy <= outline; dy += outline)
        for (int dx = -outline; dx <= outline; dx += outline)
            if (dx || dy)
                painter.drawText(area.translated(dx, dy), flags, text);
    painter.setPen(QColorFromColorRef(m_style.textColor));
    painter.drawText(area, flags, text);
    painter.end();

    // On 480 lines the picture ends at 480 - 40 = 440, so one 60 high starts at 380. One higher
    // than 440 starts at 0 and reaches into the margin.
    const int bottom = m_frameHeight - m_frameHeight / kBottomMarginDivisor;
    m_topLeft = QPoint((m_frameWidth - size.width()) / 2, std::max(0, bottom - size.height()));
}

const QImage& SubtitleOverlay::imageAt(int64_t timeMs, QPoint& topLeft)
{
    return imageOver(timeMs, 0, topLeft);
}

const QImage& SubtitleOverlay::imageOver(int64_t timeMs, int64_t spanMs, QPoint& topLeft)
{
    // Cues come in the order of their start.
    const int64_t startsBefore = timeMs + std::max<int64_t>(spanMs, 1);
    std::vector<std::size_t> shown;
    // The loop stops at the first cue that starts too late, so it relies on that order. At 1000
    // with span 0, a cue from 1000 shows and one that ends at 1000 does not; with span 40, one
    // from 1039 shows too.
    for (std::size_t index = 0; index < m_cues.size() && m_cues[index].startMs < startsBefore; ++index)
        if (timeMs < m_cues[index].endMs)
            shown.push_back(index);
    if (shown != m_renderedCues)
        render(shown);
    topLeft = m_topLeft;
    return m_image;
}

MediaError SubtitleOverlay::process(AVFrame& frame, int64_t timeMs, int64_t spanMs)
{
    QPoint topLeft;
    const QImage& image = imageOver(timeMs, spanMs, topLeft);
    if (image.isNull())
        return MediaError::None;
    // Checked after the picture, so a frame without a cue passes in whatever format or size.
    if (frame.format != AV_PIX_FMT_YUV420P || frame.width != m_frameWidth || frame.height != m_frameHeight)
        return MediaError::FilterFailed;
    // Frames that repeat a picture share its buffer; the copy keeps the others unmarked.
    if (av_frame_make_writable(&frame) < 0)
        return MediaError::OutOfMemory;

    const int left = topLeft.x();
    const int top = topLeft.y();
    const int right = std::min(m_frameWidth, left + image.width());
    const int bottom = std::min(m_frameHeight, top + image.height());
    const auto pixelAt
        = [&](int x, int y) { return reinterpret_cast<const QRgb*>(image.constScanLine(y - top))[x - left]; };

    for (int y = top; y < bottom; ++y) {
        uint8_t* luma = frame.data[0] + static_cast<std::ptrdiff_t>(y) * frame.linesize[0];
        for (int x = left; x < right; ++x) {
            const QRgb pixel = pixelAt(x, y);
            const double alpha = qAlpha(pixel);
            if (alpha > 0)
                luma[x] = Blend(luma[x], alpha, LumaOf(alpha, qRed(pixel), qGreen(pixel), qBlue(pixel)));
        }
    }
    // Each chroma sample covers two by two pixels: it takes their mean.
    for (int chromaY = top / 2; chromaY <= (bottom - 1) / 2; ++chromaY) {
        uint8_t* blueRow = frame.data[1] + static_cast<std::ptrdiff_t>(chromaY) * frame.linesize[1];
        uint8_t* redRow = frame.data[2] + static_cast<std::ptrdiff_t>(chromaY) * frame.linesize[2];
        for (int chromaX = left / 2; chromaX <= (right - 1) / 2; ++chromaX) {
            double alpha = 0, red = 0, green = 0, blue = 0;
            for (int y = chromaY * 2; y < chromaY * 2 + 2; ++y)
                for (int x = chromaX * 2; x < chromaX * 2 + 2; ++x)
                    if (y >= top && y < bottom && x >= left && x < right) {
                        const QRgb pixel = pixelAt(x, y);
                        alpha += qAlpha(pixel);
                        red += qRed(pixel);
                        green += qGreen(pixel);
                        blue += qBlue(pixel);
                    }
            if (alpha <= 0)
                continue;
            // Divided by 4 even where fewer pixels lie in the picture; the rest count as
            // transparent. One opaque pixel alone gives alpha 63.75.
            alpha /= 4, red /= 4, green /= 4, blue /= 4;
            blueRow[chromaX] = Blend(blueRow[chromaX], alpha, BlueDifferenceOf(alpha, red, green, blue));
            redRow[chromaX] = Blend(redRow[chromaX], alpha, RedDifferenceOf(alpha, red, green, blue));
        }
    }
    return MediaError::None;
}

void SubtitleOverlay::close()
{
    m_cues.clear();
    // Cleared together with the picture: the next film's cues may have the same indexes, and a
    // kept set would make imageOver() return the old picture.
    m_renderedCues.clear();
    m_image = QImage();
    m_topLeft = QPoint();
    m_frameWidth = m_frameHeight = 0;
}
