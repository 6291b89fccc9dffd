#pragma once

#include "settings/AdvancedSettingsModel.h"
#include "settings/SettingsDialogFrame.h"

#include <memory>

class CPropertyList;
class CSettingsComboBox;
class CHandCursorButton;

// The advanced conversion settings: 27 rows over a copy of the caller's encoding record,
// written back whole on OK together with the ffdshow resize and flip values. The rows
// show what the model holds; every choice and tick goes to the model first.
class CAdvancedSettingsDlg : public SettingsDialogFrame {
    Q_OBJECT
public:
    explicit CAdvancedSettingsDlg(EncodingRecord* record);
    ~CAdvancedSettingsDlg() override;

public slots:
    void accept() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildRows(const QString (&labels)[AdvancedRow::Count], const AdvancedWords& words);
    void OnComboCloseUp(CSettingsComboBox* combo);
    void OnCheckClicked(CHandCursorButton* check);
    // The typed edit texts go to the model before it changes anything.
    void takeEditTexts();
    // Shows what the model holds now.
    void showModel();

    EncodingRecord* m_callerRecord;
    CPropertyList* m_list;
    std::unique_ptr<AdvancedSettingsModel> m_model; // none when the rows were never built
};
