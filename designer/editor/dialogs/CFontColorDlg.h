#pragma once

#include "common/LogFont.h"
#include "controls/helpers/ColorRef.h"
#include "designer/editor/dialogs/CDesignerSubDialog.h"

class QComboBox;
class QFontDialog;

// The font of a chosen QFont as a LOGFONT: face, character height in pixels, weight,
// italic, underline and strike-out from the choice; the fields a font dialog does not
// show (escapement, orientation, character set, precisions, quality) kept from before.
LogFont LogFontFromChosenFont(const QFont& font, const LogFont& before);

// The font-and-colour dialog of the designer's buttons and texts: a font chooser with its
// effects and a text colour among the sixteen standard ones (a colour not among them is
// offered too). Non-native, so that tests answer it.
class CFontColorDlg : public CDesignerSubDialog {
public:
    CFontColorDlg(std::string hostFolder, const LogFont& font, COLORREF color, QWidget* parent = nullptr);

    LogFont chosenFont() const;
    COLORREF chosenColor() const;

private:
    LogFont m_before;
    QFontDialog* m_pFonts;
    QComboBox* m_pColors;
};

// Runs the dialog; on OK stores the font and colour and answers true.
bool ChooseFontAndColor(const std::string& hostFolder, QWidget* parent, LogFont& font, COLORREF& color);
