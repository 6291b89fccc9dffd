/*
 * Keeps the text of a line edit and a SpinEditValue in agreement. A button click or a typed edit
 * first reads the text into the value, with a message if it is rejected, and ends by showing the
 * value again. m_handlingEdit is set throughout the reading and the message, so input arriving
 * meanwhile cannot start a second pass.
 */
#include "controls/CSkinSpinEdit.h"

#include "controls/CMessageDlg.h"
#include "controls/CQvBitmapButton.h"
#include "controls/SkinPicturePlaces.h"

#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>

namespace {

// The width of the buttons' column, frame included.
constexpr int kButtonColumn = 18;
const QColor kFrameColor(0x66, 0x66, 0x66);

} // namespace

CSkinSpinEdit::CSkinSpinEdit(QWidget* parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_upButton(new CQvBitmapButton(this))
    , m_downButton(new CQvBitmapButton(this))
{
    m_edit->setObjectName(QStringLiteral("edit"));
    m_upButton->setObjectName(QStringLiteral("upButton"));
    m_downButton->setObjectName(QStringLiteral("downButton"));
    m_edit->setAlignment(Qt::AlignCenter);
    m_edit->setFrame(false);
    // Only digits reach the edit: a minus sign cannot be typed.
    m_edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_edit));
    m_upButton->setFocusPolicy(Qt::NoFocus);
    m_downButton->setFocusPolicy(Qt::NoFocus);
    connect(m_upButton, &QAbstractButton::clicked, this, [this] { onStep(true); });
    connect(m_downButton, &QAbstractButton::clicked, this, [this] { onStep(false); });
    // textEdited is not emitted for setText, so showValue can rewrite the text without calling
    // onEdited again.
    connect(m_edit, &QLineEdit::textEdited, this, &CSkinSpinEdit::onEdited);
    showValue();
}

// The shown text is not refreshed here; that waits for the next showValue.
void CSkinSpinEdit::SetRange(int minimum, int maximum)
{
    m_value.SetRange(minimum, maximum);
}

void CSkinSpinEdit::SetButtonImages(const std::string& upStripPath, const std::string& downStripPath)
{
    m_upButton->LoadBitmapFile(upStripPath, SkinFileBound(upStripPath));
    m_downButton->LoadBitmapFile(downStripPath, SkinFileBound(downStripPath));
}

void CSkinSpinEdit::SetFont(const QFont& font, bool redraw)
{
    m_edit->setFont(font);
    if (redraw)
        m_edit->update();
}

void CSkinSpinEdit::Enable(bool enable)
{
    m_edit->setEnabled(enable);
    m_upButton->setEnabled(enable);
    m_downButton->setEnabled(enable);
    setEnabled(enable);
}

void CSkinSpinEdit::setValue(int value)
{
    m_value.setValue(value);
    showValue();
}

void CSkinSpinEdit::showValue()
{
    // Rewritten only when it differs, so the caret stays where the person left it.
    if (m_edit->text() != m_value.text())
        m_edit->setText(m_value.text());
}

// Callers set m_handlingEdit first, since the message can let further clicks and edits through
// while it is open.
void CSkinSpinEdit::readEdit()
{
    const SpinReading reading = m_value.read(m_edit->text());
    if (reading != SpinReading::InRange)
        ShowMessageOk(m_value.message(reading));
}

void CSkinSpinEdit::onStep(bool up)
{
    if (m_handlingEdit)
        return;
    m_handlingEdit = true;
    // Reads what was typed before stepping, so the step starts from the text on display.
    readEdit();
    if (up)
        m_value.stepUp();
    else
        m_value.stepDown();
    showValue();
    // Cleared before the signal, so a receiver's own actions can lead to a new step or edit.
    m_handlingEdit = false;
    emit UWM_SPIN_CHANGED(this, m_value.value());
}

void CSkinSpinEdit::onEdited()
{
    // Edits made while an earlier one's message is open are not handled: the value shown
    // when that one ends replaces them.
    if (m_handlingEdit)
        return;
    m_handlingEdit = true;
    readEdit();
    // Here the flag is still set. If a receiver calls setValue, the next two lines clamp and show
    // that value.
    emit UWM_SPIN_CHANGED(this, m_value.value());
    m_value.clamp();
    showValue();
    m_handlingEdit = false;
}

void CSkinSpinEdit::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(kFrameColor);
    painter.setBrush(Qt::white);
    // An outline one pixel wide extends a pixel beyond its rectangle at the right and bottom,
    // hence the smaller size.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CSkinSpinEdit::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int cx = width();
    const int cy = height();
    // The frame takes a row at the top and bottom. At 60 by 24 each button is 11 high and 17 wide,
    // at x 42 with tops at 1 and 12; at height 25 the division drops a row, which stays white
    // below the lower button.
    const int buttonHeight = (cy - 2) / 2;
    m_edit->setGeometry(1, 1, cx - kButtonColumn, cy - 2);
    m_upButton->setGeometry(cx - kButtonColumn, 1, kButtonColumn - 1, buttonHeight);
    m_downButton->setGeometry(cx - kButtonColumn, buttonHeight + 1, kButtonColumn - 1, buttonHeight);
    showValue();
}
