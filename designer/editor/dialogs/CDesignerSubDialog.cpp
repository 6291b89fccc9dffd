/*
 * Gives the smaller dialogs their common frame, caption and three answer buttons. The constructor
 * creates the buttons without a place, so a derived dialog has to call placeFrame with its size
 * before it is shown. Painting runs from the frame pictures to the caption and then to paintBody,
 * which lets a derived dialog draw on top.
 */
#include "designer/editor/dialogs/CDesignerSubDialog.h"

#include "controls/CQvBitmapButton.h"
#include "controls/SkinPicturePlaces.h"
#include "controls/UiFonts.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

QString ControlName(const char* role, int id)
{
    return QString::fromLatin1(role) + QString::number(id);
}

CDesignerSubDialog::CDesignerSubDialog(std::string hostFolder, const char* className, QWidget* parent)
    : SkinModalDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
    , m_hostFolder(std::move(hostFolder))
    , m_frame(m_hostFolder)
{
    setObjectName(QString::fromLatin1(className));
    setModal(true);
    m_pBtnOK = createButton("ok", 1, "ok.bmp", {});
    m_pBtnCancel = createButton("cancel", 2, "cancel.bmp", {});
    // Cancel and close share id 2 and both reject; the role in the object name, "cancel2" against
    // "close2", tells them apart.
    m_pBtnClose = createButton("close", 2, "close.bmp", {});
    connect(m_pBtnOK, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(m_pBtnCancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_pBtnClose, &QAbstractButton::clicked, this, &QDialog::reject);
}

CQvBitmapButton* CDesignerSubDialog::createButton(const char* role, int id, const std::string& file, QRect place)
{
    auto* button = new CQvBitmapButton(this);
    button->setObjectName(ControlName(role, id));
    button->setFocusPolicy(Qt::TabFocus);
    const std::string strip = "skin/menu_dlg/" + file;
    button->LoadBitmapFile(m_hostFolder + strip, SkinFileBound(strip));
    button->setGeometry(place);
    return button;
}

void CDesignerSubDialog::placeFrame(int width, int height)
{
    setFixedSize(width, height);
    // Places count from the right and bottom edges: at 460 by 450, OK lands at (375, 420), Cancel
    // at (290, 420) and close at (436, 3).
    m_pBtnOK->setGeometry(width - 85, height - 30, 65, 19);
    m_pBtnCancel->setGeometry(width - 170, height - 30, 65, 19);
    m_pBtnClose->setGeometry(width - 24, 3, 16, 16);
    // rect() already has the new size here, so centring must follow setFixedSize.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void CDesignerSubDialog::setAnswerTexts(const QString& ok, const QString& cancel)
{
    m_pBtnOK->setText(ok);
    m_pBtnCancel->setText(cancel);
    SetUiFont(m_pBtnOK, g_buttonFont);
    SetUiFont(m_pBtnCancel, g_buttonFont);
}

void CDesignerSubDialog::paintBoxFrames(QPainter& painter, std::initializer_list<const QWidget*> widgets,
                                        QColor color) const
{
    painter.setPen(color);
    painter.setBrush(Qt::NoBrush);
    // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's right and
    // bottom, so only the left and top are moved out. A widget covering x 21 to 220 gets lines at
    // 20 and 221.
    for (const QWidget* widget : widgets)
        painter.drawRect(widget->geometry().adjusted(-1, -1, 0, 0));
}

void CDesignerSubDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintSubDialogFrame(painter, size(), m_frame);
    if (g_titleFont)
        painter.setFont(*g_titleFont);
    painter.setPen(Qt::black);
    painter.drawText(QRect(4, 1, width() - 30, 21), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     windowTitle());
    paintBody(painter);
}

void CDesignerSubDialog::paintBody(QPainter&)
{
}
