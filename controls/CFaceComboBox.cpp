#include "controls/CFaceComboBox.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>

#include <algorithm>

CFaceComboBox::CFaceComboBox(QWidget* parent, Style style)
    : QComboBox(parent)
{
    // In the edit style the edit keeps its own cursor: the hand shows over the rest.
    setCursor(Qt::PointingHandCursor);
    if (style == Style::DropDown) {
        setEditable(true);
        setInsertPolicy(QComboBox::NoInsert);
        // The field holds what was typed: an item that begins with it is never filled in.
        setCompleter(nullptr);
        lineEdit()->setCursor(Qt::IBeamCursor);
    }
}

void CFaceComboBox::SetItemHeight(int height)
{
    if (height > 0)
        m_itemHeight = height;
}

void CFaceComboBox::ResetContent()
{
    clear();
    m_droppedWidth = 0;
}

int CFaceComboBox::insertWithoutSelecting(int index, const QString& text, const QVariant& data, bool fit)
{
    const int at = index < 0 || index > count() ? count() : index;
    // Adding items never selects one, as a combo box's list works.
    const bool noSelection = currentIndex() < 0;
    insertItem(at, text, data);
    if (noSelection)
        setCurrentIndex(-1);
    if (fit)
        FitDropDownWidth();
    return at;
}

void CFaceComboBox::FitDropDownWidth()
{
    const QFontMetrics metrics(font());
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
    m_droppedWidth = DropDownWidth(widest);
}

void CFaceComboBox::showPopup()
{
    QComboBox::showPopup();
    QWidget* popup = view()->window();
    if (popup->width() < m_droppedWidth)
        popup->resize(m_droppedWidth, popup->height());
}

bool CFaceComboBox::event(QEvent* event)
{
    const bool handled = QComboBox::event(event);
    // The combo box places its edit field again on these; ours goes where the face wants it.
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

void CFaceComboBox::resizeEvent(QResizeEvent* event)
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

void CFaceComboBox::placeEditField()
{
    // Each change asks the combo's layout again, so only a real change is made: the
    // answer would otherwise come back here without end.
    if (QLineEdit* edit = lineEdit()) {
        if (edit->hasFrame())
            edit->setFrame(false);
        const QRect place = editFieldRect();
        if (edit->geometry() != place)
            edit->setGeometry(place);
    }
}
