#include "controls/CSkinComboBox.h"

#include "controls/BitmapButtonState.h"
#include "controls/helpers/ColorRef.h"
#include "controls/ComboGeometry.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

const QColor kFrameColor(0x66, 0x66, 0x66);

} // namespace

CSkinComboBox::CSkinComboBox(QWidget* parent, Style style)
    : QComboBox(parent)
{
    // In the edit style the edit keeps its own cursor: the hand shows over the button.
    setCursor(Qt::PointingHandCursor);
    if (style == Style::DropDown)
        setEditable(true);
    connect(this, &QComboBox::activated, this, [this] { emit UWM_COMBO_SELENDOK(this); });
}

bool CSkinComboBox::SetButtonBitmaps(const SkinResourceLibrary* library, int enabledId, int disabledId)
{
    m_buttonImage = QImage();
    m_disabledButtonImage = QImage();
    if (!library)
        return false;
    const QImage enabled = library->bitmap(enabledId);
    const QImage disabled = library->bitmap(disabledId);
    if (enabled.isNull() || disabled.isNull())
        return false;
    m_buttonImage = enabled;
    m_disabledButtonImage = disabled;
    placeEditField();
    update();
    return true;
}

int CSkinComboBox::AddString(const QString& text, bool fit)
{
    return InsertString(-1, text, fit);
}

int CSkinComboBox::InsertString(int index, const QString& text, bool fit)
{
    const int at = index < 0 || index > count() ? count() : index;
    // Adding items never selects one, as a combo box's list works.
    const bool noSelection = currentIndex() < 0;
    insertItem(at, text);
    if (noSelection)
        setCurrentIndex(-1);
    if (fit)
        FitDropDownWidth();
    return at;
}

int CSkinComboBox::DeleteItem(int index, bool fit)
{
    removeItem(index);
    if (fit)
        FitDropDownWidth();
    return count();
}

void CSkinComboBox::ResetContent()
{
    clear();
    m_droppedWidth = 0;
}

void CSkinComboBox::FitDropDownWidth()
{
    const QFontMetrics metrics(font());
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
    m_droppedWidth = DropDownWidth(widest);
}

void CSkinComboBox::SetItemHeight(int height)
{
    if (height > 0)
        m_itemHeight = height;
}

void CSkinComboBox::showPopup()
{
    QComboBox::showPopup();
    QWidget* popup = view()->window();
    if (popup->width() < m_droppedWidth)
        popup->resize(m_droppedWidth, popup->height());
}

bool CSkinComboBox::event(QEvent* event)
{
    const bool handled = QComboBox::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::LayoutRequest:
        placeEditField();
        break;
    default:
        break;
    }
    return handled;
}

void CSkinComboBox::resizeEvent(QResizeEvent* event)
{
    QComboBox::resizeEvent(event);
    const int faceHeight = ComboFaceHeight(m_itemHeight);
    if (height() != faceHeight) {
        // The height asked for is how far the list drops, as a combo's rectangle says.
        setMaxVisibleItems(ComboVisibleRows(height(), m_itemHeight));
        resize(width(), faceHeight);
        return;
    }
    placeEditField();
}

void CSkinComboBox::placeEditField()
{
    // Each change asks the combo's layout again, so only a real change is made: the
    // answer would otherwise come back here without end.
    if (QLineEdit* edit = lineEdit()) {
        if (edit->hasFrame())
            edit->setFrame(false);
        const QRect place = ComboEditRect(size(), buttonSize().width());
        if (edit->geometry() != place)
            edit->setGeometry(place);
    }
}

void CSkinComboBox::mousePressEvent(QMouseEvent* event)
{
    m_previousSelection = currentIndex();
    QComboBox::mousePressEvent(event);
}

void CSkinComboBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_buttonImage.isNull()) {
        painter.setPen(kFrameColor);
        painter.setBrush(Qt::white);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        const QImage& button = isEnabled() ? m_buttonImage : m_disabledButtonImage;
        painter.drawImage(ComboButtonRect(size(), button.size()).topLeft(), button);
    }
    if (currentIndex() < 0)
        return;
    painter.setFont(font());
    const QColor textColor = isEnabled() ? QColor(Qt::black) : QColorFromColorRef(kGrayTextColor);
    const int textRight = width() - buttonSize().width() - 1;
    if (!isEditable()) {
        painter.setPen(textColor);
        painter.drawText(QRect(4, 4, textRight - 4, height() - 5), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         currentText());
    } else if (!isEnabled()) {
        painter.fillRect(QRect(QPoint(1, 1), QPoint(textRight, height() - 2)), Qt::white);
        painter.setPen(textColor);
        painter.drawText(QRect(3, 2, textRight - 3, height() - 3), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         currentText());
    }
}
