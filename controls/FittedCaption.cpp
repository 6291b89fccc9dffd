#include "controls/FittedCaption.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QRadioButton>
#include <QStyle>

namespace {

constexpr char kWholeCaption[] = "wholeCaption";
constexpr int kSmallestPixelSize = 10;

// One pixel smaller; false at the smallest size.
bool ShrinkFont(QFont& font)
{
    const int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontMetrics(font).height();
    if (pixels <= kSmallestPixelSize)
        return false;
    font.setPixelSize(pixels - 1);
    return true;
}

void Fit(QAbstractButton& button)
{
    const QString caption = button.property(kWholeCaption).toString();
    const bool radio = qobject_cast<QRadioButton*>(&button) != nullptr;
    const QStyle& style = *button.style();
    const int indicator
        = style.pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr, &button)
        + style.pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing, nullptr,
                            &button);
    const int room = button.width() - indicator;
    // A smaller font first, down to a size still read with ease; then the end goes.
    QFont font = button.font();
    while (QFontMetrics(font).horizontalAdvance(caption) > room && ShrinkFont(font)) {
    }
    if (font != button.font())
        button.setFont(font);
    const QString shown = QFontMetrics(font).elidedText(caption, Qt::ElideRight, room);
    button.setText(shown);
    button.setToolTip(shown == caption ? QString() : caption);
}

class CaptionFitter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::Resize)
            Fit(*static_cast<QAbstractButton*>(watched));
        return false;
    }
};

} // namespace

void SetFittedCaption(QAbstractButton& button, const QString& caption)
{
    button.setProperty(kWholeCaption, caption);
    if (!button.findChild<CaptionFitter*>(QString(), Qt::FindDirectChildrenOnly))
        button.installEventFilter(new CaptionFitter(&button));
    Fit(button);
}
