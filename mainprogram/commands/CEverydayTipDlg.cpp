/*
 * Shows the everyday tip in a skinned, frameless dialog and reports whether tips should go on. The
 * constructor creates the controls, fixes the size, loads the pictures, places the controls and
 * sets English for the check's label before the language file's texts are read. The caller's
 * option byte is written only on accept, so it must outlive the dialog.
 */
#include "mainprogram/commands/CEverydayTipDlg.h"

#include "controls/CHandCursorButton.h"
#include "controls/CQvBitmapButton.h"
#include "controls/DefaultFonts.h"
#include "controls/LanguageSection.h"
#include "controls/SkinGlobals.h"
#include "controls/SkinResourceLibrary.h"
#include "controls/UiFonts.h"
#include "controls/helpers/ColorRef.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>

namespace {

constexpr QSize kDialogSize{430, 180};
constexpr QColor kTipBackground{0x3A, 0x3A, 0x3A};
constexpr int kOkImage = 221;
constexpr int kCancelImage = 214;
constexpr int kCloseImage = 215;

} // namespace

// The buttons are made in the initialiser list, which works because the base widget they take as
// parent is already built.
CEverydayTipDlg::CEverydayTipDlg(const QString& tipText, std::uint8_t* showTips, QWidget* parent)
    : SkinModalDialog(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_showTips(showTips)
    , m_pBtnOK(createButton("m_pBtnOK"))
    , m_pBtnCancel(createButton("m_pBtnCancel"))
    , m_pBtnClose(createButton("m_pBtnClose"))
    , m_pCheckShow(new CHandCursorButton(this))
    , m_pEditTip(new QPlainTextEdit(this))
    , m_tipFont(QStringLiteral("Arial Black"))
{
    setObjectName(QStringLiteral("CEverydayTipDlg"));
    connect(m_pBtnOK, &QAbstractButton::clicked, this, &CEverydayTipDlg::accept);
    connect(m_pBtnCancel, &QAbstractButton::clicked, this, &CEverydayTipDlg::reject);
    connect(m_pBtnClose, &QAbstractButton::clicked, this, &CEverydayTipDlg::reject);
    m_pCheckShow->setObjectName(QStringLiteral("m_pCheckShow"));
    m_pEditTip->setObjectName(QStringLiteral("m_pEditTip"));
    m_pEditTip->setReadOnly(true);
    m_pEditTip->setFrameShape(QFrame::NoFrame);
    m_pEditTip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette tipColours = m_pEditTip->palette();
    tipColours.setColor(QPalette::Base, kTipBackground);
    tipColours.setColor(QPalette::Text, Qt::white);
    m_pEditTip->setPalette(tipColours);
    QPalette checkColours = m_pCheckShow->palette();
    checkColours.setColor(QPalette::WindowText, QColorFromColorRef(g_skinTextColor));
    m_pCheckShow->setPalette(checkColours);
    m_tipFont.setPixelSize(24);

    // Must come before placeControls, which works out every position from the width and height.
    setFixedSize(kDialogSize);
    // On a free area of 1920 x 1080 at the origin the centres are (959, 539) and (214, 89), so the
    // dialog goes to (745, 450).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // A skin that does not load leaves out its pictures only: the close box then shows a
    // cross every font has, and the dialog is built the same.
    SkinResourceLibrary library;
    library.load(g_skinResourcePath);
    m_pBtnOK->AddBitmapImage(&library, kOkImage);
    m_pBtnCancel->AddBitmapImage(&library, kCancelImage);
    if (!m_pBtnClose->AddBitmapImage(&library, kCloseImage))
        m_pBtnClose->setText(QStringLiteral("\u00D7"));
    placeControls();
    SetUiFont(m_pCheckShow, g_buttonFont);
    m_pCheckShow->setText(QStringLiteral("Show everyday tips when start"));
    // The check starts ticked whatever the option holds, so OK without a change stores 1.
    m_pCheckShow->setChecked(true);
    m_pEditTip->setFont(m_tipFont);
    m_pEditTip->setPlainText(tipText);
    // Runs after the English label is set, so a text from the language file replaces it.
    loadTexts();
    SetUiFont(m_pBtnCancel, g_buttonFont);
    SetUiFont(m_pBtnOK, g_buttonFont);
}

CQvBitmapButton* CEverydayTipDlg::createButton(const char* name)
{
    auto* button = new CQvBitmapButton(this);
    button->setObjectName(QString::fromLatin1(name));
    // A click on a button leaves the keyboard focus where it is.
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(QRect());
    return button;
}

void CEverydayTipDlg::placeControls()
{
    // At 430 x 180 Cancel starts at x 260 and OK at 345, both at y 155; the tip box runs from y 23
    // for 127 pixels and ends above them.
    const int w = width();
    const int h = height();
    m_pBtnClose->setGeometry(w - 21, 3, 16, 16);
    m_pBtnCancel->setGeometry(w - 170, h - 25, 65, 19);
    m_pBtnOK->setGeometry(w - 85, h - 25, 65, 19);
    m_pCheckShow->setGeometry(11, h - 23, 200, 17);
    m_pEditTip->setGeometry(1, 23, w - 2, h - 53);
}

void CEverydayTipDlg::loadTexts()
{
    // The handlers capture this and set each text straight on its control; all are registered
    // before the section is read.
    LanguageSection keys;
    keys.key("title", [this](const QString& text) { setWindowTitle(text); })
        .key("checkshow", [this](const QString& text) { m_pCheckShow->setText(text); })
        .key("cancel", [this](const QString& text) { m_pBtnCancel->setText(text); })
        .key("ok", [this](const QString& text) { m_pBtnOK->setText(text); });
    ReadLanguageSection(LanguageFilePath(g_programFolder), "dlg_everydaytip", keys, LanguageChoice::FirstEnabled);
}

// Stores the check as 1 or 0 before the base class closes the dialog, so the caller finds the
// option up to date. Cancel and the close button go to reject, which skips this.
void CEverydayTipDlg::accept()
{
    *m_showTips = m_pCheckShow->isChecked() ? 1 : 0;
    SkinModalDialog::accept();
}

void CEverydayTipDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The background goes first, as the caption is painted over it.
    PaintSkinDialogBackground(painter, *this);
    PaintSkinDialogCaption(painter, *this, QColorFromColorRef(g_skinTextColor));
}
