/*
 * Paints the latest picture over black and hands each replaced one to a pool of a single thread,
 * so they are released one after another.
 */
#include "controls/CVideoView.h"

#include "controls/VideoViewGeometry.h"

#include <QPainter>

#include <utility>

CVideoView::CVideoView(QWidget* parent)
    : QWidget(parent)
{
    // paintEvent fills the whole widget, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_freeing.setMaxThreadCount(1);
}

void CVideoView::setSizeMode(int mode)
{
    m_sizeMode = mode;
    update();
}

void CVideoView::clear()
{
    letGo(std::exchange(m_picture, QImage()));
    update();
}

void CVideoView::showPicture(const QImage& picture)
{
    letGo(std::exchange(m_picture, picture));
    update();
}

void CVideoView::letGo(QImage picture)
{
    // The empty task only holds the image; its reference is dropped when the pool destroys the
    // task.
    if (!picture.isNull())
        m_freeing.start([picture = std::move(picture)] {});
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
