#pragma once

#include "settings/SettingsDialogFrame.h"

#include <functional>

struct GeneralOptions;
class CPropertyList;
class CSettingsComboBox;

// The options: seven rows over the caller's GeneralOptions, edited in place on OK, and two
// buttons that run the filter setup tool and wait for it. A worker count outside 1 to 5 is
// set to 1 in the caller's record as soon as the dialog shows it.
class COptionsDlg : public SettingsDialogFrame {
    Q_OBJECT
public:
    // Asks for a folder; an empty answer cancels.
    using FolderChooser = std::function<QString(QWidget* parent, const QString& title)>;

    explicit COptionsDlg(GeneralOptions* options);
    ~COptionsDlg() override;

    void setFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }
    // The system's folder browser.
    static QString ChooseFolder(QWidget* parent, const QString& title);

    // The rows of the list, in order.
    enum Row { ShowTip, ShutDown, AutoCheck, TempFolder, Threads, Eject, ConvertStdMpeg, RowCount };

public slots:
    void accept() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildRows();
    void FillValues();
    void StoreValues(const std::u16string& folder);
    void OnBrowseTempFolder(CSettingsComboBox* combo);
    void showTempFolder(const QString& folder);
    void runFilterSetup(const char* commandLine);
    bool ticked(Row row) const;

    GeneralOptions* m_options;
    CPropertyList* m_list;
    CQvBitmapButton* m_pBtnRepairFilters;
    CQvBitmapButton* m_pBtnForceFilters;
    FolderChooser m_chooseFolder = &COptionsDlg::ChooseFolder;
    bool m_browsing = false;

    QString m_labels[RowCount];
    QString m_browseText;
    QString m_yesText = QStringLiteral("Yes");
    QString m_noText = QStringLiteral("No");
    QString m_chooseFolderText;
};
