#pragma once

#include "common/LogFont.h"
#include "controls/SkinDialog.h"

#include <cstdint>

class CQvBitmapButton;
class CSkinCheckButton;
class QLineEdit;
class TitleDialogChooser;
struct SourceItem;

// Switches one video title's subtitles on or off and sets their SRT file, font and
// colour, working on the title itself: Cancel puts the font and colours back, OK takes
// the file and the switch.
class CSubtitleSettingsDlg : public SkinModalDialog {
    Q_OBJECT
public:
    static constexpr QSize kSize{450, 200};

    CSubtitleSettingsDlg(SourceItem& item, TitleDialogChooser& chooser, QWidget* parent = nullptr);

    void accept() override; // OnOK
    void reject() override; // OnCancel

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CQvBitmapButton* createButton(const char* name, const char* image);
    void placeControls();
    void readTexts();
    void enableFileControls(bool on);
    void OnFont();
    void OnColor();
    void OnBrowse();

    SourceItem& m_item;
    TitleDialogChooser& m_chooser;
    QString m_selectFile;
    QString m_subtitleFiles;
    CQvBitmapButton* m_pBtnClose;
    CQvBitmapButton* m_pBtnOK;
    CQvBitmapButton* m_pBtnCancel;
    CQvBitmapButton* m_pBtnFont;
    CQvBitmapButton* m_pBtnColor;
    CSkinCheckButton* m_pCheckEnable;
    QLineEdit* m_pEditFile;
    CQvBitmapButton* m_pBtnBrowse;

    // Taken at construction, for Cancel.
    uint32_t m_clrFont;
    uint32_t m_clrFontBK;
    LogFont m_subtitleFont;
    int32_t m_lFontSize;
    uint8_t m_bBoldFont;
    uint8_t m_bViewBK;
};
