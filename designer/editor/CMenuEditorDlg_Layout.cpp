// The editor's skin and places: image strips from "skin/menu_dlg/", the pictures of the
// skin resource file, the table of places, the arrangement by page mode, and painting.
#include "designer/editor/CMenuEditorDlg.h"

#include "controls/BitmapButtonState.h"
#include "controls/CQvBitmapButton.h"
#include "controls/CSkinComboBox.h"
#include "controls/CSkinProgressBar.h"
#include "controls/SkinPicturePlaces.h"
#include "controls/SkinResourceLibrary.h"
#include "controls/UiFonts.h"
#include "controls/helpers/ColorRef.h"
#include "controls/helpers/ImageFile.h"
#include "designer/canvas/CMenuPageCanvas.h"
#include "designer/editor/CSkinTabBar.h"
#include "designer/editor/CTexturedStatic.h"
#include "designer/editor/FieldCaption.h"
#include "designer/lists/CSourceListFrame.h"
#include "menuproject/MenuText.h"
#include "platform/WholeFile.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>

namespace {

// Short names for the table of places: W is 1040, H is 651 and D is 6 * 70 = 420, the height of a
// list.
constexpr int W = CMenuEditorDlg::kWidth;
constexpr int H = CMenuEditorDlg::kHeight;
constexpr int D = CMenuEditorDlg::kListHeight;
constexpr int kListWidth = 120;
// From x 765 this width reaches to 1015, over the column at 898 where the title and chapter lists
// stand, so it fits only while both are hidden.
constexpr int kGuideListWidth = 250;
constexpr int kMarginLeft = 20;

// The table places of the fields with a caption on their left.
constexpr QRect kMusicComboPlace(160, 67, 420, 200);
constexpr QRect kDurationPlace(690, 70, 30, 17);
constexpr QRect kOpacityPlace(384, 584, 50, 14);
// The progress bar and the template combo take the same strip at the bottom from x 100, so showing
// both at once would overlap the fields and their captions.
constexpr QRect kProgressPlace(100, H - 35, 600, 18);
constexpr QRect kTemplatePlace(100, H - 37, 400, 200);

// Indexed like m_alignButtons and AlignToolPlace, so the three must keep one order. A missing name
// would leave a null pointer that LoadSkinBitmaps appends to a string.
const std::array<const char*, kAlignToolCount> kAlignFiles
    = {"left.bmp",  "right.bmp",  "top.bmp",  "bottom.bmp", "hcenter.bmp", "vcenter.bmp", "center.bmp",
       "width.bmp", "height.bmp", "size.bmp", "hspace.bmp", "vspace.bmp",  "auto.bmp"};

// The first and last tools have widths of their own; those between share one step.
QRect AlignToolPlace(int tool)
{
    if (tool == 0)
        return {20, 582, 32, 19};
    if (tool == kAlignToolCount - 1)
        return {283, 582, 24, 19};
    // The tools join without gaps: tool 1 starts at 52, where the first one ends, and tool 11
    // starts at 262 and ends at 283, where the last begins. Another tool in the row would need the
    // last place moved.
    return {52 + 21 * (tool - 1), 582, 21, 19};
}

// Measures one line by its advance width and the font's full height. Placing and painting both use
// it, so a caption gets the same size in each.
QSize CaptionSize(const QFont& font, const QString& caption)
{
    const QFontMetrics metrics(font);
    return {metrics.horizontalAdvance(caption), metrics.height()};
}

// A rectangle one pixel outside the control.
QRect Around(const QWidget* control)
{
    // Only the top left corner moves here; paintFrames extends the right and bottom itself.
    return control->geometry().adjusted(-1, -1, 0, 0);
}

} // namespace

// Loads the images by plain concatenation, so m_hostFolder must end with a separator. The controls
// must exist already, but their places do not matter here.
void CMenuEditorDlg::LoadSkinBitmaps()
{
    const std::string folder = m_hostFolder + "skin/menu_dlg/";
    // The two hidden template buttons have no strip in this table.
    const std::pair<CQvBitmapButton*, const char*> strips[] = {{m_pBtnVideoStart, "btn-videostart.bmp"},
                                                               {m_pBtnMusicStart, "btn-musicstart.bmp"},
                                                               {m_pBtnAddBackground, "addbkimg.bmp"},
                                                               {m_pBtnRemoveBackground, "removebkimage.bmp"},
                                                               {m_pBtnOK, "ok.bmp"},
                                                               {m_pBtnCancel, "cancel.bmp"},
                                                               {m_pBtnClose, "close.bmp"},
                                                               {m_pBtnAddNewPage, "addnewpage.bmp"},
                                                               {m_pBtnPageUp, "pageup.bmp"},
                                                               {m_pBtnPageDown, "pagedown.bmp"},
                                                               {m_pBtnRemove, "remove.bmp"},
                                                               {m_pBtnAddText, "text.bmp"},
                                                               {m_pBtnFont, "font.bmp"},
                                                               {m_pBtnPreview, "preview.bmp"},
                                                               {m_pBtnSave, "save.bmp"},
                                                               {m_pBtnAddButton, "addbtn.bmp"},
                                                               {m_pBtnOpacity, "edit_right.bmp"},
                                                               {m_pBtnUseBackground, "btntoeditor.bmp"},
                                                               {m_pBtnAddToPage, "addtitletoeditor.bmp"},
                                                               {m_pBtnAutoAdd, "btnautotoeditor.bmp"},
                                                               {m_pBtnFirstPage, "btn_firstpage.bmp"},
                                                               {m_pBtnLastPage, "btn_lastpage.bmp"}};
    for (const auto& [button, file] : strips) {
        const std::string strip = folder + file;
        button->LoadBitmapFile(strip, SkinFileBound(strip));
    }
    for (int i = 0; i < kAlignToolCount; ++i) {
        const std::string strip = folder + "align/" + kAlignFiles[i];
        m_alignButtons[i]->LoadBitmapFile(strip, SkinFileBound(strip));
    }

    const std::string background = folder + "maindlgbk.jpeg";
    // paintEvent tests this image and fills the window with plain grey when it is null.
    m_background = LoadImageFile(QString::fromStdString(background), SkinFileBound(background));
    m_pTabBar->SetBackground(folder + "tab/tab_bk.bmp");
    m_pTabBar->AddTab(0, folder + "tab/normal_guide.bmp", folder + "tab/selected_guide.bmp");
    m_pTabBar->AddTab(1, folder + "tab/normal_title.bmp", folder + "tab/selected_title.bmp");
    m_pTabBar->AddTab(2, folder + "tab/normal_chapter.bmp", folder + "tab/selected_chapter.bmp");
    // With no such file the page number is left without an image path from here.
    if (IsExistingFile(folder + "bk_center.bmp"))
        m_pPageNumber->setImagePath(folder + "bk_center.bmp");

    // The library is a local object, so the controls must take what they need during these calls
    // and not keep the pointer. When it does not load, the calls are skipped.
    SkinResourceLibrary library;
    if (library.load(m_hostFolder + "skin/QvRes.rcc")) {
        m_pProgress->SetBitmaps(&library, 224, 226, 225);
        m_pMusicCombo->SetButtonBitmaps(&library, 200, 199);
        m_pTemplateCombo->SetButtonBitmaps(&library, 200, 199);
    }
}

// Puts every control at its table place, sets the first visibility, and leaves the rest to
// LayoutForPageMode. That call comes last because it reads the places of the combo, the duration
// field, the check box and the align buttons.
void CMenuEditorDlg::LayoutControls()
{
    m_pBackgroundList->setGeometry(765, 60, kListWidth, D);
    // The title and chapter lists share one rectangle; the page mode decides below which of them
    // is visible.
    m_pTitleList->setGeometry(898, 60, kListWidth, D);
    m_pChapterList->setGeometry(898, 60, kListWidth, D);
    m_pCanvas->setGeometry(20, 95, 720, 480);
    m_pPageNumber->setGeometry(438, 33, 60, 19);
    m_pTabBar->setGeometry(20, 27, 300, 33);
    // The lists end at 60 + D = 480, so D + 70 puts this row of buttons ten pixels below them.
    m_pBtnAddBackground->setGeometry(807, D + 70, 34, 26);
    m_pBtnRemoveBackground->setGeometry(841, D + 70, 38, 26);
    // The bottom buttons are counted from the right edge: OK starts at 955, Cancel at 870 and Save
    // at 785, each 65 wide with a gap of 20.
    m_pBtnOK->setGeometry(W - 85, H - 35, 65, 19);
    m_pBtnCancel->setGeometry(W - 170, H - 35, 65, 19);
    m_pBtnClose->setGeometry(W - 27, 5, 16, 16);
    m_pBtnAddNewPage->setGeometry(375, 28, 62, 29);
    m_pBtnPageUp->setGeometry(562, 28, 63, 29);
    m_pBtnPageDown->setGeometry(625, 28, 63, 29);
    // The text tools form one closed row: 465, 531 and 597 are each 66 wide, and this button
    // follows at 663.
    m_pBtnRemove->setGeometry(663, 584, 61, 15);
    m_pBtnAddText->setGeometry(465, 584, 66, 15);
    m_pBtnFont->setGeometry(531, 584, 66, 15);
    m_pBtnPreview->setGeometry(732, 601, 40, 40);
    m_pBtnSave->setGeometry(W - 255, H - 35, 65, 19);
    m_pBtnAddButton->setGeometry(597, 584, 66, 15);
    m_pDurationEdit->setGeometry(kDurationPlace);
    for (int i = 0; i < kAlignToolCount; ++i)
        m_alignButtons[i]->setGeometry(AlignToolPlace(i));
    m_pOpacityDisplay->setGeometry(kOpacityPlace);
    m_pBtnOpacity->setGeometry(434, 583, 16, 17);
    m_pProgress->setGeometry(kProgressPlace);
    m_pMusicCombo->setGeometry(kMusicComboPlace);
    m_pTemplateCombo->setGeometry(kTemplatePlace);
    m_pBtnUseBackground->setGeometry(769, D + 70, 38, 26);
    m_pBtnAddToPage->setGeometry(901, D + 70, 57, 26);
    m_pBtnAutoAdd->setGeometry(958, D + 70, 53, 26);
    // The four page buttons tile in steps of 63: first at 499, up at 562, down at 625 and last at
    // 688.
    m_pBtnFirstPage->setGeometry(499, 28, 63, 29);
    m_pBtnLastPage->setGeometry(688, 28, 63, 29);
    // Two lines high, up to the music label: the caption is read whole.
    m_pEnableGuide->setGeometry(20, 62, 95, 30);

    m_pTitleList->setVisible(m_pCanvas->model().pageMode() == kTitlePageKind);
    m_pChapterList->setVisible(m_pCanvas->model().pageMode() == kChapterPageKind);
    m_pProgress->hide();
    m_pBtnOpenTemplate->hide();
    m_pBtnSaveAsTemplate->hide();
    LayoutForPageMode();
}

// Can be called again at each mode change, since it works from the current mode and restates what
// it sets. It does not switch the title and chapter lists; LayoutControls sets those.
void CMenuEditorDlg::LayoutForPageMode()
{
    const bool guide = m_pCanvas->model().pageMode() == kGuidePageKind;
    m_pEnableGuide->setVisible(guide);
    m_pBtnAddToPage->setVisible(!guide);
    m_pBtnAutoAdd->setVisible(!guide);
    // On a chapter page the button stays visible but disabled.
    m_pBtnAutoAdd->setEnabled(m_pCanvas->model().pageMode() == kTitlePageKind);
    m_pBtnAddNewPage->setEnabled(!guide);
    // Buttons are only switched off here. After leaving the guide page they stay off until
    // ShowPageNumber sets them from the page position.
    if (guide)
        for (QWidget* button : {m_pBtnPageUp, m_pBtnPageDown, m_pBtnFirstPage, m_pBtnLastPage})
            button->setEnabled(false);
    m_pBackgroundList->setGeometry(765, 60, guide ? kGuideListWidth : kListWidth, D);
    // The combo's drop button is its own height: the start-time buttons sit beside it.
    const QRect combo(m_pMusicCombo->x(), m_pMusicCombo->y(), m_pMusicCombo->width(),
                      m_pMusicCombo->sizeHint().height());
    // QRect::right() is the last pixel inside, so + 2 leaves one pixel free: a combo at 160 with
    // width 420 ends at 579 and the button starts at 581.
    m_pBtnMusicStart->setGeometry(combo.right() + 2, combo.top(), 20, 21);
    m_pBtnVideoStart->setGeometry(m_pDurationEdit->geometry().right() + 4, m_pDurationEdit->y() - 1, 20, 19);
    // Must follow the steps above: fieldCaptions reads whether the check box is hidden and where
    // the music start button ends.
    placeCaptionedFields();
    // The captions are painted by the window itself, so moved fields need a repaint.
    update();
}

// The one table that both placing and painting read, so a caption is drawn where its field made
// room for it. A font that is not set falls back to the window's own.
std::vector<CMenuEditorDlg::FieldCaptionSpec> CMenuEditorDlg::fieldCaptions() const
{
    const QFont staticFont = g_staticFont.value_or(font());
    const QFont buttonFont = g_buttonFont.value_or(font());
    // right() + 1 is the first free pixel beside a control. The check box at 20 with width 95
    // gives 115 plus the gap.
    const auto after = [](const QWidget* control) { return control->geometry().right() + 1 + kFieldCaptionGap; };
    // On the guide page the music caption stays right of the guide page's check box.
    const int musicRoom = m_pEnableGuide->isHidden() ? kMarginLeft : after(m_pEnableGuide);
    return {
        {"music", buttonFont, m_pMusicCombo, kMusicComboPlace, kMusicComboPlace.top() + 2, musicRoom},
        {"duration", buttonFont, m_pDurationEdit, kDurationPlace, kDurationPlace.top(), after(m_pBtnMusicStart)},
        {"opacity", buttonFont, m_pOpacityDisplay, kOpacityPlace, kOpacityPlace.top(), after(m_alignButtons.back())},
        {"building", staticFont, m_pProgress, kProgressPlace, H - 35, kMarginLeft},
        {"template", staticFont, m_pTemplateCombo, kTemplatePlace, H - 35, kMarginLeft}};
}

// Starts from the table place each time, not from the current geometry, so repeated calls do not
// push a field further and further. Hidden fields are placed too, ready for when they are shown.
void CMenuEditorDlg::placeCaptionedFields()
{
    for (const FieldCaptionSpec& spec : fieldCaptions()) {
        const QSize caption = CaptionSize(spec.font, text(spec.key));
        spec.field->setGeometry(PlaceFieldCaption(spec.tableField, caption, spec.top, spec.roomLeft).field);
    }
}

// Collects what paintLabels draws, from the fields' current geometry rather than the table.
// Captions of hidden controls are left out, which keeps those sharing a place from being drawn
// over each other.
std::vector<CMenuEditorDlg::PaintedLabel> CMenuEditorDlg::paintedLabels() const
{
    std::vector<PaintedLabel> labels;
    for (const FieldCaptionSpec& spec : fieldCaptions()) {
        // isHidden asks about the control's own state. isVisible would also be false for every
        // child while the window itself is not shown yet.
        if (spec.field->isHidden())
            continue;
        const QString caption = text(spec.key);
        // The music caption turns grey together with its combo; the other captions stay black.
        const QColor colour = spec.field == m_pMusicCombo && !m_pMusicCombo->isEnabled()
            ? QColorFromColorRef(kGrayTextColor)
            : QColor(Qt::black);
        labels.push_back(
            {caption, spec.font, colour,
             PlaceFieldCaption(spec.field->geometry(), CaptionSize(spec.font, caption), spec.top, spec.roomLeft)
                 .caption});
    }
    const QFont titleFont = g_titleFont.value_or(font());
    const std::pair<const CSourceListFrame*, const char*> lists[]
        = {{m_pBackgroundList, "background"}, {m_pTitleList, "bktitle"}, {m_pChapterList, "bkchapter"}};
    for (const auto& [list, key] : lists) {
        if (list->isHidden())
            continue;
        const QString title = text(key);
        labels.push_back(
            {title, titleFont, QColor(Qt::black), PlaceListTitle(list->geometry(), CaptionSize(titleFont, title))});
    }
    return labels;
}

// Children paint over their parent, so the frames have to lie outside the controls to be seen.
void CMenuEditorDlg::paintFrames(QPainter& painter) const
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QColor(0x66, 0x66, 0x66));
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (const QWidget* control :
         {static_cast<const QWidget*>(m_pCanvas), static_cast<const QWidget*>(m_pBackgroundList),
          static_cast<const QWidget*>(m_pTitleList), static_cast<const QWidget*>(m_pChapterList),
          static_cast<const QWidget*>(m_pDurationEdit)})
        if (control->isVisible())
            painter.drawRect(Around(control).adjusted(0, 0, 1, 1));
    painter.setPen(QColor(0x9B, 0x9B, 0x9B));
    painter.drawRect(Around(m_pPageNumber).adjusted(0, 0, 1, 1));
    painter.setPen(QColor(0xB9, 0xB9, 0xB9));
    const QRect addPage = m_pBtnAddNewPage->geometry();
    // These two lines join the add page button to the first page button, above and below the page
    // number: at the table places from x 437 to 499.
    painter.drawLine(addPage.right() + 1, addPage.top(), m_pBtnFirstPage->x(), addPage.top());
    painter.drawLine(addPage.right() + 1, addPage.bottom(), m_pBtnFirstPage->x(), addPage.bottom());
    // Only the left and right sides are drawn. At the table place they run from y 583 to 599, the
    // same rows as the opacity button.
    const QRect opacity = m_pOpacityDisplay->geometry().adjusted(-1, -1, 1, 2);
    painter.drawLine(opacity.left(), opacity.top(), opacity.left(), opacity.bottom());
    painter.drawLine(opacity.right(), opacity.top(), opacity.right(), opacity.bottom());
}

void CMenuEditorDlg::paintLabels(QPainter& painter) const
{
    QFont captionFont(QStringLiteral("Arial"));
    captionFont.setPixelSize(18);
    captionFont.setBold(true);
    painter.setFont(captionFont);
    painter.setPen(m_active ? QColor(Qt::black) : QColorFromColorRef(0x7D7D7D));
    // drawText at a point takes the baseline, so the ascent is added to put the top of the text at
    // y 4.
    painter.drawText(QPoint(10, 4 + painter.fontMetrics().ascent()), QStringLiteral("Orvanta Soft"));
    // Without a title font the window title keeps the bold font set above, and it shares the
    // active or inactive colour either way.
    if (g_titleFont)
        painter.setFont(*g_titleFont);
    painter.drawText(QRect(0, 0, W, 26), Qt::AlignCenter | Qt::TextSingleLine, windowTitle());

    // Each label brings its own font and colour, so the settings above do not carry over.
    for (const PaintedLabel& label : paintedLabels()) {
        painter.setFont(label.font);
        painter.setPen(label.colour);
        painter.drawText(label.rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, label.text);
    }
}

// The background goes first because it covers everything; frames and captions are drawn on top.
// The image is drawn unscaled from the top left corner.
void CMenuEditorDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_background.isNull())
        painter.fillRect(rect(), QColor(0xE1, 0xE1, 0xE1));
    else
        painter.drawImage(QPoint(0, 0), m_background);
    paintFrames(painter);
    paintLabels(painter);
}
