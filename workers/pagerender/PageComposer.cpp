/*
 * Paints the layers of a menu page into one frame buffer that is kept from frame to frame. The
 * constructor prepares fonts and slideshow plans in the order of the page's lists, and drawing
 * finds them again by position, so those lists must not change while the composer lives. Video
 * layers wait for numbered files from the extraction threads and keep their own counters, so
 * frames are meant to be composed once each and in order. Still pictures go through a cache of
 * scaled images. After each frame the caller can take the name of the used background file and
 * delete it.
 */
#include "workers/pagerender/PageComposer.h"

#include "controls/helpers/ImageFile.h"
#include "controls/helpers/PageTextPainter.h"
#include "controls/helpers/QFontFromLogFont.h"
#include "menuproject/renderproject/ButtonRecord.h"
#include "menuproject/renderproject/OperatedButtonRecord.h"
#include "menuproject/renderproject/RenderPage.h"
#include "platform/WholeFile.h"
#include "workers/pagerender/FrameFolder.h"
#include "workers/pagerender/PageRenderOptions.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// A motion thumbnail loops over at most this many frames of its clip.
constexpr std::int32_t kMotionFrameLoop = 360;

// Frames and pictures keep the alpha of the opacity; a value outside 0..1 is clamped
// as a colour matrix would clamp it.
double PictureOpacity(double opacity)
{
    // NaN would pass through std::clamp unchanged, so a value that is not finite counts as fully
    // transparent. 1.5 becomes 1.
    return std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 0.0;
}

} // namespace

PageComposer::PageComposer(const RenderPage& page, int pageHeight, double frameRate, KeepWaiting keepWaiting)
    : m_page(page)
    , m_frameRate(frameRate)
    , m_keepWaiting(std::move(keepWaiting))
    , m_frame(kPageWidth, pageHeight, QImage::Format_RGB32)
    , m_motionCounters(page.buttons.size(), 0)
{
    // A fresh frame buffer is black, like a new bitmap.
    m_frame.fill(Qt::black);
    for (const TextRecord& text : page.texts)
        m_textFonts.push_back(QFontFromLogFont(text.font));
    for (const auto& button : page.buttons) {
        m_buttonFonts.push_back(QFontFromLogFont(button->font));
        // A button without a slideshow still gets an empty entry, which keeps this list in step
        // with the page's buttons.
        m_slideshows.push_back(page.kind == RenderPageKind::Title && button->bStillImage != 0
                                   ? SlideshowEntry::Plan(*button, frameRate)
                                   : std::nullopt);
    }
    for (const OperatedButtonRecord* button : page.operatedButtons())
        m_operatedButtonFonts.push_back(QFontFromLogFont(button->font));
}

std::string PageComposer::takeUsedBackgroundFile()
{
    // Leaves the member empty, so a file is handed out once and a later frame without a background
    // does not name it again.
    return std::exchange(m_usedBackgroundFile, std::string());
}

void PageComposer::composeFrame(std::int64_t frameNumber)
{
    // The painter ends when this method returns, so the buffer is free of it by the time the
    // caller reads frame().
    QPainter painter(&m_frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawBackground(painter);
    const bool videoBackground = m_page.usevideoforbk != 0;
    if (videoBackground)
        drawTexts(painter);
    for (std::size_t position = 0; position < m_page.buttons.size(); ++position)
        drawButton(painter, position, frameNumber);
    if (videoBackground) {
        // The list is fetched anew for each frame and must come in the order the constructor saw,
        // since the fonts are matched by position.
        const std::vector<const OperatedButtonRecord*> buttons = m_page.operatedButtons();
        for (std::size_t position = 0; position < buttons.size(); ++position)
            drawOperatedButton(painter, *buttons[position], m_operatedButtonFonts[position]);
    }
}

void PageComposer::drawBackground(QPainter& painter)
{
    const QRect whole = m_frame.rect();
    if (m_page.usevideoforbk == 0) {
        drawPicture(painter, m_page.outputbackground, whole, 1);
        return;
    }
    // Background frames are shown once and deleted; when they run out, the last one
    // stays in the picture.
    const std::string folder = FrameFolderOf(m_page.outputmedia);
    std::string file = FrameFileName(folder, m_backgroundCounter);
    if (WaitForFrameFile(file, m_page.finished, kFrameWaitLimitMs, m_keepWaiting)) {
        ++m_backgroundCounter;
    } else {
        // Falling back to the first file draws something only if it still exists. Once the caller
        // has deleted it, nothing is drawn and the last picture stays. With ten frames written, 0
        // to 9, the eleventh call asks for "000010.jpg", finds the extraction finished and ends up
        // here.
        m_backgroundCounter = 0;
        file = FrameFileName(folder, 0);
    }
    if (!IsExistingFile(file))
        return;
    const QImage picture = LoadFrameFile(file, kFrameLoadTries, m_keepWaiting);
    if (!picture.isNull())
        drawFrame(painter, picture, whole, 1);
    // Set even when the picture could not be loaded, so that the caller removes that file too.
    m_usedBackgroundFile = file;
}

void PageComposer::drawTexts(QPainter& painter)
{
    for (std::size_t i = 0; i < m_page.texts.size(); ++i) {
        const TextRecord& text = m_page.texts[i];
        if (!text.text.isEmpty())
            DrawPageTextLines(painter, m_textFonts[i], text.color, text.opacity, text.x, text.y, text.lineheight,
                              text.text);
    }
}

void PageComposer::drawButton(QPainter& painter, std::size_t position, std::int64_t frameNumber)
{
    const ButtonRecord& button = *m_page.buttons[position];
    if (m_page.kind == RenderPageKind::Title)
        drawTitleButton(painter, position, frameNumber);
    else if (button.bStillImage == 0)
        drawMotionThumbnail(painter, position);
}

void PageComposer::drawTitleButton(QPainter& painter, std::size_t position, std::int64_t frameNumber)
{
    const ButtonRecord& button = *m_page.buttons[position];
    const std::optional<SlideshowEntry>& slideshow = m_slideshows[position];
    // A still-image title with nothing to show is left out, caption and all.
    if (button.bStillImage != 0 && !slideshow)
        return;
    const QRect rectangle(button.x, button.y, button.width, button.height);
    // The order sets the precedence: no background beats a substitute image, which beats the
    // slideshow, which beats the motion clip. The caption is painted last, over whichever was
    // drawn.
    if (button.bDisableBK != 0) {
        // The caption alone.
    } else if (button.bUseOtherImageForBK != 0) {
        drawPicture(painter, button.previewbkimage, rectangle, button.opacity);
    } else if (slideshow) {
        drawSlideshow(painter, button, *slideshow, frameNumber);
    } else {
        drawMotionThumbnail(painter, position);
    }
    DrawPageCaption(painter, button.caption, m_buttonFonts[position], button.clrfont, button.opacity, rectangle);
}

void PageComposer::drawSlideshow(QPainter& painter, const ButtonRecord& button, const SlideshowEntry& entry,
                                 std::int64_t frameNumber)
{
    const QRect rectangle(button.x, button.y, button.width, button.height);
    const SlideshowEntry::Frame frame = entry.frameAt(frameNumber);
    const ImageEntry& current = button.images[static_cast<std::size_t>(frame.current)];
    // Thumbnails are drawn where they exist: they are what the designer showed.
    const bool currentHasThumbnail = IsExistingFile(current.bk);
    // During a transition the previous picture is drawn at the button's full opacity and the
    // current one over it at a share of that: opacity 0.8 with alpha 0.25 gives 0.2. Whether the
    // current picture has a thumbnail decides the source of both, so the two are of the same sort.
    if (frame.previous) {
        const ImageEntry& previous = button.images[static_cast<std::size_t>(*frame.previous)];
        drawPicture(painter, currentHasThumbnail ? previous.bk : previous.source, rectangle, button.opacity);
    }
    drawPicture(painter, currentHasThumbnail ? current.bk : current.source, rectangle,
                button.opacity * frame.currentAlpha);
}

void PageComposer::drawMotionThumbnail(QPainter& painter, std::size_t position)
{
    const ButtonRecord& button = *m_page.buttons[position];
    // The clip's frames stay in their folder, so the thumbnail loops over them.
    std::int32_t& counter = m_motionCounters[position];
    const std::string folder = FrameFolderOf(button.outputmedia);
    std::string file = FrameFileName(folder, counter);
    if (WaitForFrameFile(file, button.finished, kFrameWaitLimitMs, m_keepWaiting)) {
        // After frame 359 the counter returns to 0, so a clip of 600 frames shows only its first
        // 360. A clip of 250 frames ends sooner: file 250 is missing, and the branch below starts
        // again at the first file.
        counter = (counter + 1) % kMotionFrameLoop;
    } else {
        counter = 0;
        file = FrameFileName(folder, 0);
    }
    if (!IsExistingFile(file))
        return;
    const QImage picture = LoadFrameFile(file, kFrameLoadTries, m_keepWaiting);
    if (!picture.isNull())
        drawFrame(painter, picture, QRect(button.x, button.y, button.width, button.height), button.opacity);
}

void PageComposer::drawOperatedButton(QPainter& painter, const OperatedButtonRecord& button, const QFont& font)
{
    if (button.disable != 0)
        return;
    // Built from a point and a size, because a QRect made of two corner points counts both edges
    // and would be a pixel larger. Left 100 and right 220 give a width of 120.
    const QRect rectangle(QPoint(button.left, button.top),
                          QSize(button.right - button.left, button.bottom - button.top));
    drawPicture(painter, button.background, rectangle, button.opacity);
    DrawPageCaption(painter, button.content, font, button.colorfont, button.opacity, rectangle);
}

void PageComposer::drawPicture(QPainter& painter, const std::string& path, const QRect& rectangle, double opacity)
{
    // This check comes before the cache, so a missing file is not remembered and is drawn once it
    // appears.
    if (rectangle.width() <= 0 || rectangle.height() <= 0 || !IsExistingFile(path))
        return;
    // The size belongs to the key, because the stored image is already scaled: one file drawn at
    // two sizes has two entries.
    const auto key = std::make_pair(path, std::make_pair(rectangle.width(), rectangle.height()));
    auto cached = m_pictures.find(key);
    if (cached == m_pictures.end()) {
        QImage picture = LoadImageFile(QString::fromStdString(path), PictureBound::OfPersonsPicture());
        if (!picture.isNull())
            picture = picture.scaled(rectangle.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // A null image is stored as well, so a file that cannot be read is not decoded again for
        // every frame.
        cached = m_pictures.emplace(key, std::move(picture)).first;
    }
    if (!cached->second.isNull()) {
        painter.setOpacity(PictureOpacity(opacity));
        painter.drawImage(rectangle.topLeft(), cached->second);
        // The painter is shared by all layers, and texts or captions drawn next must not inherit
        // this opacity.
        painter.setOpacity(1);
    }
}

void PageComposer::drawFrame(QPainter& painter, const QImage& picture, const QRect& rectangle, double opacity)
{
    if (rectangle.width() <= 0 || rectangle.height() <= 0)
        return;
    // Video frames bypass the picture cache, and the painter scales them to the rectangle as it
    // draws.
    painter.setOpacity(PictureOpacity(opacity));
    painter.drawImage(rectangle, picture, picture.rect());
    painter.setOpacity(1);
}
