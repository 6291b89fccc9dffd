#include "platform/PlainMessage.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QThread>

#include <cstdio>

namespace {

// A box needs the widget application, its GUI thread, and a display that someone sees.
bool CanShowMessageBox()
{
    const auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!application || QThread::currentThread() != application->thread())
        return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace

void ShowPlainMessage(const std::string& text, const std::string& caption)
{
    if (CanShowMessageBox()) {
        // The words may name a path: they are shown as they are, never as markup.
        QMessageBox box(QMessageBox::Information, QString::fromStdString(caption), QString::fromStdString(text),
                        QMessageBox::Ok);
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return;
    }
    const std::string line = caption + ": " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}
