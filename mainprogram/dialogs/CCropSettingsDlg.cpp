/*
 * Edits the cropping of one title through controls that hold the working values until OK. The
 * constructor makes the controls, connects them and then calls OnInitDialog, which places them,
 * fills them from the title and starts the look for the thumbnail. Changes in the spins flow
 * through OnSpinChanged into the target size text and the red frame, which paintEvent draws over
 * the picture. The enabled state of the target size field doubles as the mark for Auto mode: the
 * check and radio handlers read it to decide whether the spins may be used. The title is written
 * in accept and nowhere else here.
 */
#include "mainprogram/dialogs/CCropSettingsDlg.h"

#include "controls/CQvBitmapButton.h"
#include "controls/CSkinCheckButton.h"
#include "controls/CSkinRadioButton.h"
#include "controls/CSkinSpinEdit.h"
#include "controls/DefaultFonts.h"
#include "controls/SkinGlobals.h"
#include "controls/SkinPicturePlaces.h"
#include "controls/helpers/ColorRef.h"
#include "mainprogram/startup/WorkFolders.h"
#include "mainprogram/titles/SourceItem.h"
#include "platform/WideText.h"

#include <QLineEdit>
#include <QPainter>

namespace {

const QColor kFrameGrey(0x66, 0x66, 0x66);

} // namespace

// Keeps a reference to the title, which must outlive the dialog, and reads the title's media
// record without a check, so the record has to be set beforehand.
CCropSettingsDlg::CCropSettingsDlg(SourceItem& item, QWidget* parent)
    : SkinModalDialog(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_item(item)
    , m_thumbnailLoader(PictureBound::OfPersonsPicture(), PictureBound::OfPersonsPicture())
{
    setObjectName(QStringLiteral("CCropSettingsDlg"));
    // WM_CREATE
    m_pBtnClose = createButton("m_pBtnClose", "skin/sub_dlg/dlg_close.bmp");
    m_pBtnCancel = createButton("m_pBtnCancel", "skin/profile_dlg/cancel.bmp");
    m_pBtnOK = createButton("m_pBtnOK", "skin/profile_dlg/ok.bmp");
    // The skin's faces carry no words.
    m_pBtnOK->setText(QStringLiteral("OK"));
    m_pBtnCancel->setText(QStringLiteral("Cancel"));
    CreateDefaultTitleFont(&m_titleFont);
    CreateDefaultTextFont(&m_labelFont);
    m_controlFont = ArialFont(15, 0, 0);
    m_pCheckEnable = createCheck("m_pCheckEnable", QStringLiteral("Enable"));
    m_pCheckAutoStop = createCheck("m_pCheckAutoStop", QStringLiteral("Automatically stop the graph when needed"));
    m_pRadioNormal = createRadio("m_pRadioNormal", QStringLiteral("Normal"));
    m_pRadioOutline = createRadio("m_pRadioOutline", QStringLiteral("Outline"));
    m_pRadioAuto = createRadio("m_pRadioAuto", QStringLiteral("Auto"));
    // Each radio is handed the other two, so a further mode would have to be added to all of these
    // lists.
    m_pRadioNormal->SetGroup({m_pRadioOutline, m_pRadioAuto});
    m_pRadioOutline->SetGroup({m_pRadioNormal, m_pRadioAuto});
    m_pRadioAuto->SetGroup({m_pRadioNormal, m_pRadioOutline});
    m_pSpinLeft = createSpin("m_pSpinLeft");
    m_pSpinRight = createSpin("m_pSpinRight");
    m_pSpinTop = createSpin("m_pSpinTop");
    m_pSpinBottom = createSpin("m_pSpinBottom");
    m_pEditSourceSize = createSizeEdit("m_pEditSourceSize");
    m_pEditTargetSize = createSizeEdit("m_pEditTargetSize");

    connect(m_pBtnClose, &QAbstractButton::clicked, this, &CCropSettingsDlg::reject);
    connect(m_pBtnCancel, &QAbstractButton::clicked, this, &CCropSettingsDlg::reject);
    connect(m_pBtnOK, &QAbstractButton::clicked, this, &CCropSettingsDlg::accept);
    for (CSkinCheckButton* check : {m_pCheckEnable, m_pCheckAutoStop})
        connect(check, &CSkinCheckButton::UWM_CHECK_TOGGLED, this, &CCropSettingsDlg::OnCheckToggled);
    for (CSkinRadioButton* radio : {m_pRadioNormal, m_pRadioOutline, m_pRadioAuto})
        connect(radio, &CSkinRadioButton::UWM_RADIO_SELECTED, this, &CCropSettingsDlg::OnRadioSelected);
    for (CSkinSpinEdit* spin : {m_pSpinLeft, m_pSpinRight, m_pSpinTop, m_pSpinBottom})
        connect(spin, &CSkinSpinEdit::UWM_SPIN_CHANGED, this, &CCropSettingsDlg::OnSpinChanged);
    // Comes last because it places and fills controls and uses fonts that are made above.
    OnInitDialog();
}

// The name is how a control can be looked up from outside, since the members are private; the
// dialog as parent deletes the button.
CQvBitmapButton* CCropSettingsDlg::createButton(const char* name, const char* image)
{
    auto* button = new CQvBitmapButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setFocusPolicy(Qt::NoFocus);
    button->LoadBitmapFile(g_programFolder + image, SkinFileBound(image));
    return button;
}

CSkinCheckButton* CCropSettingsDlg::createCheck(const char* name, const QString& text)
{
    auto* check = new CSkinCheckButton(this);
    check->setObjectName(QString::fromLatin1(name));
    check->setText(text);
    check->SetStateBitmaps(g_programFolder + "skin/main_dlg/check/check.bmp",
                           g_programFolder + "skin/main_dlg/check/uncheck.bmp");
    check->SetBackgroundBitmap(g_programFolder + "skin/main_dlg/radio/bk.bmp");
    return check;
}

CSkinRadioButton* CCropSettingsDlg::createRadio(const char* name, const QString& text)
{
    auto* radio = new CSkinRadioButton(this);
    radio->setObjectName(QString::fromLatin1(name));
    radio->setText(text);
    radio->SetStateBitmaps(g_programFolder + "skin/main_dlg/radio/radio_check.bmp",
                           g_programFolder + "skin/main_dlg/radio/radio_uncheck.bmp");
    radio->SetBackgroundBitmap(g_programFolder + "skin/main_dlg/radio/bk.bmp");
    return radio;
}

CSkinSpinEdit* CCropSettingsDlg::createSpin(const char* name)
{
    auto* spin = new CSkinSpinEdit(this);
    spin->setObjectName(QString::fromLatin1(name));
    spin->SetButtonImages(g_programFolder + "skin/main_dlg/spin/up.bmp",
                          g_programFolder + "skin/main_dlg/spin/down.bmp");
    return spin;
}

QLineEdit* CCropSettingsDlg::createSizeEdit(const char* name)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignCenter);
    edit->setFrame(false);
    return edit;
}

void CCropSettingsDlg::OnInitDialog()
{
    // The size must be fixed first: the preview and the buttons below are placed from width() and
    // height().
    setFixedSize(kSize);
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    // Centred across the window: with a preview 300 wide in a window of 360, the left edge is (360
    // - 300) / 2 = 30.
    m_previewRect = QRect((width() - CropGeometry::kPreviewWidth) / 2, 70, CropGeometry::kPreviewWidth,
                          CropGeometry::kPreviewHeight);
    m_pBtnClose->setGeometry(width() - 21, 3, 16, 16);
    m_pBtnOK->setGeometry(width() - 170, height() - 35, 65, 19);
    m_pBtnCancel->setGeometry(width() - 85, height() - 35, 65, 19);
    m_pCheckEnable->setGeometry(20, 40, 100, 16);
    // Wide enough for each caption in the dialog's font, short of the spin boxes' labels.
    m_pRadioNormal->setGeometry(25, 323, 90, 16);
    m_pRadioOutline->setGeometry(25, 343, 90, 16);
    m_pRadioAuto->setGeometry(25, 363, 90, 16);
    m_pSpinLeft->setGeometry(160, 320, 60, 20);
    m_pSpinRight->setGeometry(160, 348, 60, 20);
    m_pSpinTop->setGeometry(270, 320, 60, 20);
    m_pSpinBottom->setGeometry(270, 348, 60, 20);
    m_pEditSourceSize->setGeometry(120, 390, 100, 16);
    m_pEditTargetSize->setGeometry(120, 415, 100, 16);
    m_pCheckAutoStop->setGeometry(25, 443, 300, 16);

    for (QWidget* control :
         std::initializer_list<QWidget*>{m_pCheckEnable, m_pCheckAutoStop, m_pRadioNormal, m_pRadioOutline,
                                         m_pRadioAuto, m_pEditSourceSize, m_pEditTargetSize})
        control->setFont(m_controlFont);
    for (CSkinSpinEdit* spin : {m_pSpinLeft, m_pSpinRight, m_pSpinTop, m_pSpinBottom})
        spin->SetFont(m_controlFont, false);

    m_pCheckEnable->SetCheck(m_item.cropOn ? 1 : 0);
    m_pCheckAutoStop->SetCheck(m_item.cropAutoStop ? 1 : 0);
    for (CSkinRadioButton* radio : {m_pRadioNormal, m_pRadioOutline, m_pRadioAuto})
        radio->SetCheck(0);
    // 0 is Normal, 1 Outline and 2 Auto. With a mode outside that range the expression picks Auto
    // but sets it to 0, so no radio is checked, and accept would then store 2 if none is chosen.
    const int mode = m_item.cropMode;
    (mode == 0 ? m_pRadioNormal : mode == 1 ? m_pRadioOutline : m_pRadioAuto)->SetCheck(mode >= 0 && mode <= 2 ? 1 : 0);
    // In Auto the crop numbers are not for the user to set. Disabling the target size field also
    // records the mode for OnCheckToggled and OnRadioSelected, so it must stay in step with the
    // radios.
    if (mode == 2) {
        m_pEditTargetSize->setEnabled(false);
        enableSpins(false);
    }
    const MediaRecord& media = *m_item.media;
    m_pEditSourceSize->setText(QString::fromStdString(CropGeometry::SizeText(media.width, media.height)));
    // The ranges bound each side by the source alone, not by the opposite side. Left may therefore
    // pass right during editing; StoredCrop puts that in order on OK.
    m_pSpinLeft->SetRange(0, media.width);
    m_pSpinRight->SetRange(0, media.width);
    m_pSpinTop->SetRange(0, media.height);
    m_pSpinBottom->SetRange(0, media.height);
    m_pSpinLeft->setValue(m_item.cropLeft);
    m_pSpinRight->setValue(m_item.cropRight);
    m_pSpinTop->setValue(m_item.cropTop);
    m_pSpinBottom->setValue(m_item.cropBottom);
    // The first target size is worked out from the title's own numbers, by a different function
    // from the one that follows the spins later.
    const CropGeometry::Crop stored{m_item.cropLeft, m_item.cropRight, m_item.cropTop, m_item.cropBottom};
    m_pEditTargetSize->setText(
        QString::fromStdString(CropGeometry::StoredTargetSizeText(media.width, media.height, stored)));
    // With cropping off the Enable check stays usable, as the way back in. The target size field
    // is left as it is, so that it still tells whether the mode is Auto.
    if (!m_item.cropOn) {
        for (QWidget* control :
             std::initializer_list<QWidget*>{m_pCheckAutoStop, m_pRadioNormal, m_pRadioOutline, m_pRadioAuto})
            control->setEnabled(false);
        enableSpins(false);
    }
    // Built from the spins, so they must have their values by now. It is set whether or not
    // cropping is on, and stays empty for a source without a size.
    m_cropFrame
        = CropGeometry::ScaledFrame(m_previewRect.left(), m_previewRect.top(), media.width, media.height, editedCrop());

    // Read beside the window's thread, stretched to the preview: a thumbnail on a disk that does
    // not answer holds up no dialog, which says so once the look has waited its limit.
    const std::string thumbnail = Utf8FromWide(ReadWideField(media.thumbnailPath));
    // Without a path neither the loader nor the timer starts, so both thumbnail flags stay false
    // for the life of the dialog.
    if (thumbnail.empty())
        return;
    // Connected before the load is started so that no answer can be missed. A picture that comes
    // after the limit still replaces the message, because the silent flag is cleared here. The
    // looked flag is set for a null image too: it means the look has ended, not that there is a
    // picture.
    connect(&m_thumbnailLoader, &PictureLoader::loaded, this, [this](const PictureLoader::Picture& picture) {
        m_thumbnailLimit.stop();
        m_thumbnailSilent = false;
        m_thumbnail = picture.image;
        m_thumbnailLooked = true;
        update(m_previewRect);
    });
    m_thumbnailLimit.setSingleShot(true);
    // Running out of time does not cancel the load; it just switches the painted message on until
    // the loader answers.
    connect(&m_thumbnailLimit, &QTimer::timeout, this, [this] {
        m_thumbnailSilent = true;
        update(m_previewRect);
    });
    m_thumbnailLoader.load(thumbnail, m_previewRect.size(), {});
    m_thumbnailLimit.start(kDiskLookLimit);
}

// The values come straight from the spins in the order left, right, top, bottom, which is the
// order of the Crop fields. They may be out of order, with left beyond right, so callers must cope
// with that.
CropGeometry::Crop CCropSettingsDlg::editedCrop() const
{
    return {m_pSpinLeft->value(), m_pSpinRight->value(), m_pSpinTop->value(), m_pSpinBottom->value()};
}

void CCropSettingsDlg::enableSpins(bool enable)
{
    for (CSkinSpinEdit* spin : {m_pSpinLeft, m_pSpinRight, m_pSpinTop, m_pSpinBottom})
        spin->Enable(enable);
}

// Paints from the back to the front: background, captions, borders, then the picture or its
// message, and the crop frame last so that the picture does not cover it.
void CCropSettingsDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintSkinDialogBackground(painter, *this);
    painter.setPen(QColorFromColorRef(g_skinTextColor));
    // The y passed in is the top of the text, while drawText wants the baseline, hence the added
    // ascent. The font has to be set first, as the ascent is read from the painter's current font.
    const auto text = [&painter](const QFont& font, int x, int y, const char* words) {
        painter.setFont(font);
        painter.drawText(QPoint(x, y + painter.fontMetrics().ascent()), QString::fromLatin1(words));
    };
    text(m_titleFont, 10, 2, "Video Crop Setting");
    text(m_labelFont, 20, 300, "Cropping Mode:");
    text(m_labelFont, 20, 390, "Source Size:");
    text(m_labelFont, 20, 415, "Target  Size:");
    text(m_controlFont, 138, 323, "Left");
    text(m_controlFont, 129, 351, "Right");
    text(m_controlFont, 248, 323, "Top");
    text(m_controlFont, 230, 351, "Bottom");

    painter.setPen(kFrameGrey);
    painter.setBrush(Qt::NoBrush);
    // drawRect with a one pixel pen reaches one pixel past the rectangle's width and height. For a
    // preview covering x 30 to 329 the lines fall on 28 and 331, which leaves a gap of one pixel
    // on both sides.
    painter.drawRect(m_previewRect.adjusted(-2, -2, 1, 1));
    // Here the border touches the field: one covering x 120 to 219 gets its lines on 119 and 220.
    // The fields have no frame of their own.
    for (const QLineEdit* edit : {m_pEditSourceSize, m_pEditTargetSize})
        painter.drawRect(edit->geometry().adjusted(-1, -1, 0, 0));
    // A picture takes precedence over the message. While the look is still within its limit
    // neither is drawn.
    if (!m_thumbnail.isNull()) {
        painter.drawImage(m_previewRect.topLeft(), m_thumbnail);
    } else if (m_thumbnailSilent) {
        painter.setPen(QColorFromColorRef(g_skinTextColor));
        painter.setFont(m_controlFont);
        painter.drawText(m_previewRect.adjusted(10, 10, -10, -10), Qt::AlignCenter | Qt::TextWordWrap,
                         QStringLiteral("The picture's disk does not answer."));
    }

    if (m_cropFrame) {
        const CropGeometry::Frame& f = *m_cropFrame;
        painter.setPen(QPen(QColor(255, 0, 0), 1));
        // The first corner is repeated as the fifth point, since a polyline does not close itself.
        const QPoint corners[]
            = {{f.left, f.top}, {f.right, f.top}, {f.right, f.bottom}, {f.left, f.bottom}, {f.left, f.top}};
        painter.drawPolyline(corners, 5);
    }
}

// Turning cropping on must not free the spins in Auto mode, so they also depend on the target size
// field, which this handler leaves alone.
void CCropSettingsDlg::OnCheckToggled()
{
    const bool on = m_pCheckEnable->GetCheck() != 0;
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_pCheckAutoStop, m_pRadioNormal, m_pRadioOutline, m_pRadioAuto})
        control->setEnabled(on);
    enableSpins(on && m_pEditTargetSize->isEnabled());
}

// Acts just on a change into or out of Auto. Going from Normal to Outline matches neither branch,
// because the spins are usable in both modes.
void CCropSettingsDlg::OnRadioSelected(CSkinRadioButton* radio)
{
    if (radio == m_pRadioAuto && m_pEditTargetSize->isEnabled()) {
        m_pEditTargetSize->setEnabled(false);
        enableSpins(false);
    } else if (radio != m_pRadioAuto && !m_pEditTargetSize->isEnabled()) {
        m_pEditTargetSize->setEnabled(true);
        enableSpins(true);
    }
}

void CCropSettingsDlg::OnSpinChanged()
{
    const CropGeometry::Crop crop = editedCrop();
    m_pEditTargetSize->setText(QString::fromStdString(CropGeometry::EditedTargetSizeText(crop)));
    const MediaRecord& media = *m_item.media;
    if (const std::optional<CropGeometry::Frame> frame
        = CropGeometry::DrawableFrame(m_previewRect.left(), m_previewRect.top(), media.width, media.height, crop)) {
        m_cropFrame = frame;
        update(m_previewRect);
    }
}

// Copies the controls into the title and then closes. Cancel needs no counterpart, since nothing
// has touched the title before this point. The rectangle and mode are stored even when cropping is
// off, so they are there when it is turned on again.
void CCropSettingsDlg::accept()
{
    m_item.cropOn = m_pCheckEnable->GetCheck() ? 1 : 0;
    m_item.cropAutoStop = m_pCheckAutoStop->GetCheck() ? 1 : 0;
    m_item.cropMode = m_pRadioNormal->GetCheck() ? 0 : m_pRadioOutline->GetCheck() ? 1 : 2;
    // Puts the edges in order before they reach the title: left 200 with right 100 is stored as
    // 200 and 200.
    const CropGeometry::Crop stored = CropGeometry::StoredCrop(editedCrop());
    m_item.cropLeft = stored.left;
    m_item.cropRight = stored.right;
    m_item.cropTop = stored.top;
    m_item.cropBottom = stored.bottom;
    SkinModalDialog::accept();
}
