#pragma once

#include "common/LogFont.h"
#include "controls/helpers/ColorRef.h"
#include "controls/helpers/HeldPicture.h"
#include "designer/editor/dialogs/CDesignerSubDialog.h"

#include <QString>

#include <memory>

class CButtonImagePicker;
class CTimeSlider;
class PreviewPlayer;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;
struct MenuButton;
struct MenuProject;

// The properties of one title button: a background or none, taken from a frame of the
// title's video ("Use Source", at a time the slider picks over a live video window) or
// from a picture ("Use Image"), and the caption with its font and colour. OK writes the
// copy back and, when the frame's time changed, stores a JPEG of that frame as the
// picture the canvas shows and Save turns into the button's background.
class CTitleBtnPropertiesDlg : public CDesignerSubDialog {
public:
    CTitleBtnPropertiesDlg(std::string hostFolder, MenuButton& button, const MenuProject& project,
                           QWidget* parent = nullptr);
    ~CTitleBtnPropertiesDlg() override;

    void accept() override;

private:
    void createControls();
    void LoadTexts();
    void OpenVideo();
    void showSource(bool show);
    void OnEnableBackground();
    void OnUseSource();
    void OnUseImage();
    void OnEnableText();
    void OnTextChanged();
    void OnFont();
    void OnSliderMoved(int trackWidth, int left);
    void showFrame(const QImage& frame);
    QRect buttonRect() const;
    void paintEvent(QPaintEvent* event) override;
    void paintPreview(QPainter& painter) const;

    MenuButton& m_button;
    // The copy the dialog edits.
    bool m_video = false;
    bool m_seekable = false;
    int m_width = 0;
    int m_height = 0;
    int m_start = 0;
    int m_end = 0;
    int m_previewStart = 0;
    bool m_disableBackground = false;
    bool m_useOtherImage = false;
    std::string m_background;
    std::string m_source;
    std::string m_otherImage;
    LogFont m_font;
    COLORREF m_color = 0;
    QString m_text;
    mutable HeldPicture m_preview; // the button's picture at its size

    std::unique_ptr<PreviewPlayer> m_player;
    QString m_imageFilesLabel;

    QCheckBox* m_pEnableBackground;
    QRadioButton* m_pUseSource;
    QRadioButton* m_pUseImage;
    QCheckBox* m_pEnableText;
    CQvBitmapButton* m_pBtnFont;
    QPlainTextEdit* m_pText;
    CButtonImagePicker* m_pImages;
    CTimeSlider* m_pSlider;
    QLabel* m_pVideoWindow;
};

// What the canvas runs for the selected title button; IDOK after the button changed.
int RunTitleButtonProperties(const std::string& hostFolder, MenuButton& button, const MenuProject& project,
                             QWidget* parent);
