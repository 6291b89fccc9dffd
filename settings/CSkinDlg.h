#pragma once

#include "settings/SettingsChoiceDialog.h"
#include "settings/SkinEntry.h"

#include <vector>

struct SkinSettings;

// The skin: the skins of the "skin" folder with the current one chosen. OK on a skin with
// another resource file writes it into the caller's SkinSettings.
class CSkinDlg : public SettingsChoiceDialog {
    Q_OBJECT
public:
    explicit CSkinDlg(SkinSettings* skin);

public slots:
    void accept() override;

private:
    void FillSkins();

    SkinSettings* m_skin;
    std::vector<SkinEntry> m_entries; // in list order
};
