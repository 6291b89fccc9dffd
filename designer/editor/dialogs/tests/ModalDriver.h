#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

// Acts on the modal dialogs a test opens in its own process, as a person would: one step
// at a time on whichever dialog is on top, and every message answered with Enter and kept.
class ModalDriver : public QObject {
public:
    using Step = std::function<void(QWidget& dialog)>;

    explicit ModalDriver(std::vector<Step> steps)
        : m_steps(steps.begin(), steps.end())
    {
        connect(&m_timer, &QTimer::timeout, this, &ModalDriver::tick);
        m_timer.start(20);
    }

    const std::vector<std::string>& messages() const { return m_messages; }

    static void Click(QWidget& dialog, const char* name)
    {
        if (auto* button = dialog.findChild<QAbstractButton*>(QString::fromLatin1(name)))
            button->click();
        else
            ADD_FAILURE() << "no button " << name;
    }

private:
    void tick()
    {
        QWidget* window = QApplication::activeModalWidget();
        if (!window || !window->isVisible() || m_busy || window == m_stepping)
            return;
        if (window->objectName() == QLatin1String("CMessageDlg")) {
            if (const auto* text = window->findChild<QPlainTextEdit*>())
                m_messages.push_back(text->toPlainText().toStdString());
            later(window, [window] { QTest::keyClick(window, Qt::Key_Return); });
        } else if (!m_steps.empty()) {
            Step step = std::move(m_steps.front());
            m_steps.pop_front();
            later(window, [window, step] { step(*window); });
        }
    }

    // Runs the step from the event loop, so that a dialog it opens gets a loop of its own.
    void later(QWidget* window, std::function<void()> step)
    {
        m_busy = true;
        QTimer::singleShot(0, window, [this, window, step] {
            m_busy = false;
            // A step that waits runs the event loop: the next step waits for it, while a
            // dialog or message it opens is driven meanwhile.
            QWidget* const outer = m_stepping;
            m_stepping = window;
            step();
            m_stepping = outer;
        });
    }

    std::deque<Step> m_steps;
    std::vector<std::string> m_messages;
    QTimer m_timer;
    bool m_busy = false;
    QWidget* m_stepping = nullptr;
};
