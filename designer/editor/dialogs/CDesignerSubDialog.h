#pragma once

#include "controls/SkinDialog.h"
#include "designer/editor/PaintSubDialogFrame.h"

#include <QString>

#include <string>

class CQvBitmapButton;
class QLineEdit;

// The base of the editor's smaller dialogs: frameless and modal, with the sub-dialog
// frame, the window text on the caption band in the title font, and controls named by
// role and id. OK and Cancel sit at the bottom right, the close button on the caption.
class CDesignerSubDialog : public SkinModalDialog {
public:
    CDesignerSubDialog(std::string hostFolder, const char* className, QWidget* parent);

    const std::string& hostFolder() const { return m_hostFolder; }

protected:
    // A button drawn from the strip "skin/menu_dlg/<file>" at its place.
    CQvBitmapButton* createButton(const char* role, int id, const std::string& file, QRect place);
    // Sizes the dialog and places OK, Cancel and close; centres it on its screen.
    void placeFrame(int width, int height);
    // Button texts: empty ones keep the strip's face.
    void setAnswerTexts(const QString& ok, const QString& cancel);
    // Frames of the given colour one pixel outside each widget.
    void paintBoxFrames(QPainter& painter, std::initializer_list<const QWidget*> widgets, QColor color) const;

    void paintEvent(QPaintEvent* event) override;
    // Drawn over the frame and caption.
    virtual void paintBody(QPainter& painter);

    CQvBitmapButton* m_pBtnOK;
    CQvBitmapButton* m_pBtnCancel;
    CQvBitmapButton* m_pBtnClose;

private:
    std::string m_hostFolder;
    SubDialogFrame m_frame;
};

// The name of a control: its role and id.
QString ControlName(const char* role, int id);
