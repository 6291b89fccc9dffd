// A person at a program's window, as a Qt input plugin that tests load into the real
// QvDiscoria: QT_QPA_GENERIC_PLUGINS="QvPersonAtTheWindow:<button>" clicks the button of
// that object name once, as soon as a shown window offers it enabled, then notes in
// "person.txt" beside the program when that window hides and shows again.
#include <QAbstractButton>
#include <QApplication>
#include <QGenericPlugin>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <fstream>

namespace {

class Person : public QObject {
public:
    explicit Person(const QString& buttonName)
        : m_buttonName(buttonName)
    {
        connect(&m_look, &QTimer::timeout, this, &Person::look);
        m_look.start(20);
    }

private:
    void look()
    {
        if (m_window) {
            if (m_window->isVisible() != m_shown) {
                m_shown = !m_shown;
                note(m_shown ? "shown" : "hidden");
            }
            return;
        }
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* button = window->isVisible() ? window->findChild<QAbstractButton*>(m_buttonName) : nullptr;
            if (button && button->isVisible() && button->isEnabled()) {
                m_window = window;
                QTest::mouseClick(button, Qt::LeftButton);
                note("clicked");
                return;
            }
        }
    }

    static void note(const char* what)
    {
        std::ofstream((QCoreApplication::applicationDirPath() + "/person.txt").toStdString(), std::ios::app)
            << what << "\n";
    }

    QString m_buttonName;
    QTimer m_look;
    QPointer<QWidget> m_window;
    bool m_shown = true;
};

} // namespace

class PersonAtTheWindow : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "PersonAtTheWindow.json")
public:
    QObject* create(const QString&, const QString& buttonName) override
    {
        // The programs this one starts get no person of their own.
        qunsetenv("QT_QPA_GENERIC_PLUGINS");
        return new Person(buttonName);
    }
};

#include "PersonAtTheWindow.moc"
