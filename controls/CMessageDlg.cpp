/*
 * Builds a skinned modal box whose answer buttons end it through done(), so exec() returns the
 * button's ID. The constructor makes the buttons and the text box, sets built-in captions, lets
 * the layout for the type decide the size and which buttons show, and then reads the language file
 * over the captions. Report buttons exist only in the report form and leave the box open.
 * ShowMessage() wraps this for plain messages, and saving a report opens further boxes of the same
 * class for its question and its failure notice.
 */
#include "controls/CMessageDlg.h"

#include "common/LoadFailureReportName.h"
#include "controls/CQvBitmapButton.h"
#include "controls/DefaultFonts.h"
#include "controls/LanguageSection.h"
#include "controls/LanguageValues.h"
#include "controls/ReportMail.h"
#include "controls/SkinDialog.h"
#include "controls/SkinGlobals.h"
#include "controls/SkinPicturePlaces.h"
#include "controls/SkinResourceLibrary.h"
#include "controls/UiFonts.h"
#include "controls/helpers/ColorRef.h"
#include "platform/WholeFile.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>

namespace {

const QString kDefaultCaption = QStringLiteral("Qv Message Box");
const QString kDefaultReportName = QStringLiteral("QvMediaInfo.txt");
const QColor kTextBoxFrame(0x66, 0x66, 0x66);

// Skin resources of the answer buttons.
constexpr int kOkImage = 221;
constexpr int kCancelImage = 214;
constexpr int kCloseImage = 215;
constexpr int kYesImage = 223;
constexpr int kNoImage = 220;
constexpr char kReportButtonStrip[] = "skin/sub_dlg/longbtn.bmp";

} // namespace

CMessageDlg::CMessageDlg(const QString& text, int type, bool reportForm, QWidget* parent, const QString& caption)
    : SkinModalDialog(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_reportForm(reportForm)
    , m_type(type)
{
    setObjectName(QStringLiteral("CMessageDlg"));
    // The close button answers IDCANCEL whatever the type, so callers must expect that answer from
    // a Yes and No box too.
    m_pBtnClose = createButton("m_pBtnClose", IDCANCEL);
    m_pBtnOK = createButton("m_pBtnOK", IDOK);
    m_pBtnCancel = createButton("m_pBtnCancel", IDCANCEL);
    m_pEditText = new QPlainTextEdit(this);
    m_pEditText->setObjectName(QStringLiteral("m_pEditText"));
    m_pEditText->setReadOnly(true);
    m_pEditText->setFrameShape(QFrame::NoFrame);
    m_pEditText->setFocusPolicy(Qt::NoFocus);
    m_pEditText->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QFont textFont;
    CreateDefaultTextFont(&textFont);
    m_pEditText->setFont(textFont);
    m_pBtnYes = createButton("m_pBtnYes", IDYES);
    m_pBtnNo = createButton("m_pBtnNo", IDNO);
    if (m_reportForm) {
        // Answer 0 leaves the click without a done(), so saving or mailing does not end the
        // dialog.
        m_pBtnSaveReport = createButton("m_pBtnSaveReport", 0);
        m_pBtnSendReport = createButton("m_pBtnSendReport", 0);
        connect(m_pBtnSaveReport, &QAbstractButton::clicked, this, &CMessageDlg::onSaveReport);
        connect(m_pBtnSendReport, &QAbstractButton::clicked, this, &CMessageDlg::onSendReport);
    }
    // Built-in captions, which the language file replaces: our skin's faces carry no words.
    m_pBtnOK->setText(QStringLiteral("OK"));
    m_pBtnCancel->setText(QStringLiteral("Cancel"));
    m_pBtnYes->setText(QStringLiteral("Yes"));
    m_pBtnNo->setText(QStringLiteral("No"));
    if (m_reportForm) {
        m_pBtnSaveReport->setText(QStringLiteral("Save Report..."));
        m_pBtnSendReport->setText(QStringLiteral("Send Report"));
    }

    const MessageDlgLayout layout = MessageDlgLayout::For(type, reportForm);
    // Set before centre(), which reckons the position from the dialog's own size.
    setFixedSize(layout.size);
    centre();
    setWindowTitle(caption.isEmpty() ? kDefaultCaption : caption);
    // A missing skin leaves the buttons without pictures; they are placed and answer all the same.
    loadButtonImages();
    placeButtons(layout);
    m_pEditText->setGeometry(layout.text);
    // Messages may carry Windows line ends, as the replace question in onSaveReport() does; each
    // pair becomes one line feed.
    m_pEditText->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Runs after the built-in captions are set, since the language file's texts have to overwrite
    // them; a caller's own caption is kept.
    loadTexts(!caption.isEmpty());
    for (CQvBitmapButton* button : {m_pBtnCancel, m_pBtnNo, m_pBtnOK, m_pBtnYes, m_pBtnSaveReport, m_pBtnSendReport})
        SetUiFont(button, g_buttonFont);
}

CQvBitmapButton* CMessageDlg::createButton(const char* name, int answer)
{
    auto* button = new CQvBitmapButton(this);
    button->setObjectName(QString::fromUtf8(name));
    button->setFocusPolicy(Qt::NoFocus);
    if (answer != 0)
        connect(button, &QAbstractButton::clicked, this, [this, answer] { done(answer); });
    return button;
}

void CMessageDlg::loadButtonImages()
{
    SkinResourceLibrary library;
    if (library.load(g_skinResourcePath)) {
        m_pBtnOK->AddBitmapImage(&library, kOkImage);
        m_pBtnCancel->AddBitmapImage(&library, kCancelImage);
        m_pBtnClose->AddBitmapImage(&library, kCloseImage);
        m_pBtnYes->AddBitmapImage(&library, kYesImage);
        m_pBtnNo->AddBitmapImage(&library, kNoImage);
    } else {
        // The close button is the one button without a built-in caption, so it gets a
        // multiplication sign when the library gives no picture.
        m_pBtnClose->setText(QStringLiteral("\u00D7"));
    }
    // Both report buttons share one strip file, read apart from the library, so a failed library
    // does not cost them their faces. The path is joined without a separator: g_programFolder must
    // end with one.
    if (m_reportForm) {
        m_pBtnSaveReport->LoadBitmapFile(g_programFolder + kReportButtonStrip, SkinFileBound(kReportButtonStrip));
        m_pBtnSendReport->LoadBitmapFile(g_programFolder + kReportButtonStrip, SkinFileBound(kReportButtonStrip));
    }
}

void CMessageDlg::placeButtons(const MessageDlgLayout& layout)
{
    const std::pair<CQvBitmapButton*, QRect> places[] = {
        {m_pBtnClose, layout.close},
        {m_pBtnOK, layout.ok},
        {m_pBtnCancel, layout.cancel},
        {m_pBtnYes, layout.yes},
        {m_pBtnNo, layout.no},
        {m_pBtnSaveReport, layout.saveReport},
        {m_pBtnSendReport, layout.sendReport},
    };
    for (const auto& [button, place] : places) {
        if (!button)
            continue;
        button->setGeometry(place);
        // An empty rectangle means that this box does not show the button; it still exists,
        // hidden, so loadTexts() can set its text.
        button->setVisible(!place.isEmpty());
    }
}

void CMessageDlg::loadTexts(bool keepCaption)
{
    LanguageSection keys;
    if (!keepCaption)
        keys.key("title", [this](const QString& text) { setWindowTitle(text); });
    keys.key("yes", [this](const QString& text) { m_pBtnYes->setText(text); })
        .key("no", [this](const QString& text) { m_pBtnNo->setText(text); })
        .key("cancel", [this](const QString& text) { m_pBtnCancel->setText(text); })
        .key("ok", [this](const QString& text) { m_pBtnOK->setText(text); });
    // These handlers use the report buttons, which are null in the other form, so the keys are
    // added only here.
    if (m_reportForm) {
        keys.key("savefailedinfo", [this](const QString& text) { m_pBtnSaveReport->setText(text); })
            .key("sendfailedinfo", [this](const QString& text) { m_pBtnSendReport->setText(text); });
    }
    ReadLanguageSection(LanguageFilePath(g_programFolder), "dlg_messagebox", keys);
}

void CMessageDlg::centre()
{
    QRect area;
    if (parentWidget())
        area = parentWidget()->window()->geometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // A 400 by 200 dialog over an 800 by 600 window at (100, 100) goes to (499, 399) minus (199,
    // 99), which is (300, 300). With neither parent nor screen it is not moved.
    if (!area.isEmpty())
        move(area.center() - rect().center());
}

void CMessageDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintSkinDialogBackground(painter, *this);
    PaintSkinDialogCaption(painter, *this, QColorFromColorRef(g_skinTextColor));
    painter.setPen(kTextBoxFrame);
    painter.setBrush(Qt::NoBrush);
    // drawRect() with a thin pen reaches one pixel past the rectangle's width and height, so the
    // frame runs just outside the edit on every side: an edit over columns 10 to 109 gets its
    // lines at 9 and 110.
    painter.drawRect(m_pEditText->geometry().adjusted(-1, -1, 0, 0));
}

QString CMessageDlg::ChooseReportFile(QWidget* parent, const QString& defaultName)
{
    return QFileDialog::getSaveFileName(parent, QString(), defaultName, QStringLiteral("(*.txt)"), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

void CMessageDlg::onSaveReport()
{
    const QString target = m_chooseReportFile(this, kDefaultReportName);
    if (target.isEmpty())
        return;
    if (QFileInfo::exists(target)) {
        CMessageDlg question(target + QStringLiteral(" already exists.\r\nDo you want to replace it?"), MB_YESNO, false,
                             this);
        // Any answer but Yes, the close button's included, leaves the existing file alone.
        if (question.exec() != IDYES)
            return;
    }
    QFile report(QString::fromStdString(g_programFolder + kLoadFailureReportName));
    const bool read = report.open(QIODevice::ReadOnly);
    const QByteArray bytes = read ? report.readAll() : QByteArray();
    // The report is read before the target is touched: if it cannot be opened, the short circuit
    // skips the write and an existing target keeps its contents.
    if (!read || !WriteWholeFile(target.toStdString(), bytes.constData(), std::size_t(bytes.size()))) {
        CMessageDlg failure(QStringLiteral("The report could not be saved to ") + target + QStringLiteral("."), MB_OK,
                            false, this);
        failure.exec();
    }
}

void CMessageDlg::onSendReport()
{
    SendReportMail(g_programFolder, g_programFolder + kLoadFailureReportName);
}

int ShowMessage(const QString& text, int type)
{
    // A box without words would have a person answer a question never put.
    QString words = text;
    if (!HasVisibleCharacter(words)) {
        words = QStringLiteral("This message of Qv Discoria has lost its words.");
        // An MB_OK box has no No or Cancel to point to.
        if (type != MB_OK)
            words += QStringLiteral(" Answer No or Cancel to leave everything as it is.");
    }
    // Without an active window the parent is null, and centre() falls back to the primary screen.
    CMessageDlg dialog(words, type, false, QApplication::activeWindow());
    return dialog.exec();
}

int ShowMessageOk(const QString& text)
{
    return ShowMessage(text, MB_OK);
}
