#include "controls/FittedCaption.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QRadioButton>
#include <QStyle>
#include <QTextDocument>

#include <algorithm>

namespace {

constexpr char kWholeCaption[] = "wholeCaption";
constexpr int kSmallestPixelSize = 10;

// One pixel smaller, and never taller than the box; false at the smallest size.
bool ShrinkFont(QFont& font, int boxHeight)
{
    const int pixels = std::min(font.pixelSize() > 0 ? font.pixelSize() : QFontMetrics(font).height(), boxHeight + 1);
    if (pixels <= kSmallestPixelSize)
        return false;
    font.setPixelSize(pixels - 1);
    return true;
}

// The caption's words on at most lines lines, each no wider than room; empty when they
// do not fit so.
QString WrappedCaption(const QString& caption, const QFontMetrics& metrics, int room, int lines)
{
    if (metrics.horizontalAdvance(caption) <= room)
        return caption;
    QStringList wrapped;
    for (const QString& word : caption.split(u' ', Qt::SkipEmptyParts)) {
        const QString joined = wrapped.isEmpty() ? word : wrapped.back() + u' ' + word;
        if (!wrapped.isEmpty() && metrics.horizontalAdvance(joined) <= room)
            wrapped.back() = joined;
        else
            wrapped << word;
        if (metrics.horizontalAdvance(wrapped.back()) > room || wrapped.size() > lines)
            return {};
    }
    return wrapped.join(u'\n');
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
    // The whole caption, on as many lines as the box is high; a smaller font first, down
    // to a size still read with ease; then the end goes.
    QFont font = button.font();
    QString shown;
    for (;;) {
        const QFontMetrics metrics(font);
        shown = WrappedCaption(caption, metrics, room, std::max(1, button.height() / metrics.lineSpacing()));
        if (!shown.isEmpty() || !ShrinkFont(font, button.height()))
            break;
    }
    if (font != button.font())
        button.setFont(font);
    const bool whole = !shown.isEmpty();
    if (!whole)
        shown = QFontMetrics(font).elidedText(caption, Qt::ElideRight, room);
    button.setText(shown);
    // A tool tip that might be markup is drawn as rich text: such a caption goes escaped.
    const QString toolTip = Qt::mightBeRichText(caption) ? Qt::convertFromPlainText(caption) : caption;
    button.setToolTip(whole ? QString() : toolTip);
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
