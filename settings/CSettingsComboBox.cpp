#include "settings/CSettingsComboBox.h"

#include "controls/ComboGeometry.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QLineEdit>

#include <algorithm>

CSettingsComboBox::CSettingsComboBox(QWidget* parent, Style style)
    : QComboBox(parent)
{
    setCursor(Qt::PointingHandCursor);
    if (style == Style::DropDown) {
        setEditable(true);
        setInsertPolicy(QComboBox::NoInsert);
        lineEdit()->setFrame(false);
        lineEdit()->setCursor(Qt::IBeamCursor);
    }
    connect(this, &QComboBox::activated, this, [this] { emit UWM_COMBO_CLOSEUP(this); });
}

void CSettingsComboBox::SetItemHeight(int height)
{
    if (height > 0)
        m_itemHeight = height;
}

void CSettingsComboBox::ResetContent()
{
    clear();
    m_dropWidth = 0;
}

int CSettingsComboBox::AddItem(const QString& text, int data, bool fit)
{
    // Adding items never selects one, as a combo box's list works.
    const bool noSelection = currentIndex() < 0;
    addItem(text, data);
    if (noSelection)
        setCurrentIndex(-1);
    if (fit)
        FitDropWidth();
    return count() - 1;
}

void CSettingsComboBox::FitDropWidth()
{
    const QFontMetrics metrics(font());
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
    m_dropWidth = DropDownWidth(widest);
}

void CSettingsComboBox::SetArrowWidth(int width)
{
    m_arrowWidth = width;
    placeEditField();
}

void CSettingsComboBox::showPopup()
{
    QComboBox::showPopup();
    QWidget* popup = view()->window();
    if (popup->width() < m_dropWidth)
        popup->resize(m_dropWidth, popup->height());
}

void CSettingsComboBox::hidePopup()
{
    QComboBox::hidePopup();
    emit UWM_COMBO_CLOSEUP(this);
}

void CSettingsComboBox::paintEvent(QPaintEvent*)
{
}

void CSettingsComboBox::resizeEvent(QResizeEvent* event)
{
    QComboBox::resizeEvent(event);
    const int faceHeight = ComboFaceHeight(m_itemHeight);
    if (height() != faceHeight) {
        setMaxVisibleItems(ComboVisibleRows(height(), m_itemHeight));
        resize(width(), faceHeight);
        return;
    }
    placeEditField();
}

bool CSettingsComboBox::event(QEvent* event)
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

void CSettingsComboBox::placeEditField()
{
    // Its text then starts where a drop-down list's chosen text is drawn.
    if (QLineEdit* edit = lineEdit())
        edit->setGeometry(QRect(2, 1, width() - 2 - m_arrowWidth, ComboFaceHeight(m_itemHeight) - 4));
}

bool CSettingsComboBox::IsPersonsFocusChange(Qt::FocusReason reason)
{
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

void CSettingsComboBox::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    if (IsPersonsFocusChange(event->reason()))
        emit UWM_COMBO_CLOSEUP(this);
}

void CSettingsComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    if (IsPersonsFocusChange(event->reason()))
        emit UWM_COMBO_CLOSEUP(this);
}
