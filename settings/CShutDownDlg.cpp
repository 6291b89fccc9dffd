/*
 * Builds the countdown dialog and drives it from a repeating timer. The constructor sets up the
 * labels, loads the button pictures, reads the texts and shows the first number before it starts
 * the timer. From then on each tick either shows the next number or accepts the dialog.
 */
#include "settings/CShutDownDlg.h"

#include "controls/DefaultFonts.h"
#include "controls/LanguageSection.h"
#include "controls/SkinGlobals.h"
#include "controls/SkinResourceLibrary.h"
#include "controls/UiFonts.h"

#include <QLabel>
#include <QPainter>

namespace {

constexpr QSize kDialogSize{430, 190};
constexpr QPoint kTimePlace{52, 52};
constexpr QPoint kAtOncePlace{52, 102};

} // namespace

CShutDownDlg::CShutDownDlg(std::chrono::milliseconds tickPeriod)
    : SettingsDialogFrame("CShutDownDlg", kDialogSize, AnswerButtonInset::ShortDialog)
    , m_timeLabel(new QLabel(this))
    , m_atOnceLabel(new QLabel(this))
    , m_timer(new QTimer(this))
{
    QFont labelFont;
    if (g_staticFont)
        labelFont = *g_staticFont;
    else
        CreateDefaultTextFont(&labelFont);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, SkinTextColor());
    const std::pair<QLabel*, QPoint> labels[] = {{m_timeLabel, kTimePlace}, {m_atOnceLabel, kAtOncePlace}};
    for (const auto& [label, place] : labels) {
        label->setTextFormat(Qt::PlainText);
        label->setFont(labelFont);
        label->setPalette(colours);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // The second point is the bottom right corner, not a size: in a dialog 430 wide the first
        // label runs from (52, 52) to (420, 92).
        label->setGeometry(QRect(place, QPoint(width() - 10, place.y() + 40)));
        label->setWordWrap(true);
    }
    m_timeLabel->setObjectName(QStringLiteral("timeText"));
    m_atOnceLabel->setObjectName(QStringLiteral("atOnceText"));

    SkinResourceLibrary library;
    // A skin that does not load leaves out its pictures only: the dialog counts the same.
    library.load(g_skinResourcePath);
    loadButtonImages(library);
    library.free();
    LanguageSection keys = frameTexts();
    keys.key("timedisp", [this](const QString& text) { m_timeText = text; }).key("atonce", [this](const QString& text) {
        m_atOnceLabel->setText(text);
    });
    ReadLanguageSection(LanguageFilePath(g_programFolder), "dlg_shutdown", keys);
    // Must follow the reading of the language section, which fills m_timeText; before that the
    // sentence is empty.
    showSeconds();
    connect(m_timer, &QTimer::timeout, this, &CShutDownDlg::OnTimer);
    m_timer->start(tickPeriod);
}

void CShutDownDlg::showSeconds()
{
    // The seconds show only through the sentence that holds them.
    QString sentence = m_timeText;
    // The replacement is made in a copy, so m_timeText keeps its "%s" for the next tick.
    m_timeLabel->setText(sentence.replace(QStringLiteral("%s"), QString::number(m_countdown.shownSeconds())));
}

void CShutDownDlg::OnTimer()
{
    if (m_countdown.tick()) {
        // The timer repeats by itself, so it is stopped before the dialog ends; no later tick can
        // then accept it again.
        m_timer->stop();
        accept();
        return;
    }
    showSeconds();
}

void CShutDownDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintFrame(painter, SkinTextColor());
}
