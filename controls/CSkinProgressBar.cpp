/*
 * Paints a progress bar in two steps: the frame's slices straight onto the widget, then the bar
 * and caption, put together off screen and copied inside. The rectangles are computed from the
 * current size at each paint, so no stored geometry can go stale. Without a bar pattern only the
 * frame appears.
 */
#include "controls/CSkinProgressBar.h"

#include "controls/ProgressBarLayout.h"
#include "controls/helpers/QFontFromLogFont.h"
#include "platform/WideText.h"

#include <QPainter>
#include <QPixmap>

namespace {

QFont CaptionFont()
{
    LogFont logFont;
    logFont.lfHeight = ProgressBarLayout::kCaptionHeight;
    logFont.lfWidth = ProgressBarLayout::kCaptionCharWidth;
    WriteWideField(logFont.lfFaceName, u"Arial");
    return QFontFromLogFont(logFont);
}

} // namespace

CSkinProgressBar::CSkinProgressBar(QWidget* parent)
    : QWidget(parent)
    , m_captionFont(CaptionFont())
{
}

bool CSkinProgressBar::SetBitmaps(const SkinResourceLibrary* library, int frameId, int barId, int backgroundId)
{
    if (!library)
        return false;
    m_frame = library->bitmap(frameId);
    const QImage bar = library->bitmap(barId);
    const QImage background = library->bitmap(backgroundId);
    // A missing picture becomes a default brush, whose style is Qt::NoBrush; paintEvent() tests
    // for that. The new pictures replace the old ones even when the result is false.
    m_barBrush = bar.isNull() ? QBrush() : QBrush(QPixmap::fromImage(bar));
    m_backgroundBrush = background.isNull() ? QBrush() : QBrush(QPixmap::fromImage(background));
    update();
    return !bar.isNull() && !background.isNull();
}

void CSkinProgressBar::SetPos(double position)
{
    m_position = ClampProgressPosition(position, kMinimum, kMaximum);
    // repaint() paints before it returns, where update() would wait for the event loop, so the bar
    // advances even while the caller is busy in a long loop.
    repaint();
}

void CSkinProgressBar::setText(const QString& caption)
{
    m_caption = caption;
    update();
}

void CSkinProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const ProgressBarLayout layout(size());
    if (!m_frame.isNull()) {
        for (const ProgressBarLayout::Slice& slice : layout.frameSlices(m_frame.size())) {
            if (!slice.destination.isEmpty())
                painter.drawImage(slice.destination, m_frame, slice.source);
        }
    }
    if (m_barBrush.style() == Qt::NoBrush || layout.pictureSize().isEmpty())
        return;
    // The bar is drawn whole off screen, then copied inside the frame.
    QImage picture(layout.pictureSize(), QImage::Format_RGB32);
    QPainter bar(&picture);
    bar.fillRect(picture.rect(), m_backgroundBrush);
    bar.fillRect(QRect(0, 0, layout.fillWidth(m_position, kScale), picture.height()), m_barBrush);
    if (!m_caption.isEmpty()) {
        bar.setFont(m_captionFont);
        bar.setPen(Qt::black);
        // The origin comes from the number of characters, not from the measured width of the text.
        const QPoint origin = layout.captionOrigin(static_cast<int>(m_caption.size()));
        bar.drawText(QRect(origin, QSize(picture.width(), ProgressBarLayout::kCaptionHeight)),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_caption);
    }
    // Painting on the picture must be finished before it is used as a source.
    bar.end();
    painter.drawImage(layout.pictureTarget(), picture);
}
