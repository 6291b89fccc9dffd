#pragma once

#include "settings/SettingsDialogFrame.h"

#include <QImage>

class CSettingsComboBox;
class QLabel;
class SkinResourceLibrary;

// The frame of the language and skin dialogs: a label and, below it, one list to choose
// from, drawn as a white framed field with the skin's drop-down arrow.
class SettingsChoiceDialog : public SettingsDialogFrame {
    Q_OBJECT
protected:
    // listName names the list; dropHeight is how far it drops.
    SettingsChoiceDialog(const char* name, const char* listName, int dropHeight);

    // The buttons' pictures and the arrow.
    void loadImages(const SkinResourceLibrary& library);
    void setLabelText(const QString& text);

    void paintEvent(QPaintEvent* event) override;

    CSettingsComboBox* m_list;

private:
    QLabel* m_label;
    QImage m_arrowImage;
};
