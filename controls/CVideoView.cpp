#include "controls/CVideoView.h"

#include "controls/VideoViewGeometry.h"

#include <QPainter>

CVideoView::CVideoView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CVideoView::setSizeMode(int mode)
{
    m_sizeMode = mode;
    update();
}

void CVideoView::clear()
{
    m_picture = QImage();
    update();
}

void CVideoView::showPicture(const QImage& picture)
{
    m_picture = picture;
    update();
}

void CVideoView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_picture.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(VideoViewGeometry::PictureRect(m_sizeMode, m_picture.size(), size()), m_picture);
}

void CVideoView::mouseDoubleClickEvent(QMouseEvent*)
{
    emit doubleClicked();
}
