#pragma once

#include "controls/PictureLoader.h"
#include "controls/SkinDialog.h"
#include "mainprogram/titles/CropGeometry.h"

#include <QFont>
#include <QImage>
#include <QTimer>

#include <optional>

class CQvBitmapButton;
class CSkinCheckButton;
class CSkinRadioButton;
class CSkinSpinEdit;
class QLineEdit;
struct SourceItem;

// Sets one video title's cropping: on or off, the automatic stop, the mode and the crop
// rectangle in source pixels, drawn in red over the title's thumbnail, which is read beside the
// window's thread and shows when it comes. The title changes only on OK.
class CCropSettingsDlg : public SkinModalDialog {
    Q_OBJECT
public:
    static constexpr QSize kSize{360, 500};

    explicit CCropSettingsDlg(SourceItem& item, QWidget* parent = nullptr);

    void accept() override; // OnOK
    QRect previewRect() const { return m_previewRect; }
    // The red frame as drawn now; none while the source has no size.
    std::optional<CropGeometry::Frame> cropFrame() const { return m_cropFrame; }
    // The thumbnail has been looked at, and shows when the file holds a picture.
    bool thumbnailLooked() const { return m_thumbnailLooked; }
    // The look has waited its limit for the thumbnail's disk, and the dialog says so.
    bool thumbnailSilent() const { return m_thumbnailSilent; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CQvBitmapButton* createButton(const char* name, const char* image);
    CSkinCheckButton* createCheck(const char* name, const QString& text);
    CSkinRadioButton* createRadio(const char* name, const QString& text);
    CSkinSpinEdit* createSpin(const char* name);
    QLineEdit* createSizeEdit(const char* name);
    void OnInitDialog();
    void OnCheckToggled();
    void OnRadioSelected(CSkinRadioButton* radio);
    void OnSpinChanged();
    CropGeometry::Crop editedCrop() const;
    void enableSpins(bool enable);

    SourceItem& m_item;
    CQvBitmapButton* m_pBtnClose;
    CQvBitmapButton* m_pBtnCancel;
    CQvBitmapButton* m_pBtnOK;
    CSkinCheckButton* m_pCheckEnable;
    CSkinCheckButton* m_pCheckAutoStop;
    CSkinRadioButton* m_pRadioNormal;
    CSkinRadioButton* m_pRadioOutline;
    CSkinRadioButton* m_pRadioAuto;
    CSkinSpinEdit* m_pSpinLeft;
    CSkinSpinEdit* m_pSpinRight;
    CSkinSpinEdit* m_pSpinTop;
    CSkinSpinEdit* m_pSpinBottom;
    QLineEdit* m_pEditSourceSize;
    QLineEdit* m_pEditTargetSize;
    QRect m_previewRect;
    std::optional<CropGeometry::Frame> m_cropFrame;
    QImage m_thumbnail; // stretched to the preview; null without a thumbnail file
    PictureLoader m_thumbnailLoader;
    QTimer m_thumbnailLimit; // the look's wait for its disk
    bool m_thumbnailSilent = false; // its disk did not answer within the limit
    bool m_thumbnailLooked = false;
    QFont m_titleFont;
    QFont m_labelFont;
    QFont m_controlFont;
};
