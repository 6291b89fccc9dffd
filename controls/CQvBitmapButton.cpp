/*
 * Draws a push button from a picture strip and reports presses and releases as signals. Painting
 * gets the strip from stripImage(), picks its column from visualState() and puts the caption on
 * top, so the setters only store a value and schedule a repaint. The image list takes precedence
 * over the strip file as soon as it holds an entry, and both sources write the same m_stateSize.
 */
#include "controls/CQvBitmapButton.h"

#include "controls/SkinToolTip.h"
#include "controls/helpers/ColorRef.h"
#include "controls/helpers/QFontFromLogFont.h"
#include "platform/WideText.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kCaptionFontHeight = 14;

QFont DefaultCaptionFont()
{
    LogFont logFont;
    logFont.lfHeight = kCaptionFontHeight;
    WriteWideField(logFont.lfFaceName, u"Arial");
    return QFontFromLogFont(logFont);
}

} // namespace

CQvBitmapButton::CQvBitmapButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFont(DefaultCaptionFont());
}

CQvBitmapButton::~CQvBitmapButton() = default;

bool CQvBitmapButton::LoadBitmapFile(const std::string& path, PictureBound bound)
{
    m_stripPath = path;
    if (m_fileStrip.LoadBitmapFile(path, bound))
        m_stateSize = StripStateSize(m_fileStrip.image().size());
    else
        m_stateSize = QSize(0, 0);
    update();
    return true;
}

bool CQvBitmapButton::AddBitmapImage(const SkinResourceLibrary* library, int id)
{
    return addImage(library, id, SkinResourceKind::Bitmap);
}

bool CQvBitmapButton::AddJpegImage(const SkinResourceLibrary* library, int id)
{
    return addImage(library, id, SkinResourceKind::Jpeg);
}

bool CQvBitmapButton::addImage(const SkinResourceLibrary* library, int id, SkinResourceKind kind)
{
    // The image is loaded before the list is touched, so a failure leaves the list, the current id
    // and the state size as they were.
    auto image = std::make_unique<CSkinImage>();
    if (!image->LoadFromResource(library, id, kind))
        return false;
    // Later images do not change the state size, so they are cut into columns of the first image's
    // size.
    if (m_images.empty()) {
        m_currentImageId = id;
        m_stateSize = StripStateSize(QSize(image->width(), image->height()));
    }
    m_images.push_back({std::move(image), id});
    update();
    return true;
}

void CQvBitmapButton::ClearImages()
{
    // The next image added finds an empty list and so becomes current.
    while (!m_images.empty())
        m_images.pop_back();
    update();
}

bool CQvBitmapButton::SetTooltipText(const QString& text, bool activate)
{
    // QString() is null, while a string of length zero need not be; the latter gets through and
    // sets an empty tip.
    if (text.isNull())
        return false;
    if (!m_toolTip)
        m_toolTip = new SkinToolTip(this);
    m_toolTip->setTipText(text);
    m_toolTip->setActive(activate);
    return activate;
}

void CQvBitmapButton::SetCheckMode(bool checkMode)
{
    m_checkMode = checkMode;
    update();
}

void CQvBitmapButton::SetChecked(bool checked)
{
    m_checked = checked;
    update();
}

void CQvBitmapButton::setCurrentImageId(int id)
{
    m_currentImageId = id;
    update();
}

BitmapButtonState CQvBitmapButton::visualState() const
{
    // The values are matched by position: disabled, pressed, hovering, check mode, checked.
    return {!isEnabled(), isDown(), m_hover, m_checkMode, m_checked};
}

// The pointer refers to a picture this button holds, so it is good only until the images are
// cleared or the strip is reloaded.
const QImage* CQvBitmapButton::stripImage() const
{
    if (!m_images.empty()) {
        // With a duplicate id the entry added first wins.
        for (const ImageEntry& entry : m_images) {
            if (entry.id == m_currentImageId)
                return &entry.image->image();
        }
        // A filled list whose current id is not in it does not fall back to the strip file;
        // paintEvent() then draws the caption alone.
        return nullptr;
    }
    return m_fileStrip.image().isNull() ? nullptr : &m_fileStrip.image();
}

void CQvBitmapButton::paintCaption(QPainter& painter, const QRect& rect, int flags) const
{
    if (text().isEmpty())
        return;
    painter.setFont(font());
    painter.setPen(QColorFromColorRef(visualState().captionColor(m_textColor)));
    painter.drawText(rect, flags | Qt::TextSingleLine, text());
}

void CQvBitmapButton::paintPlainFace(QPainter& painter) const
{
    // Without a picture the caption still reads as a button on a flat face.
    const BitmapButtonState state = visualState();
    const QColor fill = state.disabled ? QColor(242, 242, 242)
        : state.pressedLook()          ? QColor(214, 226, 244)
        : state.hovering               ? QColor(232, 240, 252)
                                       : QColor(252, 252, 252);
    painter.setPen(QColor(state.disabled ? 0xD0D0D0 : 0x9AA3AF));
    painter.setBrush(fill);
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so a 100 x 30
    // button passes 99 x 29 to keep its right and bottom edges visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CQvBitmapButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QImage* strip = stripImage();
    if (strip && !m_stateSize.isEmpty())
        painter.drawImage(QPoint(0, 0), *strip, StripColumn(visualState().column(), m_stateSize));
    else if (m_images.empty())
        paintPlainFace(painter);
    paintCaption(painter, rect(), Qt::AlignCenter);
}

void CQvBitmapButton::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CQvBitmapButton::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CQvBitmapButton::mousePressEvent(QMouseEvent* event)
{
    // The base handler runs first, so isDown() is already set when a receiver of the signal looks
    // at the button.
    QAbstractButton::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // The button does not flip m_checked itself; the receiver decides and calls SetChecked().
    if (m_checkMode)
        emit UWM_CHECKBUTTON_PRESSED(this);
    else
        emit UWM_BUTTON_PRESSED(this, 0);
}

void CQvBitmapButton::mouseReleaseEvent(QMouseEvent* event)
{
    // The base handler emits clicked() from here, so a click is handled before the release signal
    // goes out. The release is reported even when the pointer has left the button, where no
    // clicked() comes.
    QAbstractButton::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && !m_checkMode)
        emit UWM_BUTTON_PRESSED(this, 1);
}
