#pragma once

#include "controls/CMessageDlg.h"
#include "controls/CQvBitmapButton.h"
#include "tests/support/BuildFolders.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

// Answers each skinned message box that opens while it lives with the button the chooser
// names for its text (m_pBtnYes, m_pBtnNo...; m_pBtnOK without a chooser) and keeps the
// texts it answered. A box that does not show that button is left to another answerer.
class MessageAnswerer {
public:
    using Chooser = std::function<const char*(const QString& text)>;

    explicit MessageAnswerer(Chooser chooser = {})
        : m_chooser(std::move(chooser))
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { answer(); });
        m_poll.start(10);
    }

    explicit MessageAnswerer(const char* button)
        : MessageAnswerer([button](const QString&) { return button; })
    {
    }

    // Other modal dialogs that open (a settings dialog a key opened) end as Cancel ends them.
    void cancelOtherDialogs() { m_cancelOthers = true; }
    // Each box it answers is saved first, as it looks, under this name in the tests folder.
    void saveScreenshotAs(std::string fileName) { m_screenshot = std::move(fileName); }

    std::vector<QString> texts;

private:
    void answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<CMessageDlg*>(modal)) {
            const QString text = dialog->findChild<QPlainTextEdit*>()->toPlainText();
            const char* name = m_chooser ? m_chooser(text) : "m_pBtnOK";
            auto* button = dialog->findChild<CQvBitmapButton*>(QString::fromLatin1(name));
            if (!button || !button->isVisible())
                return;
            texts.push_back(text);
            if (!m_screenshot.empty())
                dialog->grab().save(QString::fromStdString(TestProgramFolder() + m_screenshot));
            QTest::mouseClick(button, Qt::LeftButton);
        } else if (auto* other = qobject_cast<QDialog*>(modal); other && m_cancelOthers) {
            other->reject();
        }
    }

    Chooser m_chooser;
    bool m_cancelOthers = false;
    std::string m_screenshot;
    QTimer m_poll;
};
