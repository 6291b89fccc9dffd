/*
 * Lets the user edit one title button on a copy held in the members, which accept writes back to
 * the caller's MenuButton. The constructor builds the controls, fills them from the copy and
 * connects the handlers last. The handlers change the copy and then switch between the player's
 * live frames, shown in a label, and the painted preview, which uses the same rectangle
 * underneath. Whether that label is visible therefore doubles as a state that several handlers and
 * accept test. A slider move sets the frame's time and seeks the player.
 */
#include "designer/editor/dialogs/CTitleBtnPropertiesDlg.h"

#include "controls/CQvBitmapButton.h"
#include "controls/DefaultFonts.h"
#include "controls/FittedCaption.h"
#include "controls/LanguageSection.h"
#include "controls/UiFonts.h"
#include "controls/helpers/QFontFromLogFont.h"
#include "controls/helpers/ScopedWaitCursor.h"
#include "designer/editor/dialogs/CButtonImagePicker.h"
#include "designer/editor/dialogs/CFontColorDlg.h"
#include "designer/editor/dialogs/CTimeSlider.h"
#include "designer/editor/dialogs/OffGuiThread.h"
#include "designer/media/ButtonImageUse.h"
#include "designer/media/FramePicture.h"
#include "designer/media/OperatedButtonRoles.h"
#include "designer/media/TimeSliderScale.h"
#include "media/PreviewPlayer.h"
#include "menuproject/MenuButton.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "platform/WholeFile.h"
#include "platform/WideText.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <algorithm>

namespace {

constexpr int kWidth = 462;
constexpr int kHeight = 580;
constexpr int kMaxText = 259;
// The preview area is 422 x 220 and ends at y = 510, just above the slider, which the constructor
// puts at 515.
const QPoint kPreviewAt(20, 290);
constexpr int kPreviewHeight = 220;
const QColor kFrameColor(122, 122, 122);

// Gives the field's path as UTF-8, or an empty string when there is no such file, so a stale path
// is treated like none at all.
std::string ExistingFile(const char16_t (&field)[kMenuPathUnits])
{
    const std::string path = Utf8FromWide(ReadWideField(field));
    return IsExistingFile(path) ? path : std::string();
}

} // namespace

// The dialog and the picker's remove handler hold on to button and project by reference, so both
// must outlive it. An end equal to the start is moved one second on, because OpenVideo divides by
// the length. The std::max keeps the bounds of the clamp in order when the end lies before the
// start.
CTitleBtnPropertiesDlg::CTitleBtnPropertiesDlg(std::string hostFolder, MenuButton& button, const MenuProject& project,
                                               QWidget* parent)
    : CDesignerSubDialog(std::move(hostFolder), "CTitleBtnPropertiesDlg", parent)
    , m_button(button)
    , m_video(button.bStillImage == 0)
    , m_seekable(button.supportseeking != 0)
    , m_width(button.width)
    , m_height(button.height)
    , m_start(button.starttime)
    , m_end(button.endtime == button.starttime ? button.starttime + 1 : button.endtime)
    , m_previewStart(std::clamp(button.previewstarttime, button.starttime, std::max(button.starttime, button.endtime)))
    , m_disableBackground(button.bDisableBK != 0)
    , m_useOtherImage(button.bUseOtherImageForBK != 0)
    , m_background(ExistingFile(button.background))
    , m_source(Utf8FromWide(ReadWideField(button.sourcemedia)))
    , m_otherImage(ExistingFile(button.previewbkimage))
    , m_font(button.font)
    , m_color(button.clrfont)
    , m_text(QString::fromStdU16String(ReadWideField(button.text)))
{
    setWindowTitle(QString());
    createControls();
    placeFrame(kWidth, kHeight);
    m_pSlider->setGeometry(20, kHeight - 65, kWidth - 40, 12);
    m_pVideoWindow->setGeometry(buttonRect());
    m_pImages->setRemoveFile(
        [&project, &button](const std::string& path) { RemoveUnusedButtonImage(project, path, &button); });
    // The parameter hostFolder was moved from and hides the method of the same name, hence this->.
    m_pImages->Fill({ButtonImageFolder(this->hostFolder(), kTitleButtonImageKind)}, m_otherImage);

    // The flag alone is not enough: when the picture's file is gone, the radio buttons start on
    // Use Source.
    const bool useImage = IsExistingFile(m_otherImage) && m_useOtherImage;
    m_pUseImage->setChecked(useImage);
    m_pUseSource->setChecked(!useImage);
    m_pImages->setPickEnabled(useImage);
    m_pText->setPlainText(m_text);
    m_pEnableText->setChecked(!m_text.isEmpty());
    m_pText->setEnabled(!m_text.isEmpty());
    m_pBtnFont->setEnabled(!m_text.isEmpty());
    m_pEnableBackground->setChecked(!m_disableBackground);
    m_pUseSource->setEnabled(!m_disableBackground);
    m_pUseImage->setEnabled(!m_disableBackground);
    if (m_disableBackground)
        m_pImages->setPickEnabled(false);
    if (m_video)
        OpenVideo();
    showSource(!m_disableBackground && !useImage);
    LoadTexts();
    // Connected only now, so that filling the controls above runs no handler; setPlainText, for
    // one, emits textChanged.
    connect(m_pEnableBackground, &QAbstractButton::clicked, this, &CTitleBtnPropertiesDlg::OnEnableBackground);
    connect(m_pUseSource, &QAbstractButton::clicked, this, &CTitleBtnPropertiesDlg::OnUseSource);
    connect(m_pUseImage, &QAbstractButton::clicked, this, &CTitleBtnPropertiesDlg::OnUseImage);
    connect(m_pEnableText, &QAbstractButton::clicked, this, &CTitleBtnPropertiesDlg::OnEnableText);
    connect(m_pText, &QPlainTextEdit::textChanged, this, &CTitleBtnPropertiesDlg::OnTextChanged);
    connect(m_pBtnFont, &QAbstractButton::clicked, this, &CTitleBtnPropertiesDlg::OnFont);
    connect(m_pSlider, &CTimeSlider::UWM_TIMESLIDER_MOVED, this, &CTitleBtnPropertiesDlg::OnSliderMoved);
    connect(m_pImages, &CButtonImagePicker::imageChosen, this, [this](const std::string& path) {
        m_otherImage = path;
        update();
    });
}

// Defined here because the header only declares PreviewPlayer, and the unique_ptr needs the
// complete type to delete it.
CTitleBtnPropertiesDlg::~CTitleBtnPropertiesDlg() = default;

// Must run before anything else touches the controls, whose pointers have no initial value. It
// needs m_font and m_color already copied from the button, since the text box takes its look from
// them.
void CTitleBtnPropertiesDlg::createControls()
{
    const QFont own = ArialFont(15, 6, 400);
    const auto check = [this, &own](auto* box, const char* role, int id, const QString& text, QRect place) {
        box->setObjectName(ControlName(role, id));
        box->setFont(own);
        box->setGeometry(place);
        SetFittedCaption(*box, text);
        return box;
    };
    m_pEnableBackground
        = check(new QCheckBox(this), "enableBackground", 523, QStringLiteral("Enable Background"), {20, 30, 130, 18});
    m_pUseSource = check(new QRadioButton(this), "useSource", 514, QStringLiteral("Use Source"), {40, 55, 85, 18});
    m_pUseImage = check(new QRadioButton(this), "useImage", 515, QStringLiteral("Use Image"), {40, 80, 80, 18});
    // The handlers switch between the two buttons themselves. Without exclusivity a click on the
    // checked one unchecks it, which is why OnUseSource and OnUseImage begin by checking their own
    // button again.
    m_pUseSource->setAutoExclusive(false);
    m_pUseImage->setAutoExclusive(false);
    m_pEnableText = check(new QCheckBox(this), "enableText", 516, QStringLiteral("Enable Text"), {20, 110, 90, 18});
    m_pBtnFont = createButton("font", 519, "font.bmp", {140, 112, 71, 15});
    m_pText = new QPlainTextEdit(this);
    m_pText->setObjectName(ControlName("text", 517));
    m_pText->setGeometry(21, 140, 220, 100);
    m_pText->setFont(QFontFromLogFont(m_font));
    QPalette palette = m_pText->palette();
    palette.setColor(QPalette::Text, QColorFromColorRef(m_color));
    m_pText->setPalette(palette);
    m_pImages = new CButtonImagePicker(hostFolder(), 518, 521, 522, 6, 4, this);
    m_pImages->move(kWidth - 201, 30);
    m_pSlider = new CTimeSlider(this);
    m_pSlider->setObjectName(ControlName("timeSlider", 524));
    m_pSlider->SetImages(hostFolder() + "skin/menu_dlg/qvrangeslider_bk.bmp",
                         hostFolder() + "skin/menu_dlg/qvrangeslider_btn.bmp");
    m_pVideoWindow = new QLabel(this);
    m_pVideoWindow->setObjectName(ControlName("videoWindow", 525));
    m_pVideoWindow->setAlignment(Qt::AlignCenter);
    m_pVideoWindow->setStyleSheet(QStringLiteral("background: black"));
}

// The answer buttons get both texts in one call, so ok and cancel are collected in locals first
// and handed over once the section is read. The key handlers refer to those locals and must not be
// run after this method returns.
void CTitleBtnPropertiesDlg::LoadTexts()
{
    QString ok, cancel;
    LanguageSection keys;
    keys.key("title", [this](const QString& text) { setWindowTitle(text); })
        .key("usesource", [this](const QString& text) { SetFittedCaption(*m_pUseSource, text); })
        .key("useimage", [this](const QString& text) { SetFittedCaption(*m_pUseImage, text); })
        .key("enablebackground", [this](const QString& text) { SetFittedCaption(*m_pEnableBackground, text); })
        .key("enabletext", [this](const QString& text) { SetFittedCaption(*m_pEnableText, text); })
        .key("fontoption", [this](const QString& text) { m_pBtnFont->setText(text); })
        .key("imagefiles", [this](const QString& text) { m_pImages->setImageFilesLabel(text); })
        .key("cancel", [&cancel](const QString& text) { cancel = text; })
        .key("ok", [&ok](const QString& text) { ok = text; });
    ReadLanguageSection(LanguageFilePath(hostFolder()), "dlg_titlebtnproperties", keys);
    setAnswerTexts(ok, cancel);
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_pBtnFont, m_pEnableBackground, m_pUseSource, m_pUseImage, m_pEnableText})
        SetUiFont(control, g_buttonFont);
}

// Called for video titles only. For still images m_player stays null, which OnSliderMoved and
// accept test for. Only the video stream is rendered, so the preview has no sound.
void CTitleBtnPropertiesDlg::OpenVideo()
{
    m_player = std::make_unique<PreviewPlayer>();
    m_player->setStreamsToRender(PreviewPlayer::VideoStream);
    connect(m_player.get(), &PreviewPlayer::frameReady, this, &CTitleBtnPropertiesDlg::showFrame);
    if (!m_source.empty()) {
        // Opened beside the dialog's thread, which is also where a missing file shows; the player
        // keeps the place until the file is open.
        m_player->openSourceFile(m_source);
        m_player->setCurrentPosition(m_previewStart);
    }
    // For a title from second 10 to 110, a frame at 35 puts the slider at a quarter of its range,
    // 2500 of 10000. SetPos emits no signal, so this does not lead to another seek.
    m_pSlider->SetPos(kTimeSliderRange * (m_previewStart - m_start) / (m_end - m_start));
}

// The video window and, for a title that can seek, the slider show the source's frame.
void CTitleBtnPropertiesDlg::showSource(bool show)
{
    // For a still-image title the window stays hidden whatever is asked, so the painted preview is
    // what the user sees. A video that cannot seek shows its frames without the slider.
    m_pVideoWindow->setVisible(show && m_video);
    m_pSlider->setVisible(show && m_video && m_seekable);
    update();
}

// Stretches the frame to the button's rectangle without keeping its proportions.
void CTitleBtnPropertiesDlg::showFrame(const QImage& frame)
{
    m_pVideoWindow->setPixmap(
        QPixmap::fromImage(frame.scaled(m_pVideoWindow->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

// Runs on the user's click and is also called directly by OnEnableText, because setChecked does
// not emit clicked.
void CTitleBtnPropertiesDlg::OnEnableBackground()
{
    const bool enabled = m_pEnableBackground->isChecked();
    m_pUseSource->setEnabled(enabled);
    m_pUseImage->setEnabled(enabled);
    m_disableBackground = !enabled;
    if (enabled) {
        m_pImages->setPickEnabled(m_pUseImage->isChecked());
        if (m_pUseSource->isChecked()) {
            showSource(true);
            return;
        }
    } else {
        m_pImages->setPickEnabled(false);
        // Background or caption: one of them stays.
        if (!m_pEnableText->isChecked()) {
            // With the caption off, unticking the background turns the caption on. OnEnableText
            // then takes its enabled branch, which does not call back here, so the two handlers
            // cannot loop.
            m_pEnableText->setChecked(true);
            OnEnableText();
        }
    }
    showSource(false);
}

void CTitleBtnPropertiesDlg::OnUseSource()
{
    m_pUseSource->setChecked(true);
    // A visible video window means the source is already in use. A still-image title never shows
    // that window, so there the rest runs on every click.
    if (m_pVideoWindow->isVisible())
        return;
    m_pImages->setPickEnabled(false);
    // With the picture forgotten, accept stores an empty path for it. OnUseImage can take it up
    // again from the picker's selection.
    m_otherImage.clear();
    m_pUseImage->setChecked(false);
    m_useOtherImage = false;
    showSource(true);
}

void CTitleBtnPropertiesDlg::OnUseImage()
{
    m_pUseImage->setChecked(true);
    m_pImages->setPickEnabled(true);
    const std::string selected = m_pImages->selectedPath();
    // Without an existing file selected, m_otherImage keeps what it had; if that is empty,
    // paintPreview falls back to m_background.
    if (IsExistingFile(selected))
        m_otherImage = selected;
    m_pUseSource->setChecked(false);
    m_useOtherImage = true;
    showSource(false);
}

void CTitleBtnPropertiesDlg::OnEnableText()
{
    const bool enabled = m_pEnableText->isChecked();
    m_pText->setEnabled(enabled);
    m_pBtnFont->setEnabled(enabled);
    if (enabled) {
        m_text = m_pText->toPlainText().left(kMaxText);
    } else {
        // Only the copy is emptied. The edit box keeps its words, so ticking the box again brings
        // the caption back, while OK with the box unticked stores an empty text.
        m_text.clear();
        if (!m_pEnableBackground->isChecked()) {
            m_pEnableBackground->setChecked(true);
            OnEnableBackground();
        }
    }
    update();
}

void CTitleBtnPropertiesDlg::OnTextChanged()
{
    if (m_pText->toPlainText().size() > kMaxText) {
        // Setting the shortened text emits textChanged again, and that inner call stores it in
        // m_text; so this one just returns.
        m_pText->setPlainText(m_pText->toPlainText().left(kMaxText));
        return;
    }
    m_text = m_pText->toPlainText();
    // The caption is painted in the rectangle that the video window covers, so a repaint would
    // show nothing new while the window is visible.
    if (!m_pVideoWindow->isVisible())
        update();
}

void CTitleBtnPropertiesDlg::OnFont()
{
    if (!ChooseFontAndColor(hostFolder(), this, m_font, m_color))
        return;
    m_pText->setFont(QFontFromLogFont(m_font));
    QPalette palette = m_pText->palette();
    palette.setColor(QPalette::Text, QColorFromColorRef(m_color));
    m_pText->setPalette(palette);
    if (!m_pVideoWindow->isVisible())
        update();
}

void CTitleBtnPropertiesDlg::OnSliderMoved(int trackWidth, int left)
{
    if (!m_player)
        return;
    // With no source open the thumb goes back to the start and the chosen time stays as it was.
    // The second test also keeps the division below from dividing by 0.
    if (m_player->state() == PreviewPlayer::NoSource || trackWidth <= 0) {
        m_pSlider->SetPos(0);
        return;
    }
    // Multiplied as long long so that a long title cannot overflow an int, then cut to whole
    // seconds. From 10 to 110, a thumb at 208 of 417 gives 100 * 208 / 417 = 49, so second 59; the
    // right end gives exactly m_end.
    m_previewStart = m_start + static_cast<int>(static_cast<long long>(m_end - m_start) * left / trackWidth);
    m_player->setCurrentPosition(m_previewStart);
}

// The base class's accept comes last because a child of a closed dialog no longer counts as
// visible, and the video window's visibility decides below whether a frame was chosen. The inner
// block ends first, so its wait cursor is gone before the dialog closes.
void CTitleBtnPropertiesDlg::accept()
{
    {
        const ScopedWaitCursor waitCursor;
        MenuButton& button = m_button;
        button.bDisableBK = m_disableBackground ? 1 : 0;
        button.bUseOtherImageForBK = m_useOtherImage ? 1 : 0;
        button.clrfont = m_color;
        button.endtime = m_end;
        button.font = m_font;
        button.starttime = m_start;
        button.height = m_height;
        button.width = m_width;
        WriteWideField(button.previewbkimage,
                       IsExistingFile(m_otherImage) ? WideFromUtf8(m_otherImage) : std::u16string());
        WriteWideField(button.text, m_text.toStdU16String());
        // Compared before the button's stored time is overwritten on the next lines; a time equal
        // to the stored one makes no new picture.
        const bool frameChosen = m_player && m_pVideoWindow->isVisible() && m_previewStart != button.previewstarttime;
        if (frameChosen) {
            button.previewstarttime = m_previewStart;
            if (m_video && !m_disableBackground && !m_useOtherImage) {
                const std::string host = hostFolder();
                const std::string source = m_source;
                const std::string background = Utf8FromWide(ReadWideField(button.background));
                const double seconds = m_previewStart;
                // The work runs on another thread, so it gets its own copies of the paths and the
                // time and touches neither the dialog nor the button. User input is held back
                // during the wait, so a second click on OK is not handled meanwhile.
                const std::string picture = WaitOffGuiThread([host, source, background, seconds] {
                    return SaveFramePicture(host, "TitleTemp.bmp", source, background, seconds);
                });
                // The canvas shows the new frame only once its JPEG is written.
                if (!picture.empty())
                    WriteWideField(button.thumbnailsource, WideFromUtf8(picture));
            }
        }
    }
    CDesignerSubDialog::accept();
}

// Centres the button in the preview area, cut to at most 420 x 218 so that the area's one-pixel
// frame stays clear. A 200 x 100 button lands at x = 20 + 111 = 131 and y = 290 + 60 = 350. The
// constructor gives the video window this same rectangle.
QRect CTitleBtnPropertiesDlg::buttonRect() const
{
    const QSize area(kWidth - 40, kPreviewHeight);
    const QSize size(std::clamp(m_width, 0, kWidth - 42), std::clamp(m_height, 0, kPreviewHeight - 2));
    return QRect(kPreviewAt + QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size);
}

void CTitleBtnPropertiesDlg::paintEvent(QPaintEvent* event)
{
    CDesignerSubDialog::paintEvent(event);
    QPainter painter(this);
    paintBoxFrames(painter, {m_pBtnFont, m_pText}, kFrameColor);
    // Moves the frame one pixel outside the picker on every side, because drawRect draws its right
    // and bottom lines just past the rectangle's size.
    painter.drawRect(QRect(m_pImages->pos(), QSize(CButtonImagePicker::kWidth, 6 * CButtonImagePicker::kRowHeight))
                         .adjusted(-1, -1, 0, 0));
    paintPreview(painter);
}

// Paints in layers: the hatched area, the picture, then the caption on top. With the background
// disabled, or a picture that does not load, the hatching shows behind the caption. The picture is
// skipped while the video window covers its place.
void CTitleBtnPropertiesDlg::paintPreview(QPainter& painter) const
{
    const QRect area(kPreviewAt, QSize(kWidth - 40, kPreviewHeight));
    painter.fillRect(area, Qt::white);
    painter.fillRect(area, QBrush(QColor(225, 225, 225), Qt::DiagCrossPattern));
    painter.setPen(kFrameColor);
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    const QRect rect = buttonRect();
    if (!m_disableBackground && !m_pVideoWindow->isVisible()) {
        const std::string picture = m_useOtherImage && IsExistingFile(m_otherImage) ? m_otherImage : m_background;
        const QImage& image = m_preview.picture(picture, PictureBound::OfPersonsPicture(), rect.size());
        if (!image.isNull())
            painter.drawImage(rect, image);
    }
    if (!m_text.isEmpty()) {
        painter.setFont(QFontFromLogFont(m_font));
        painter.setPen(QColorFromColorRef(m_color));
        painter.drawText(rect, Qt::AlignCenter | Qt::TextWordWrap, m_text);
    }
}

// The dialog works on the caller's button directly, so both references need to last only for this
// modal call.
int RunTitleButtonProperties(const std::string& hostFolder, MenuButton& button, const MenuProject& project,
                             QWidget* parent)
{
    CTitleBtnPropertiesDlg dialog(hostFolder, button, project, parent);
    return dialog.exec();
}
