/*
 * Paints a combo box from skin pictures and passes on Qt's activated signal, which follows a
 * choice by the person and not a selection set by code. The width of the enabled button picture
 * drives the layout, both for the edit field and for the right limit of the text.
 */
#include "controls/CSkinComboBox.h"

#include "controls/BitmapButtonState.h"
#include "controls/ComboGeometry.h"
#include "controls/helpers/ColorRef.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor kFrameColor(0x66, 0x66, 0x66);

} // namespace

CSkinComboBox::CSkinComboBox(QWidget* parent, Style style)
    : CFaceComboBox(parent, style)
{
    connect(this, &QComboBox::activated, this, [this] { emit UWM_COMBO_SELENDOK(this); });
}

bool CSkinComboBox::SetButtonBitmaps(const SkinResourceLibrary* library, int enabledId, int disabledId)
{
    // Both pictures are dropped before anything can fail, so a failed call never leaves an old one
    // or half a pair.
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
    // The edit field's rectangle depends on the button's width, so it is placed only once the new
    // picture is stored.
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
    return insertWithoutSelecting(index, text, {}, fit);
}

int CSkinComboBox::DeleteItem(int index, bool fit)
{
    // Qt ignores an index out of range, and the count returned is then unchanged.
    removeItem(index);
    if (fit)
        FitDropDownWidth();
    return count();
}

QRect CSkinComboBox::editFieldRect() const
{
    return ComboEditRect(size(), buttonSize().width());
}

void CSkinComboBox::mousePressEvent(QMouseEvent* event)
{
    // Taken before the base handler, which opens the list and so can lead to a new selection.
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
    // With a width of 120 and a button 18 wide this is 101, so the text below runs from column 4
    // to column 100.
    const int textRight = width() - buttonSize().width() - 1;
    // An enabled editable box gets no text here, because Qt's line edit shows it.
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
