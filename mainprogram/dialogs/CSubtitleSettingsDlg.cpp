/*
 * Edits a title's subtitle settings in two different ways, which matters for Cancel. Font and
 * colour choices are written to the title as soon as their dialogs are answered, so the
 * constructor first copies the old values and reject writes them back. The file name and the
 * on/off switch stay in the controls until accept has checked them. The enable check governs the
 * file field, the font, colour and browse buttons and OK through enableFileControls. Captions come
 * from the language file by way of readTexts, and the system dialogs are reached through the
 * chooser, so that a test can answer them.
 */
#include "mainprogram/dialogs/CSubtitleSettingsDlg.h"

#include "common/MediaRecordArray.h"
#include "controls/CMessageDlg.h"
#include "controls/CQvBitmapButton.h"
#include "controls/CSkinCheckButton.h"
#include "controls/DefaultFonts.h"
#include "controls/LanguageSection.h"
#include "controls/SkinGlobals.h"
#include "controls/SkinPicturePlaces.h"
#include "controls/UiFonts.h"
#include "controls/helpers/ColorRef.h"
#include "controls/helpers/QFontFromLogFont.h"
#include "mainprogram/dialogs/TitleDialogChooser.h"
#include "mainprogram/startup/WorkFolders.h"
#include "mainprogram/titles/SourceItem.h"
#include "platform/FileFacts.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>

#include <cmath>
#include <optional>

namespace {

const QColor kFrameGrey(102, 102, 102);
const char kEmptyNameText[] = "Error:Subtitle file name can not be null!";
const char kMissingFileText[] = "Error:Subtitle file name not exist!";
// The one text the system shows for a path the title cannot hold.
const char kUnusablePathText[] = "Error:Subtitle file name is too long or not valid!";

// Falls back to 96, the usual Windows base density, when there is no screen. The value is rounded,
// as Qt reports it as a fraction.
int ScreenDotsPerInchY()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
}

} // namespace

// The initialisers copy the font and colour fields before any handler can change them. Title and
// chooser are held by reference and must outlive the dialog.
CSubtitleSettingsDlg::CSubtitleSettingsDlg(SourceItem& item, TitleDialogChooser& chooser, QWidget* parent)
    : SkinModalDialog(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_item(item)
    , m_chooser(chooser)
    , m_clrFont(item.clrFont)
    , m_clrFontBK(item.clrFontBK)
    , m_subtitleFont(item.subtitleFont)
    , m_lFontSize(item.lFontSize)
    , m_bBoldFont(item.bBoldFont)
    , m_bViewBK(item.bViewBK)
{
    setObjectName(QStringLiteral("CSubtitleSettingsDlg"));
    m_pBtnClose = createButton("m_pBtnClose", "skin/sub_dlg/dlg_close.bmp");
    m_pBtnOK = createButton("m_pBtnOK", "skin/profile_dlg/ok.bmp");
    m_pBtnCancel = createButton("m_pBtnCancel", "skin/profile_dlg/cancel.bmp");
    m_pBtnFont = createButton("m_pBtnFont", "skin/profile_dlg/btn-fontoptions.bmp");
    m_pBtnColor = createButton("m_pBtnColor", "skin/profile_dlg/btn-fontcolor.bmp");
    m_pCheckEnable = new CSkinCheckButton(this);
    m_pCheckEnable->setObjectName(QStringLiteral("m_pCheckEnable"));
    m_pCheckEnable->SetStateBitmaps(g_programFolder + "skin/main_dlg/check/check.bmp",
                                    g_programFolder + "skin/main_dlg/check/uncheck.bmp");
    m_pCheckEnable->SetBackgroundBitmap(g_programFolder + "skin/main_dlg/radio/bk.bmp");
    m_pEditFile = new QLineEdit(this);
    m_pEditFile->setObjectName(QStringLiteral("m_pEditFile"));
    m_pEditFile->setFrame(false);
    m_pEditFile->setFont(ArialFont(15, 0, 0));
    m_pBtnBrowse = createButton("m_pBtnBrowse", "skin/profile_dlg/btn-addsub1.bmp");

    connect(m_pBtnClose, &QAbstractButton::clicked, this, &CSubtitleSettingsDlg::reject);
    connect(m_pBtnCancel, &QAbstractButton::clicked, this, &CSubtitleSettingsDlg::reject);
    connect(m_pBtnOK, &QAbstractButton::clicked, this, &CSubtitleSettingsDlg::accept);
    connect(m_pBtnFont, &QAbstractButton::clicked, this, &CSubtitleSettingsDlg::OnFont);
    connect(m_pBtnColor, &QAbstractButton::clicked, this, &CSubtitleSettingsDlg::OnColor);
    connect(m_pBtnBrowse, &QAbstractButton::clicked, this, &CSubtitleSettingsDlg::OnBrowse);
    // The handler takes the new state from the signal's argument.
    connect(m_pCheckEnable, &CSkinCheckButton::UWM_CHECK_TOGGLED, this,
            [this](CSkinCheckButton*, int state) { enableFileControls(state != 0); });

    // OnInitDialog
    setFixedSize(kSize);
    if (parent)
        move(parent->geometry().center() - rect().center());
    placeControls();
    if (!m_item.srtFileName.empty())
        m_pEditFile->setText(QString::fromStdString(m_item.srtFileName));
    // The controls are set explicitly from the title as well, so the opening state does not depend
    // on SetCheck raising the toggle signal.
    m_pCheckEnable->SetCheck(m_item.subtitleOn ? 1 : 0);
    enableFileControls(m_item.subtitleOn != 0);
    readTexts();
    for (CQvBitmapButton* button : {m_pBtnCancel, m_pBtnOK, m_pBtnFont, m_pBtnColor})
        SetUiFont(button, g_buttonFont);
}

CQvBitmapButton* CSubtitleSettingsDlg::createButton(const char* name, const char* image)
{
    auto* button = new CQvBitmapButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setFocusPolicy(Qt::NoFocus);
    button->LoadBitmapFile(g_programFolder + image, SkinFileBound(image));
    return button;
}

void CSubtitleSettingsDlg::placeControls()
{
    const int w = width();
    const int h = height();
    m_pBtnClose->setGeometry(w - 21, 3, 16, 16);
    m_pBtnOK->setGeometry(w - 170, h - 35, 65, 19);
    m_pBtnCancel->setGeometry(w - 85, h - 35, 65, 19);
    m_pBtnFont->setGeometry(120, 50, 81, 19);
    m_pBtnColor->setGeometry(240, 50, 81, 19);
    m_pCheckEnable->setGeometry(28, 53, 60, 16);
    m_pEditFile->setGeometry(20, 120, w - 60, 16);
    m_pBtnBrowse->setGeometry(w - 35, 118, 18, 19);
}

// Binds each key of the section to the place its text goes, then reads the file. Two texts are
// kept rather than shown at once: paintEvent draws m_selectFile, and OnBrowse puts m_subtitleFiles
// into its filter.
void CSubtitleSettingsDlg::readTexts()
{
    // The widget pointer is captured by value because the returned function outlives this call.
    // Widgets that are not buttons are passed over.
    const auto into = [](QWidget* widget) {
        return [widget](const QString& text) {
            if (auto* button = qobject_cast<QAbstractButton*>(widget))
                button->setText(text);
        };
    };
    LanguageSection keys;
    keys.key("title", [this](const QString& text) { setWindowTitle(text); })
        .key("enable", into(m_pCheckEnable))
        .key("fontoptions", into(m_pBtnFont))
        .key("fontbkcolor", into(m_pBtnColor))
        .key("cancel", into(m_pBtnCancel))
        .key("ok", into(m_pBtnOK))
        .key("selectfile", [this](const QString& text) { m_selectFile = text; })
        .key("subtitlefiles", [this](const QString& text) { m_subtitleFiles = text; });
    ReadLanguageSection(LanguageFilePath(g_programFolder), "dlg_subtitle", keys);
}

void CSubtitleSettingsDlg::enableFileControls(bool on)
{
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_pEditFile, m_pBtnFont, m_pBtnBrowse, m_pBtnColor, m_pBtnOK})
        control->setEnabled(on);
}

// The window has no system frame, so the caption is drawn here from the window title that
// readTexts set. Fonts that were not loaded fall back to the dialog's own.
void CSubtitleSettingsDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintSkinDialogBackground(painter, *this);
    painter.setPen(QColorFromColorRef(g_skinTextColor));
    painter.setFont(g_titleFont.value_or(font()));
    painter.drawText(QRect(QPoint(4, 1), QPoint(width() - 1, kSkinCaptionHeight - 1)),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, windowTitle());
    painter.setFont(g_staticFont.value_or(font()));
    painter.drawText(QPoint(20, 95 + painter.fontMetrics().ascent()), m_selectFile);
    painter.setPen(kFrameGrey);
    // The box stands one pixel out at the sides and two above and below. One pixel is taken off
    // again when drawing, because drawRect reaches one past the width and height.
    const QRect box = m_pEditFile->geometry().adjusted(-1, -2, 1, 2);
    painter.drawRect(box.adjusted(0, 0, -1, -1));
}

// Opens the font dialog on the title's present font and writes the answer straight into the title,
// from where reject can undo it.
void CSubtitleSettingsDlg::OnFont()
{
    const int dotsPerInchY = ScreenDotsPerInchY();
    // Turns points into pixels at the screen's density; in a LOGFONT a negative height means
    // character height. 14 points at 96 dots per inch give 14 * 96 / 72 = 18.67, so -19. This is
    // written before the question, so the height changes even if the font dialog is cancelled.
    m_item.subtitleFont.lfHeight = -static_cast<int32_t>(std::lround(m_item.lFontSize * dotsPerInchY / 72.0));
    QFont initial = QFontFromLogFont(m_item.subtitleFont);
    // The pixel height has been rounded: 19 pixels at 96 dots per inch would come back as 14.25
    // points. Setting the size again keeps the exact number, and the guard is there because Qt
    // accepts only sizes above 0.
    if (m_item.lFontSize > 0)
        initial.setPointSize(m_item.lFontSize);
    const std::optional<QFont> chosen = m_chooser.chooseFont(this, initial);
    if (!chosen)
        return;
    m_item.subtitleFont = LogFontFromQFont(*chosen, dotsPerInchY);
    m_item.lFontSize = static_cast<int32_t>(std::lround(chosen->pointSizeF()));
    // Only the exact Bold weight counts; a lighter or heavier one, such as DemiBold or Black,
    // gives 0.
    m_item.bBoldFont = chosen->weight() == QFont::Bold ? 1 : 0;
}

// One choice sets both the text and the background colour, starting from the present text colour.
// Cancelling the colour dialog leaves both alone.
void CSubtitleSettingsDlg::OnColor()
{
    const std::optional<QColor> chosen = m_chooser.chooseColor(this, QColorFromColorRef(m_item.clrFont));
    if (!chosen)
        return;
    m_item.clrFontBK = ColorRefFromQColor(*chosen);
    m_item.clrFont = m_item.clrFontBK;
}

void CSubtitleSettingsDlg::OnBrowse()
{
    // The filter is a label and a pattern split by bars, such as "Subtitle files (*.srt)|*.srt|".
    const std::string filter = m_subtitleFiles.toStdString() + " (*.srt)|*.srt|";
    const QStringList chosen = m_chooser.chooseOpenFiles(this, filter, false);
    // Only the field changes here; the path is checked in accept, just like a typed one. A
    // cancelled dialog keeps the old text.
    if (!chosen.isEmpty())
        m_pEditFile->setText(chosen.front());
}

// Each failed check shows its message and returns without closing, leaving the title's file and
// switch as they were. The checks run from cheap to costly, with the disk last.
void CSubtitleSettingsDlg::accept()
{
    // Switching off needs no file, so the checks are skipped and the title keeps its earlier file
    // name.
    if (m_pCheckEnable->GetCheck() == 0) {
        m_item.subtitleOn = 0;
        SkinModalDialog::accept();
        return;
    }
    const std::string path = m_pEditFile->text().toStdString();
    if (path.empty()) {
        ShowMessageOk(QString::fromLatin1(kEmptyNameText));
        return;
    }
    // Must come before the path is stored or looked up: it turns away paths the title's record
    // cannot hold.
    if (CheckRecordPath(path) != RecordPathFault::None) {
        ShowMessageOk(QString::fromLatin1(kUnusablePathText));
        return;
    }
    // There are three outcomes: no value when the disk gave no answer within the limit, false when
    // there is no regular file, true when there is. The test on the optional must come before it
    // is dereferenced.
    const std::optional<bool> isFile = IsRegularFileWithin(path, kDiskLookLimit);
    if (!isFile) {
        ShowMessageOk(QString::fromStdString("The subtitle file \"" + path
                                             + "\" cannot be looked at now: the disk did not answer."));
        return;
    }
    if (!*isFile) {
        ShowMessageOk(QString::fromLatin1(kMissingFileText));
        return;
    }
    m_item.srtFileName = path;
    m_item.subtitleOn = 1;
    SkinModalDialog::accept();
}

// Reached from Cancel and the close button, and from Escape through QDialog. File name and switch
// need no restoring, since only accept writes them.
void CSubtitleSettingsDlg::reject()
{
    m_item.clrFont = m_clrFont;
    m_item.clrFontBK = m_clrFontBK;
    m_item.subtitleFont = m_subtitleFont;
    m_item.lFontSize = m_lFontSize;
    m_item.bBoldFont = m_bBoldFont;
    m_item.bViewBK = m_bViewBK;
    SkinModalDialog::reject();
}
