// The window's shortcut keys, handled before the focused control sees them unless that
// control edits with the key itself. The play window's own keys are the preview's.
#include "mainprogram/CMainDlg.h"

#include "mainprogram/commands/AcceleratorTable.h"
#include "mainprogram/commands/EditKeysFirst.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>

void CMainDlg::InitAccelerators()
{
    // The disc label, copies, time and target edits keep their editing keys.
    auto* editKeys = new EditKeysFirst(this);
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        editKeys->watch(edit);
    for (const Accelerator& accelerator : AcceleratorTable()) {
        auto* shortcut = new QShortcut(accelerator.keys, this);
        connect(shortcut, &QShortcut::activated, this, [this, command = accelerator.command] { OnCommand(command); });
    }
}

void CMainDlg::keyPressEvent(QKeyEvent* event)
{
    // Escape and Enter never close the window.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
