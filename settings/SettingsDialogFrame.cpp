/*
 * Builds the window, buttons and shared painting that the settings dialogs have in common. The
 * constructor fixes the size, centres the window and wires the buttons; a derived dialog then
 * loads the pictures, adds the language texts and calls the paint helpers from its own paintEvent.
 * The skin colour and the button font are globals, so they have to be set before a dialog is
 * constructed.
 */
#include "settings/SettingsDialogFrame.h"

#include "controls/CQvBitmapButton.h"
#include "controls/DefaultFonts.h"
#include "controls/DialogResults.h"
#include "controls/SkinDialog.h"
#include "controls/SkinGlobals.h"
#include "controls/SkinResourceLibrary.h"
#include "controls/UiFonts.h"
#include "controls/helpers/ColorRef.h"
#include "controls/helpers/QFontFromLogFont.h"
#include "platform/WideText.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace {

// Skin resources of the frame's buttons.
constexpr int kOkImage = 221;
constexpr int kCancelImage = 214;
constexpr int kCloseImage = 215;

constexpr QSize kAnswerButtonSize{65, 19};
constexpr QSize kCloseButtonSize{16, 16};

} // namespace

SettingsDialogFrame::SettingsDialogFrame(const char* name, QSize size, AnswerButtonInset inset)
    : SkinModalDialog(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QString::fromUtf8(name));
    setFixedSize(size);
    // Centring uses the dialog's own rectangle, so it has to follow setFixedSize.
    centre();
    m_pBtnClose = createButton("m_pBtnClose");
    m_pBtnOK = createButton("m_pBtnOK");
    m_pBtnCancel = createButton("m_pBtnCancel");
    // Built-in captions, which the language file replaces: our skin's faces carry no words.
    m_pBtnOK->setText(QStringLiteral("OK"));
    m_pBtnCancel->setText(QStringLiteral("Cancel"));
    connect(m_pBtnClose, &QAbstractButton::clicked, this, &SettingsDialogFrame::reject);
    connect(m_pBtnCancel, &QAbstractButton::clicked, this, &SettingsDialogFrame::reject);
    // accept is virtual, so this connection runs the derived dialog's override.
    connect(m_pBtnOK, &QAbstractButton::clicked, this, &SettingsDialogFrame::accept);

    const int width = size.width();
    // The inset is measured to the buttons' top edge. In a 430 x 150 dialog with ShortDialog they
    // start at y 110, Cancel at x 260 and OK at x 345: 20 pixels between them and 20 to the right
    // edge.
    const int bottom = size.height() - static_cast<int>(inset);
    m_pBtnClose->setGeometry(QRect(QPoint(width - 21, 3), kCloseButtonSize));
    m_pBtnCancel->setGeometry(QRect(QPoint(width - 170, bottom), kAnswerButtonSize));
    m_pBtnOK->setGeometry(QRect(QPoint(width - 85, bottom), kAnswerButtonSize));
    SetUiFont(m_pBtnOK, g_buttonFont);
    SetUiFont(m_pBtnCancel, g_buttonFont);
}

CQvBitmapButton* SettingsDialogFrame::createButton(const char* name)
{
    auto* button = new CQvBitmapButton(this);
    button->setObjectName(QString::fromUtf8(name));
    // Neither a click nor Tab moves the keyboard focus to a button.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void SettingsDialogFrame::centre()
{
    // Without a primary screen the dialog stays where it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void SettingsDialogFrame::loadButtonImages(const SkinResourceLibrary& library)
{
    m_pBtnOK->AddBitmapImage(&library, kOkImage);
    m_pBtnCancel->AddBitmapImage(&library, kCancelImage);
    // Without the skin's picture the close box shows a cross every font has.
    if (!m_pBtnClose->AddBitmapImage(&library, kCloseImage))
        m_pBtnClose->setText(QStringLiteral("\u00D7"));
}

LanguageSection SettingsDialogFrame::frameTexts()
{
    LanguageSection keys;
    // The setters capture this, so the returned section must not be used once the dialog is gone.
    keys.key("title", [this](const QString& text) { setWindowTitle(text); })
        .key("ok", [this](const QString& text) { m_pBtnOK->setText(text); })
        .key("cancel", [this](const QString& text) { m_pBtnCancel->setText(text); });
    return keys;
}

void SettingsDialogFrame::paintFrame(QPainter& painter, const QColor& captionColor) const
{
    PaintSkinDialogBackground(painter, *this);
    PaintSkinDialogCaption(painter, *this, captionColor);
}

void SettingsDialogFrame::paintLineAbove(QPainter& painter, const QRect& list)
{
    painter.setPen(kSettingsGridColor);
    painter.drawLine(list.left(), list.top() - 1, list.right(), list.top() - 1);
}

void PaintComboArrow(QPainter& painter, const QRect& place, const QImage& arrow, const QRect& source)
{
    if (!arrow.isNull()) {
        // The source part is scaled when its size differs from place.
        painter.drawImage(place, arrow, source);
        return;
    }
    // Without the skin's arrow, a plain one.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kSettingsGridColor);
    const QPointF centre = QRectF(place).center();
    // A place of 20 x 21 gives half = 5: a triangle 10 wide and 5 high, pointing down.
    const qreal half = std::min(place.width(), place.height()) / 4.0;
    painter.drawPolygon(QPolygonF(
        {centre + QPointF(-half, -half / 2), centre + QPointF(half, -half / 2), centre + QPointF(0, half / 2)}));
    painter.restore();
}

QFont SettingsArialFont(int height)
{
    LogFont logFont;
    logFont.lfHeight = height;
    WriteWideField(logFont.lfFaceName, u"Arial");
    return QFontFromLogFont(logFont);
}

QColor SkinTextColor()
{
    // The global is read at each call; a palette filled from it earlier does not follow a later
    // change.
    return QColorFromColorRef(g_skinTextColor);
}
