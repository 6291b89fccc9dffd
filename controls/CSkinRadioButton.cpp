/*
 * Draws an indicator strip beside a caption and, on a click, moves the selection within a group.
 * Clicks reach the virtual handleClick() through QAbstractButton::clicked, so a subclass can
 * change what a click does and keep the drawing. The state lives in m_state, not in Qt's own
 * checked flag. Strips come from a cache keyed by path, and paintEvent() falls back to a plain
 * shape when the current one is empty.
 */
#include "controls/CSkinRadioButton.h"

#include "controls/BitmapButtonState.h"
#include "controls/SkinPicturePlaces.h"
#include "platform/FileVersion.h"

#include <QPainter>

#include <algorithm>
#include <map>
#include <optional>

namespace {

// The pictures the indicators of the program share, each decoded once for each version of
// its file, on the window's thread.
const CBitmapFile& IndicatorPicture(const std::string& path)
{
    struct Held {
        std::optional<FileVersion> version;
        CBitmapFile picture;
    };
    static std::map<std::string, Held> held;
    const std::optional<FileVersion> version = FileVersionOf(path);
    Held& entry = held[path];
    // The version is stored even when the load fails, so a bad file is not read again until it
    // changes. A file without a version empties its entry on each call.
    if (!version || entry.version != version) {
        entry.version = version;
        entry.picture = CBitmapFile();
        if (version)
            entry.picture.LoadBitmapFile(path, SkinFileBound(path));
    }
    return entry.picture;
}

} // namespace

CSkinRadioButton::CSkinRadioButton(QWidget* parent)
    : CQvBitmapButton(parent)
{
    // The call is resolved at click time, so an override in a derived class is the one that runs.
    connect(this, &QAbstractButton::clicked, this, [this] { handleClick(); });
}

bool CSkinRadioButton::SetStateBitmaps(const std::string& checkedPath, const std::string& uncheckedPath)
{
    m_checkedStrip = IndicatorPicture(checkedPath);
    m_uncheckedStrip = IndicatorPicture(uncheckedPath);
    // The strips are kept as a pair or not at all; one missing file sends both states to the plain
    // indicator.
    if (m_checkedStrip.image().isNull() || m_uncheckedStrip.image().isNull()) {
        m_checkedStrip = CBitmapFile();
        m_uncheckedStrip = CBitmapFile();
        return false;
    }
    // The checked strip alone sets the size, so the unchecked one must have columns of the same
    // size.
    m_stateSize = StripStateSize(m_checkedStrip.image().size());
    update();
    return true;
}

bool CSkinRadioButton::SetBackgroundBitmap(const std::string& path)
{
    m_background = IndicatorPicture(path);
    update();
    return !m_background.image().isNull();
}

void CSkinRadioButton::SetCheck(int state)
{
    // Neither signals nor touches the group; only a click clears the peers.
    m_state = state;
    update();
}

void CSkinRadioButton::SetGroup(std::vector<CSkinRadioButton*> peers)
{
    // The group holds plain pointers, so a peer must stay alive as long as a click here can visit
    // it. The list may include this button, which handleClick() skips.
    m_group = std::move(peers);
}

void CSkinRadioButton::AddToGroup(CSkinRadioButton* peer)
{
    if (peer)
        m_group.push_back(peer);
}

void CSkinRadioButton::handleClick()
{
    // A click on the selected button does nothing and sends no signal, so a click cannot leave the
    // group empty.
    if (m_state > 0)
        return;
    SetCheck(1);
    for (CSkinRadioButton* peer : m_group) {
        if (peer != this && peer->GetCheck() > 0)
            peer->SetCheck(0);
    }
    emit UWM_RADIO_SELECTED(this);
}

void CSkinRadioButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (currentStrip().image().isNull()) {
        paintPlainIndicator(painter);
        return;
    }
    const int stateWidth = m_stateSize.width();
    // A strip as wide as the button leaves no room for background or caption.
    if (stateWidth < width()) {
        const QImage& background = m_background.image();
        // The leftmost column of the picture is stretched across the whole button, so it varies
        // only from top to bottom.
        if (!background.isNull())
            painter.drawImage(rect(), background, QRect(0, 0, 1, background.height()));
        // With a state 16 wide in a button of 100, the caption starts at 18 and has 82 pixels.
        paintCaption(painter, QRect(stateWidth + 2, 1, width() - stateWidth - 2, height() - 1),
                     Qt::AlignLeft | Qt::AlignTop);
    }
    const QImage& strip = currentStrip().image();
    if (!strip.isNull())
        painter.drawImage(QPoint(0, RadioStripTop(height(), m_stateSize.height())), strip,
                          StripColumn(visualState().column(), m_stateSize));
}

void CSkinRadioButton::paintPlainIndicator(QPainter& painter) const
{
    // Without its pictures the indicator still shows its state, as a plain box or circle.
    const int side = std::min(height(), 13);
    // At a height of 20 the side is 13, the top is 3 and the box is 12 x 12, as the outline adds a
    // pixel. The mark inside is then 6 x 6.
    const QRect box(0, (height() - side) / 2, side - 1, side - 1);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(isEnabled() ? 0x6B7280 : 0xC0C4CC));
    painter.setBrush(Qt::white);
    if (isRound())
        painter.drawEllipse(box);
    else
        painter.drawRect(box);
    if (m_state > 0) {
        painter.setBrush(painter.pen().color());
        const QRect mark = box.adjusted(3, 3, -3, -3);
        if (isRound())
            painter.drawEllipse(mark);
        else
            painter.drawRect(mark);
    }
    paintCaption(painter, QRect(side + 3, 0, width() - side - 3, height()), Qt::AlignLeft | Qt::AlignVCenter);
}
