#pragma once

#include "controls/SkinDialog.h"

#include <QFont>
#include <QString>

#include <cstdint>

class CHandCursorButton;
class CQvBitmapButton;
class QPlainTextEdit;

// The tip of the day: a 430 x 180 skinned dialog with the tip in a dark read-only box and
// a check that keeps the tips coming. OK writes the check into the caller's option; Cancel
// and the close button leave it as it was.
class CEverydayTipDlg : public SkinModalDialog {
    Q_OBJECT
public:
    CEverydayTipDlg(const QString& tipText, std::uint8_t* showTips, QWidget* parent = nullptr);

    void accept() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CQvBitmapButton* createButton(const char* name);
    void placeControls();
    void loadTexts();

    std::uint8_t* m_showTips;
    CQvBitmapButton* m_pBtnOK;
    CQvBitmapButton* m_pBtnCancel;
    CQvBitmapButton* m_pBtnClose;
    CHandCursorButton* m_pCheckShow;
    QPlainTextEdit* m_pEditTip;
    QFont m_tipFont;
};
