#pragma once

#include "controls/helpers/HeldPicture.h"
#include "designer/editor/dialogs/CDesignerSubDialog.h"
#include "designer/media/OperatedButtonRoles.h"

#include <vector>

class CButtonImagePicker;
class CSkinComboBox;
class QCheckBox;
class QLineEdit;
struct MenuPage;
struct MenuProject;
struct MenuTemplateState;

// The navigation buttons of the page the canvas shows: for each role whether it shows,
// its picture (stock, of the current template, or the user's own copied into the stock
// folder), and its caption with font and colour. OK writes the copies back to the page.
class COperatedButtonDlg : public CDesignerSubDialog {
public:
    // selected: the canvas's selected navigation button, whose role is shown first; may be null.
    COperatedButtonDlg(std::string hostFolder, MenuPage& page, std::int32_t pageMode, const MenuProject& project,
                       const MenuTemplateState* templateState, const OperatedButton* selected,
                       QWidget* parent = nullptr);

    void accept() override;

private:
    void createControls();
    void LoadTexts();
    void FillRoles(const OperatedButton* selected);
    void ShowRole();
    OperatedButton& role();
    void enableRoleControls(bool enabled);
    void OnEnable();
    void OnEnableBackground();
    void OnEnableText();
    void OnTextChanged();
    void OnFont();
    void paintEvent(QPaintEvent* event) override;

    MenuPage& m_page;
    const std::int32_t m_pageMode;
    const MenuProject& m_project;
    const MenuTemplateState* m_templateState;
    OperatedButtonCopies m_copies;
    std::vector<OperatedRoleEntry> m_roles;
    int m_shownRole = -1;
    HeldPicture m_preview; // the shown role's picture at its size

    CSkinComboBox* m_pRoles;
    CButtonImagePicker* m_pImages;
    QCheckBox* m_pEnable;
    QCheckBox* m_pEnableBackground;
    QCheckBox* m_pEnableText;
    QLineEdit* m_pText;
    CQvBitmapButton* m_pBtnFont;
};

// What the editor's Add Button command runs; IDOK after the page's buttons changed.
int RunOperatedButtonDlg(const std::string& hostFolder, MenuPage& page, std::int32_t pageMode,
                         const MenuProject& project, const MenuTemplateState* templateState,
                         const OperatedButton* selected, QWidget* parent);
