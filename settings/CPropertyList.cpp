/*
 * Keeps the rows, makes a child editor for each and paints the cells around them. The label width
 * is set first, then the rows are added, then CreateEditors is called, since each step reads what
 * the one before stored. A press on the list, or on an editor by way of the event filter, ends in
 * makeCurrent, which moves the highlight. Combo and check signals repaint the list before it
 * passes them on, because the chosen text and the Yes or No word are painted here from the
 * editors' state.
 */
#include "settings/CPropertyList.h"

#include "controls/helpers/DrawTextAt.h"

#include "controls/BitmapButtonState.h"
#include "controls/CHandCursorButton.h"
#include "settings/CPropertyEdit.h"
#include "settings/CSettingsComboBox.h"
#include "settings/PropertyListLayout.h"
#include "settings/SettingsDialogFrame.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace PL = PropertyListLayout;

namespace {

const QColor kHighlightColor(129, 129, 180);
const QColor kLabelColor(0, 100, 150);
constexpr int kListFontHeight = 14;
// How far a combo row's list may drop.
constexpr int kComboDropHeight = 300;

QString Cut(const QString& text)
{
    return text.left(PropertyRow::kMaxTextLength);
}

} // namespace

CPropertyList::CPropertyList(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("list"));
    // The editors take it from the list.
    setFont(SettingsArialFont(kListFontHeight));
}

CPropertyList::~CPropertyList()
{
    // The editors lose the focus as they go; what they then report must not reach a list
    // that is already gone.
    for (const std::unique_ptr<PropertyRow>& row : m_rows) {
        for (QObject* editor :
             {static_cast<QObject*>(row->edit), static_cast<QObject*>(row->combo), static_cast<QObject*>(row->check)}) {
            if (editor) {
                editor->disconnect(this);
                editor->removeEventFilter(this);
            }
        }
        // An editable combo's inner line edit carries a filter of its own, which the loop above
        // does not reach.
        if (row->combo && row->combo->lineEdit())
            row->combo->lineEdit()->removeEventFilter(this);
    }
}

void CPropertyList::SetCheckWords(const QString& yesText, const QString& noText)
{
    m_yesText = yesText;
    m_noText = noText;
    update();
}

void CPropertyList::SetLabelWidth(int width)
{
    if (width > 0)
        m_labelWidth = width;
}

void CPropertyList::SetArrowImage(const QImage& arrow)
{
    m_arrowImage = arrow;
    update();
}

// The index is the row count before the append, so the first row gets 0 and an index is also the
// row's place in m_rows. The cell's rect is fixed here from the label width of the moment.
void CPropertyList::AddRow(const QString& label, const QString& value, PropertyRow::Kind kind, bool comboEditable,
                           bool ticked)
{
    auto row = std::make_unique<PropertyRow>();
    row->index = GetRowCount();
    row->rect = QRect(QPoint(0, PL::RowTop(row->index)), QSize(m_labelWidth, PL::kRowHeight));
    row->label = Cut(label);
    row->value = Cut(value);
    row->kind = kind;
    row->comboEditable = comboEditable;
    row->ticked = ticked;
    m_rows.push_back(std::move(row));
}

// Call it once, after the last AddRow: it walks all rows, so a second call would make a second set
// of editors over the first, and a row added later has none.
void CPropertyList::CreateEditors()
{
    for (const std::unique_ptr<PropertyRow>& row : m_rows) {
        QWidget* editor = nullptr;
        switch (row->kind) {
        case PropertyRow::Kind::Edit:
            row->edit = new CPropertyEdit(this);
            // The id is a base plus the row index, so an edit in row 2 is named "770" and a combo
            // box there "1026".
            row->edit->setObjectName(QString::number(kEditIdBase + row->index));
            row->edit->setText(row->value);
            editor = row->edit;
            break;
        case PropertyRow::Kind::Combo: {
            const auto style
                = row->comboEditable ? CSettingsComboBox::Style::DropDown : CSettingsComboBox::Style::DropDownList;
            row->combo = new CSettingsComboBox(this, style);
            row->combo->setObjectName(QString::number(kComboIdBase + row->index));
            row->combo->SetArrowWidth(PL::kComboArrowSource.width() + 2);
            connect(row->combo, &CSettingsComboBox::UWM_COMBO_CLOSEUP, this, [this](CSettingsComboBox* combo) {
                update();
                emit UWM_COMBO_CLOSEUP(combo);
            });
            // The list paints the choice of a drop-down list, so a change made in code must
            // repaint the list too; UWM_COMBO_CLOSEUP does not report that one.
            connect(row->combo, &QComboBox::currentIndexChanged, this, qOverload<>(&QWidget::update));
            // In an editable combo the press goes to the inner line edit, not to the combo, so
            // that needs the filter as well. A drop-down list has no line edit and gives null
            // here.
            if (QLineEdit* edit = row->combo->lineEdit())
                edit->installEventFilter(this);
            editor = row->combo;
            break;
        }
        case PropertyRow::Kind::Check:
            row->check = new CHandCursorButton(this);
            row->check->setObjectName(QString::number(kCheckIdBase + row->index));
            row->check->setChecked(row->ticked);
            connect(row->check, &CHandCursorButton::UWM_HANDBUTTON_CLICKED, this, [this](CHandCursorButton* check) {
                update();
                emit UWM_HANDBUTTON_CLICKED(check);
            });
            editor = row->check;
            break;
        }
        editor->installEventFilter(this);
        editor->show();
    }
    placeEditors();
}

const PropertyRow* CPropertyList::row(int index) const
{
    return index >= 0 && index < GetRowCount() ? m_rows[static_cast<std::size_t>(index)].get() : nullptr;
}

// An index outside the rows is ignored. Call it after CreateEditors: before that there is no
// editor to disable, and CreateEditors does not look at the flag.
void CPropertyList::SetRowDisabled(int index, bool disabled)
{
    if (index < 0 || index >= GetRowCount())
        return;
    PropertyRow& row = *m_rows[static_cast<std::size_t>(index)];
    row.disabled = disabled;
    QWidget* editor = row.check ? static_cast<QWidget*>(row.check)
        : row.combo             ? static_cast<QWidget*>(row.combo)
                                : static_cast<QWidget*>(row.edit);
    if (editor)
        editor->setEnabled(!disabled);
    update();
}

void CPropertyList::placeEditors()
{
    for (const std::unique_ptr<PropertyRow>& row : m_rows) {
        // QRect::right() is the last pixel inside the rect, so with a label width of 100 it gives
        // 99, and the line between label and editor falls at 100. paintRow works out the same
        // value, which keeps editors and grid in step.
        const int right = row->rect.right() + 1;
        if (row->edit)
            row->edit->setGeometry(PL::EditRect(row->index, right, width()));
        if (row->combo) {
            // The height given is how far the list drops; the face keeps its own.
            QRect place = PL::ComboRect(row->index, right, width());
            place.setHeight(kComboDropHeight);
            row->combo->setGeometry(place);
        }
        if (row->check)
            row->check->setGeometry(PL::CheckRect(row->index, right));
    }
}

// An index outside the rows leaves the current row as it was, so a press below the last row need
// not clear the highlight. Before the first press m_currentRow is -1, row() gives null and there
// is no old highlight to take away.
void CPropertyList::makeCurrent(int index)
{
    if (index == m_currentRow || index < 0 || index >= GetRowCount())
        return;
    if (const PropertyRow* old = row(m_currentRow))
        m_rows[static_cast<std::size_t>(old->index)]->highlighted = false;
    m_currentRow = index;
    m_rows[static_cast<std::size_t>(index)]->highlighted = true;
    update();
}

// The edit and combo places depend on the list's width, so they are worked out again at each
// resize.
void CPropertyList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeEditors();
}

void CPropertyList::mousePressEvent(QMouseEvent* event)
{
    // Taking the focus makes the editor that had it lose it, and a combo box then reports
    // UWM_COMBO_CLOSEUP before the highlight moves.
    setFocus(Qt::MouseFocusReason);
    makeCurrent(PL::RowAt(event->position().toPoint().y(), GetRowCount()));
    QWidget::mousePressEvent(event);
}

// Watches the editors' presses without using them up: the base class returns false, so the editor
// still gets its click after its row has become current.
bool CPropertyList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        for (const std::unique_ptr<PropertyRow>& row : m_rows) {
            const bool onEditor = watched == row->edit || watched == row->check || watched == row->combo
                || (row->combo && watched == row->combo->lineEdit());
            if (onEditor) {
                makeCurrent(row->index);
                break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CPropertyList::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(kSettingsGridColor);
    painter.setBrush(Qt::white);
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rect, so the rect is
    // made smaller by one to keep them inside. The fill after it wipes the top edge and leaves the
    // left, right and bottom ones.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // The top line is the dialog's.
    painter.fillRect(QRect(1, 0, width() - 2, height() - 1), Qt::white);
    painter.setFont(font());
    for (const std::unique_ptr<PropertyRow>& row : m_rows)
        paintRow(painter, *row);
}

// Paints one row's cell, reading the combo's choice and the check state from the editors at that
// moment. The highlight goes down first so that the grid lines and the text lie over it.
void CPropertyList::paintRow(QPainter& painter, const PropertyRow& row) const
{
    const QColor grey = QColorFromColorRef(kGrayTextColor);
    const int right = row.rect.right() + 1;
    const int top = row.rect.top();
    const int bottom = row.rect.bottom() + 1;
    if (row.highlighted && !row.disabled)
        painter.fillRect(PL::HighlightRect(row.index, right), kHighlightColor);
    painter.setPen(kSettingsGridColor);
    painter.drawLine(0, bottom, width(), bottom);
    painter.drawLine(right, top, right, bottom);
    if (!row.label.isEmpty()) {
        // Disabled wins over highlighted: a disabled row that is current gets no highlight fill,
        // and white text would vanish on the white ground.
        painter.setPen(row.disabled ? grey : row.highlighted ? QColor(Qt::white) : kLabelColor);
        // A label never runs into its row's editor.
        painter.drawText(QRect(PL::LabelTextPoint(row.index), QPoint(right - 2, bottom - 1)),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, row.label);
    }
    if (row.combo) {
        // Every combo row that can be opened shows the arrow, so it reads as a choice.
        if (row.combo->isEnabled())
            PaintComboArrow(painter, PL::ComboArrowRect(row.index, width()), m_arrowImage, PL::kComboArrowSource);
        // An editable combo shows its text in its own line edit, so painting it here would double
        // it. An index of -1 means nothing is chosen.
        if (!row.comboEditable && row.combo->currentIndex() >= 0) {
            painter.setPen(row.combo->isEnabled() ? QColor(Qt::black) : grey);
            const QPoint at = PL::ComboTextPoint(row.index, right);
            painter.drawText(QRect(at, QPoint(PL::ComboArrowRect(row.index, width()).left() - 1, bottom - 1)),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, row.combo->currentText());
        }
    }
    if (row.check) {
        // The word is grey in enabled rows too.
        painter.setPen(grey);
        DrawTextAt(painter, PL::CheckWordPoint(row.index, right), row.check->isChecked() ? m_yesText : m_noText);
    }
}
