// A designer library that runs the real menu editor of "QvPageDesignerReal.so" beside it
// and answers it through its keys: Return to any message, Escape to the editor, or Return
// (OK) when the program folder holds "editor-ok". It notes each editor it saw in
// "editor.txt" of the program folder.
#include "platform/Library.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <fstream>
#include <memory>

namespace {

void PressKey(QWidget* window, int key)
{
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        QCoreApplication::postEvent(window, new QKeyEvent(type, key, Qt::NoModifier));
}

} // namespace

extern "C" __attribute__((visibility("default"))) int ShowPageDesignerDlg()
{
    const std::string folder = LoadedFileFolder(reinterpret_cast<const void*>(&ShowPageDesignerDlg));
    const std::unique_ptr<LoadedLibrary> editor = LoadedLibrary::Open(folder + "QvPageDesignerReal.so");
    const auto show = editor ? editor->function<int (*)()>("ShowPageDesignerDlg") : nullptr;
    if (!show)
        return -1;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&folder] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window || !window->isVisible())
            return;
        if (window->objectName() == QLatin1String("CMenuEditorDlg")) {
            std::ofstream(folder + "editor.txt", std::ios::app) << "shown\n";
            PressKey(window, std::ifstream(folder + "editor-ok") ? Qt::Key_Return : Qt::Key_Escape);
        } else {
            PressKey(window, Qt::Key_Return);
        }
    });
    answer.start(500);
    return show();
}
