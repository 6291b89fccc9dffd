// A person at a program's window, as a Qt input plugin that tests load into the real
// QvDiscoria: QT_QPA_GENERIC_PLUGINS="QvPersonAtTheWindow:<button>" clicks the button of
// that object name once, as soon as a shown window offers it enabled, then notes in
// "person.txt" beside the program when that window hides and shows again.
// "QvPersonAtTheWindow:<button>:<shown>" waits until the window also shows the object named
// <shown>: the source list, say, which shows once a load has listed its files.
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
    Person(const QString& buttonName, const QString& shownName)
        : m_buttonName(buttonName)
        , m_shownName(shownName)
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
            const auto* shown = m_shownName.isEmpty() ? window : window->findChild<QWidget*>(m_shownName);
            if (button && button->isVisible() && button->isEnabled() && shown && shown->isVisible()) {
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
    QString m_shownName;
    QTimer m_look;
    QPointer<QWidget> m_window;
    bool m_shown = true;
};

} // namespace

class PersonAtTheWindow : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "PersonAtTheWindow.json")
public:
    QObject* create(const QString&, const QString& buttonAndShown) override
    {
        // The programs this one starts get no person of their own.
        qunsetenv("QT_QPA_GENERIC_PLUGINS");
        return new Person(buttonAndShown.section(':', 0, 0), buttonAndShown.section(':', 1, 1));
    }
};

#include "PersonAtTheWindow.moc"
