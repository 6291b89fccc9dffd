#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>

#include <string>

// The picture with three texts that shows while QvDiscoria starts: a frameless 420 x 230
// window in the screen's centre, shown without taking the focus. It lives on the GUI
// thread; the main window ends it once its own start-up has finished or failed.
class CSplashDlg : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kSplashSize{420, 230};

    // Reads its texts from the language file of the program folder (with a trailing '/').
    explicit CSplashDlg(const std::string& programFolder);

    // Shows the splash and paints it at once: the start-up that follows keeps the event
    // loop waiting.
    void showWithoutActivating();

public slots:
    void UWM_SPLASH_QUIT();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString welcomeText;
    QString loadingText;
    QString footerText;
    QFont welcomeFont;
    QFont loadingFont;
    QFont footerFont;
    QImage m_bitmap;
};
