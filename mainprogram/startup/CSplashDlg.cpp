/*
 * Draws a start-up picture with three texts laid over it. The constructor does the loading: fonts,
 * bitmap and the texts, which callbacks store from the language section. showWithoutActivating
 * then puts the window up, and paintEvent draws the whole picture again from those members
 * whenever Qt asks.
 */
#include "mainprogram/startup/CSplashDlg.h"

#include "controls/DefaultFonts.h"
#include "controls/LanguageSection.h"
#include "controls/helpers/DrawTextAt.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace {

constexpr int kBoldWeight = 700;

} // namespace

CSplashDlg::CSplashDlg(const std::string& programFolder)
    : welcomeFont(ArialFont(28, 0, kBoldWeight))
    , loadingFont(ArialFont(22, 0, kBoldWeight))
    , footerFont(ArialFont(15, 0, 0))
    , m_bitmap(QStringLiteral(":/bitmap/141.bmp"))
{
    setObjectName(QStringLiteral("CSplashDlg"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(kSplashSize);
    // The size must be fixed before this, as rect() gives half of it: on a 1920 x 1080 area at 0,
    // 0 the corner is 959 - 209, 539 - 114, so 750, 425.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    ReadLanguageSection(LanguageFilePath(programFolder), "dlg_splashscreen",
                        LanguageSection()
                            .key("enjoy", [this](const QString& text) { welcomeText = text; })
                            .key("loading", [this](const QString& text) { loadingText = text; })
                            .key("copyright", [this](const QString& text) { footerText = text; }));
}

void CSplashDlg::showWithoutActivating()
{
    show();
    repaint();
    QCoreApplication::processEvents();
}

void CSplashDlg::UWM_SPLASH_QUIT()
{
    close();
}

void CSplashDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_bitmap);
    painter.setPen(Qt::white);
    painter.setFont(welcomeFont);
    DrawTextAt(painter, {5, 3}, welcomeText);
    painter.setFont(loadingFont);
    // Measured from the right and bottom edges: at 420 x 230 this is 225, 185.
    DrawTextAt(painter, {width() - 195, height() - 45}, loadingText);
    painter.setFont(footerFont);
    DrawTextAt(painter, {3, height() - 20}, footerText);
}
