/*
 * Edits the navigation buttons of one page on copies, one role at a time. FillRoles takes the
 * copies and lists the roles on offer, ShowRole loads the chosen role into the controls, and the
 * handlers write each change straight into that role's copy, from which paintEvent draws the
 * preview. Only accept carries the copies back to the page, so a cancelled dialog leaves its
 * buttons alone. m_shownRole ties these steps together and is negative while no role is shown.
 */
#include "designer/editor/dialogs/COperatedButtonDlg.h"

#include "controls/CQvBitmapButton.h"
#include "controls/CSkinComboBox.h"
#include "controls/DefaultFonts.h"
#include "controls/FittedCaption.h"
#include "controls/LanguageSection.h"
#include "controls/SkinResourceLibrary.h"
#include "controls/UiFonts.h"
#include "controls/helpers/QFontFromLogFont.h"
#include "designer/editor/dialogs/CButtonImagePicker.h"
#include "designer/editor/dialogs/CFontColorDlg.h"
#include "designer/media/ButtonImageUse.h"
#include "menuproject/ChapterPage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuProject.h"
#include "menuproject/MenuTemplate.h"
#include "menuproject/MenuTemplateState.h"
#include "menuproject/MenuText.h"
#include "menuproject/TitlePage.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "platform/WholeFile.h"
#include "platform/WideText.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kWidth = 460;
constexpr int kHeight = 450;
// One unit less than the content field holds, which leaves room for a terminator.
constexpr int kMaxText = kOperatedButtonContentUnits - 1;
const QPoint kPreviewAt(20, 250);
constexpr int kPreviewHeight = 160;
const QColor kFrameColor(122, 122, 122);

std::string Picture(const OperatedButton& button)
{
    return Utf8FromWide(ReadWideField(button.background));
}

} // namespace

COperatedButtonDlg::COperatedButtonDlg(std::string hostFolder, MenuPage& page, std::int32_t pageMode,
                                       const MenuProject& project, const MenuTemplateState* templateState,
                                       const OperatedButton* selected, QWidget* parent)
    : CDesignerSubDialog(std::move(hostFolder), "COperatedButtonDlg", parent)
    , m_page(page)
    , m_pageMode(pageMode)
    , m_project(project)
    , m_templateState(templateState)
{
    setWindowTitle(QStringLiteral("Operated Button Setting"));
    // The controls have to exist before FillRoles loads a role into them and LoadTexts sets their
    // captions.
    createControls();
    placeFrame(kWidth, kHeight);
    FillRoles(selected);
    LoadTexts();
}

void COperatedButtonDlg::createControls()
{
    const QFont own = ArialFont(15, 6, 400);
    m_pRoles = new CSkinComboBox(this);
    m_pRoles->setObjectName(ControlName("buttonRole", 512));
    m_pRoles->setFont(own);
    m_pRoles->setGeometry(20, 65, 200, 20);
    SkinResourceLibrary library;
    if (library.load(hostFolder() + "skin/QvRes.rcc"))
        m_pRoles->SetButtonBitmaps(&library, 200, 199);
    // Four rows and a gap of 3 make the picker 185 high, so placed at y 65 it ends at 250, where
    // the preview begins.
    m_pImages = new CButtonImagePicker(hostFolder(), 513, 519, 520, 4, 3, this);
    m_pImages->move(kWidth - 201, 65);
    // The role is looked up when a picture is removed, not when the callback is set, so it follows
    // the combo box. The button handed over is the page's own, not the dialog's copy.
    m_pImages->setRemoveFile([this](const std::string& path) {
        RemoveUnusedButtonImage(m_project, path, PageOperatedButton(m_page, m_pageMode, m_roles[m_shownRole].role));
    });
    const auto check = [this](const char* role, int id, const char* text, QRect place) {
        auto* box = new QCheckBox(this);
        box->setObjectName(ControlName(role, id));
        box->setGeometry(place);
        SetFittedCaption(*box, QString::fromLatin1(text));
        return box;
    };
    m_pEnable = check("enable", 514, "Enable", {20, 100, 60, 18});
    m_pEnableBackground = check("enableBackground", 515, "Enable Background", {20, 130, 130, 18});
    m_pEnableText = check("enableText", 516, "Enable Text", {20, 160, 90, 18});
    m_pText = new QLineEdit(this);
    m_pText->setObjectName(ControlName("text", 517));
    m_pText->setFont(own);
    m_pText->setMaxLength(kMaxText);
    m_pText->setGeometry(21, 190, 200, 18);
    m_pBtnFont = createButton("font", 518, "font.bmp", {140, 162, 71, 15});

    // Picking the role already shown is ignored, which spares refilling the controls and the
    // picture list.
    connect(m_pRoles, &CSkinComboBox::UWM_COMBO_SELENDOK, this, [this] {
        if (m_pRoles->currentIndex() != m_shownRole)
            ShowRole();
    });
    // clicked and textEdited come from the user only, not from setChecked or setText. ShowRole can
    // therefore load the controls without these handlers writing half-loaded values back into the
    // copy.
    connect(m_pEnable, &QAbstractButton::clicked, this, &COperatedButtonDlg::OnEnable);
    connect(m_pEnableBackground, &QAbstractButton::clicked, this, &COperatedButtonDlg::OnEnableBackground);
    connect(m_pEnableText, &QAbstractButton::clicked, this, &COperatedButtonDlg::OnEnableText);
    connect(m_pText, &QLineEdit::textEdited, this, &COperatedButtonDlg::OnTextChanged);
    connect(m_pBtnFont, &QAbstractButton::clicked, this, &COperatedButtonDlg::OnFont);
    // An empty path, sent after the last row is removed, clears the copy's picture.
    connect(m_pImages, &CButtonImagePicker::imageChosen, this, [this](const std::string& path) {
        WriteWideField(role().background, WideFromUtf8(path));
        update();
    });
}

void COperatedButtonDlg::LoadTexts()
{
    // Both strings are filled through captured references while the section is read, so
    // setAnswerTexts has to come after ReadLanguageSection; a key that is not found leaves its
    // string empty.
    QString ok, cancel;
    LanguageSection keys;
    keys.key("title", [this](const QString& text) { setWindowTitle(text); })
        .key("enable", [this](const QString& text) { SetFittedCaption(*m_pEnable, text); })
        .key("enablebackground", [this](const QString& text) { SetFittedCaption(*m_pEnableBackground, text); })
        .key("enabletext", [this](const QString& text) { SetFittedCaption(*m_pEnableText, text); })
        .key("fontoption", [this](const QString& text) { m_pBtnFont->setText(text); })
        .key("imagefiles", [this](const QString& text) { m_pImages->setImageFilesLabel(text); })
        .key("cancel", [&cancel](const QString& text) { cancel = text; })
        .key("ok", [&ok](const QString& text) { ok = text; });
    ReadLanguageSection(LanguageFilePath(hostFolder()), "dlg_operatebtn", keys);
    setAnswerTexts(ok, cancel);
    for (QWidget* control : std::initializer_list<QWidget*>{m_pBtnFont, m_pEnable, m_pEnableBackground, m_pEnableText})
        SetUiFont(control, g_buttonFont);
}

void COperatedButtonDlg::FillRoles(const OperatedButton* selected)
{
    m_copies = TakeOperatedButtons(m_page, m_pageMode);
    // A page that is neither a title nor a chapter page counts as the first of one. The casts
    // below rely on m_pageMode matching the real type of the page.
    int pageIndex = 0;
    int pageCount = 1;
    if (m_pageMode == kTitlePageKind) {
        pageIndex = static_cast<TitlePage&>(m_page).pageindex;
        pageCount = static_cast<int>(m_project.titles.size());
    } else if (m_pageMode == kChapterPageKind) {
        const auto& chapter = static_cast<ChapterPage&>(m_page);
        pageIndex = chapter.pageindex;
        // A chapter page is counted among the pages of the button that owns it; without an owner
        // it stands alone.
        pageCount = chapter.ownerbutton ? static_cast<int>(chapter.ownerbutton->chapters.size()) : 1;
    }
    m_roles = OfferedOperatedRoles(m_pageMode, m_project.enableguide != 0, pageIndex, pageCount);
    int shown = 0;
    for (std::size_t i = 0; i < m_roles.size(); ++i) {
        m_pRoles->AddString(QString::fromLatin1(m_roles[i].caption), false);
        // The selected button is matched by address against the page's own buttons, so it must
        // point into this page. If it is null or its role is not offered, the first entry is
        // shown.
        if (selected && PageOperatedButton(m_page, m_pageMode, m_roles[i].role) == selected)
            shown = static_cast<int>(i);
    }
    // Without roles m_shownRole stays -1, which the handlers and paintEvent test before they touch
    // a copy.
    if (m_roles.empty())
        return;
    m_pRoles->setCurrentIndex(shown);
    ShowRole();
}

// Goes through two indexes: the combo box position picks an entry of m_roles, and that entry's
// role picks the copy. They can differ, since the list holds only the roles on offer. Callers must
// make sure that m_shownRole is not negative.
OperatedButton& COperatedButtonDlg::role()
{
    return m_copies[static_cast<std::size_t>(m_roles[static_cast<std::size_t>(m_shownRole)].role)];
}

void COperatedButtonDlg::enableRoleControls(bool enabled)
{
    // The Enable box itself is left out, as a role that is switched off could otherwise not be
    // switched on again.
    for (QWidget* control : std::initializer_list<QWidget*>{m_pEnableBackground, m_pEnableText, m_pText, m_pBtnFont})
        control->setEnabled(enabled);
    m_pImages->setPickEnabled(enabled);
}

void COperatedButtonDlg::ShowRole()
{
    m_shownRole = m_pRoles->currentIndex();
    if (m_shownRole < 0)
        return;
    OperatedButton& button = role();
    m_pText->setText(QString::fromStdU16String(ReadWideField(button.content)));
    m_pEnable->setChecked(button.disable == 0);
    // Everything is switched by the role's own state first; the background and text checks below
    // then narrow it, so this call has to precede them.
    enableRoleControls(button.disable == 0);
    // The box is ticked only if the picture file exists. A path to a missing file shows as
    // unticked, but stays in the copy until a handler overwrites it.
    m_pEnableBackground->setChecked(IsExistingFile(Picture(button)));
    if (!m_pEnableBackground->isChecked())
        m_pImages->setPickEnabled(false);
    m_pEnableText->setChecked(button.content[0] != u'\0');
    m_pText->setEnabled(m_pEnableText->isChecked() && button.disable == 0);
    m_pBtnFont->setEnabled(m_pEnableText->isChecked() && button.disable == 0);
    // The stock folder has to come first, because Fill takes the first folder as the place for
    // added pictures.
    std::vector<std::string> folders{ButtonImageFolder(hostFolder(), button.kind)};
    if (m_templateState && m_templateState->TemplateModel && !m_templateState->CurrentTemplatePath.empty()) {
        const std::string& path = m_templateState->CurrentTemplatePath;
        if (const auto name = ReadTemplateName(path))
            folders.push_back(path.substr(0, path.find_last_of('/') + 1) + *name + "/"
                              + ButtonKindFolderName(button.kind) + "/");
    }
    m_pImages->Fill(folders, Picture(button));
    update();
}

void COperatedButtonDlg::OnEnable()
{
    if (m_shownRole < 0)
        return;
    // Both calls write according to their own check boxes, so clearing Enable does not by itself
    // empty the picture or the text.
    OnEnableBackground();
    OnEnableText();
    role().disable = m_pEnable->isChecked() ? 0 : 1;
    enableRoleControls(m_pEnable->isChecked());
    update();
}

void COperatedButtonDlg::OnEnableBackground()
{
    if (m_shownRole < 0)
        return;
    m_pImages->setPickEnabled(m_pEnableBackground->isChecked() && m_pEnable->isChecked());
    const std::string selected = m_pImages->selectedPath();
    // Unticking empties the copy's picture but leaves the row selected, so ticking again brings
    // that row's picture back. Without a selected row the copy is left as it is.
    if (!selected.empty())
        WriteWideField(role().background, m_pEnableBackground->isChecked() ? WideFromUtf8(selected) : std::u16string());
    update();
}

void COperatedButtonDlg::OnEnableText()
{
    if (m_shownRole < 0)
        return;
    const bool enabled = m_pEnableText->isChecked();
    m_pText->setEnabled(enabled && m_pEnable->isChecked());
    m_pBtnFont->setEnabled(enabled && m_pEnable->isChecked());
    // The line edit keeps its text when the box is unticked, so ticking again restores the
    // caption. Showing another role in between loses it, because ShowRole reloads the edit from
    // the emptied copy.
    WriteWideField(role().content, enabled ? m_pText->text().left(kMaxText).toStdU16String() : std::u16string());
    update();
}

void COperatedButtonDlg::OnTextChanged()
{
    if (m_shownRole < 0)
        return;
    WriteWideField(role().content, m_pText->text().left(kMaxText).toStdU16String());
    if (m_pEnableText->isChecked())
        update();
}

void COperatedButtonDlg::OnFont()
{
    // The index test comes first because role() can't be called without a shown role. The dialog
    // writes straight into the copy's font and colour, and only on OK.
    if (m_shownRole >= 0 && ChooseFontAndColor(hostFolder(), this, role().font, role().colorfont))
        update();
}

void COperatedButtonDlg::accept()
{
    // The page is updated before the base class ends the dialog, so it is current once exec
    // returns. Cancel and close go to reject and skip this.
    WriteBackOperatedButtons(m_copies, m_page, m_pageMode, m_project.enableguide != 0);
    CDesignerSubDialog::accept();
}

void COperatedButtonDlg::paintEvent(QPaintEvent* event)
{
    // The base class's painter is gone when this call returns; two painters can't be active on one
    // widget at once.
    CDesignerSubDialog::paintEvent(event);
    QPainter painter(this);
    paintBoxFrames(painter, {m_pText, m_pBtnFont}, kFrameColor);
    // Uses the pen and empty brush that paintBoxFrames left set. The height covers the four list
    // rows and not the buttons below, so the 4 has to match the row count given to the picker.
    painter.drawRect(QRect(m_pImages->pos(), QSize(CButtonImagePicker::kWidth, 4 * CButtonImagePicker::kRowHeight))
                         .adjusted(-1, -1, 0, 0));
    const QRect area(kPreviewAt, QSize(kWidth - 40, kPreviewHeight));
    // The pattern brush paints only its lines, so the white has to go down first.
    painter.fillRect(area, Qt::white);
    painter.fillRect(area, QBrush(QColor(225, 225, 225), Qt::DiagCrossPattern));
    painter.setPen(kFrameColor);
    // The outline reaches one pixel past its rectangle, hence the smaller one to stay inside the
    // area.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    if (m_shownRole < 0 || !m_pEnable->isChecked())
        return;
    const OperatedButton& button
        = m_copies[static_cast<std::size_t>(m_roles[static_cast<std::size_t>(m_shownRole)].role)];
    // Each side is limited separately to the area less its border, 418 by 158, so an oversized
    // button loses its proportions rather than being scaled down. Inverted edges give 0. A button
    // of 100 by 40 keeps its size and is offset by (160, 60) to stand at (180, 310).
    const QSize size(std::clamp(button.right - button.left, 0, kWidth - 42),
                     std::clamp(button.bottom - button.top, 0, kPreviewHeight - 2));
    const QRect rect(area.topLeft() + QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2),
                     size);
    const QImage& image = m_preview.picture(Picture(button), PictureBound::OfPersonsPicture(), rect.size());
    // Without a picture the caption is still drawn, so a text-only button has a preview too.
    if (!image.isNull())
        painter.drawImage(rect, image);
    const QString text = QString::fromStdU16String(ReadWideField(button.content));
    if (!text.isEmpty()) {
        painter.setFont(QFontFromLogFont(button.font));
        painter.setPen(QColorFromColorRef(button.colorfont));
        painter.drawText(rect, Qt::AlignCenter, text);
    }
}

int RunOperatedButtonDlg(const std::string& hostFolder, MenuPage& page, std::int32_t pageMode,
                         const MenuProject& project, const MenuTemplateState* templateState,
                         const OperatedButton* selected, QWidget* parent)
{
    // The dialog keeps references to the page and the project, which is sound because it does not
    // outlive this modal call.
    COperatedButtonDlg dialog(hostFolder, page, pageMode, project, templateState, selected, parent);
    return dialog.exec();
}
