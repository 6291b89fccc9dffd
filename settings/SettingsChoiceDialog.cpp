/*
 * Lays out a label above a single drop-down list and paints the list's closed field itself. The
 * constructor puts both children at fixed places; a derived dialog then supplies the pictures and
 * the label's text. paintEvent takes the field's place, font and chosen text from the list on each
 * repaint.
 */
#include "settings/SettingsChoiceDialog.h"

#include "controls/DefaultFonts.h"
#include "controls/SkinResourceLibrary.h"
#include "controls/UiFonts.h"
#include "settings/CSettingsComboBox.h"

#include <QLabel>
#include <QPainter>

namespace {

constexpr QSize kDialogSize{430, 150};
constexpr int kFaceFontHeight = 16;
constexpr int kItemHeight = 16;
constexpr QPoint kListPlace{20, 50};
constexpr QPoint kLabelPlace{6, 30};
constexpr int kArrowImage = 216;
constexpr QSize kArrowSize{20, 21};

} // namespace

SettingsChoiceDialog::SettingsChoiceDialog(const char* name, const char* listName, int dropHeight)
    : SettingsDialogFrame(name, kDialogSize, AnswerButtonInset::ShortDialog)
    , m_list(new CSettingsComboBox(this, CSettingsComboBox::Style::DropDownList))
    , m_label(new QLabel(this))
{
    m_list->setObjectName(QString::fromUtf8(listName));
    m_list->SetItemHeight(kItemHeight);
    m_list->setFont(SettingsArialFont(kFaceFontHeight));
    m_list->setGeometry(QRect(kListPlace, QSize(width() - 31, dropHeight)));
    // paintEvent draws the chosen text, so a new index has to repaint the dialog.
    connect(m_list, &QComboBox::currentIndexChanged, this, qOverload<>(&QWidget::update));

    m_label->setObjectName(QStringLiteral("labelText"));
    m_label->setTextFormat(Qt::PlainText);
    QFont labelFont;
    if (g_staticFont)
        labelFont = *g_staticFont;
    else
        CreateDefaultTextFont(&labelFont);
    m_label->setFont(labelFont);
    QPalette colours = m_label->palette();
    colours.setColor(QPalette::WindowText, SkinTextColor());
    m_label->setPalette(colours);
    // Both corners are inclusive: a width of 430 gives (6, 30) to (423, 49), which ends on the row
    // above the list.
    m_label->setGeometry(QRect(kLabelPlace, QPoint(width() - 7, kListPlace.y() - 1)));
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void SettingsChoiceDialog::loadImages(const SkinResourceLibrary& library)
{
    loadButtonImages(library);
    m_arrowImage = library.bitmap(kArrowImage);
}

void SettingsChoiceDialog::setLabelText(const QString& text)
{
    m_label->setText(text);
}

void SettingsChoiceDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintFrame(painter, SkinTextColor());
    const QRect face = m_list->geometry();
    painter.setPen(kSettingsGridColor);
    painter.setBrush(Qt::white);
    // The pen's outline reaches one pixel past the rectangle's width and height, so -1 puts the
    // right line in the last column and -2 leaves the list's bottom row unpainted.
    painter.drawRect(face.adjusted(0, 0, -1, -2));
    if (m_list->currentIndex() >= 0) {
        painter.setPen(Qt::black);
        painter.setFont(m_list->font());
        painter.drawText(face.adjusted(2, 2, -kArrowSize.width(), 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         m_list->currentText());
    }
    // QRect::right() is the last column inside, hence the + 1 that ends the arrow flush with the
    // field.
    PaintComboArrow(painter, QRect(QPoint(face.right() + 1 - kArrowSize.width(), face.top()), kArrowSize), m_arrowImage,
                    QRect(QPoint(0, 0), kArrowSize));
}
