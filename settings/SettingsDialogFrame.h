#pragma once

#include "controls/LanguageSection.h"
#include "controls/SkinDialog.h"

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QImage>

class CQvBitmapButton;
class SkinResourceLibrary;

// Where the frame puts its buttons: OK and Cancel sit this far above the bottom edge.
enum class AnswerButtonInset {
    ListDialog = 30, // the options and advanced settings dialogs
    ShortDialog = 40, // the language, skin and shutdown dialogs
};

// The frame the five settings dialogs share: a caption-less skinned dialog of a fixed size,
// centred on the screen and dragged by its caption bar, with a close button on the bar and
// OK and Cancel at the bottom right. Close, Cancel and Escape end it with IDCANCEL; OK and
// Enter call accept(), which a dialog overrides to store its values.
class SettingsDialogFrame : public SkinModalDialog {
    Q_OBJECT
public:
    SettingsDialogFrame(const char* name, QSize size, AnswerButtonInset inset);

protected:
    // Gives the three buttons their skin pictures; the library is loaded by the dialog. A
    // library that did not load leaves them plain, with their captions and a drawn cross.
    void loadButtonImages(const SkinResourceLibrary& library);
    // The section keys every dialog has: "title", "ok" and "cancel".
    LanguageSection frameTexts();
    // The skinned face and the caption, in captionColor.
    void paintFrame(QPainter& painter, const QColor& captionColor) const;
    // A line in the grid colour along the top edge of a list, one pixel above it.
    static void paintLineAbove(QPainter& painter, const QRect& list);

    CQvBitmapButton* m_pBtnClose;
    CQvBitmapButton* m_pBtnOK;
    CQvBitmapButton* m_pBtnCancel;

private:
    CQvBitmapButton* createButton(const char* name);
    void centre();
};

// The colour of the lists' frames and grid lines, and of the settings combos' frames.
inline const QColor kSettingsGridColor(102, 102, 102);

// A combo's drop-down arrow: the skin's picture (the source part of arrow) at place, or a
// plain one drawn there when the skin gave none.
void PaintComboArrow(QPainter& painter, const QRect& place, const QImage& arrow, const QRect& source);
// Arial of the given LOGFONT height, regular: the settings lists' and combos' font.
QFont SettingsArialFont(int height);
// The skin colour of captions and labels.
QColor SkinTextColor();
