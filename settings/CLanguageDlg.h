#pragma once

#include "settings/SettingsChoiceDialog.h"

// The language: the languages of the language file with the enabled one chosen. OK makes
// another language the enabled one and saves the file; the dialog then ends with IDOK.
class CLanguageDlg : public SettingsChoiceDialog {
    Q_OBJECT
public:
    CLanguageDlg();

public slots:
    void accept() override;

private:
    void FillLanguages();
};
