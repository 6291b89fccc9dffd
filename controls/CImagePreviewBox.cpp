#include "controls/CImagePreviewBox.h"

#include "controls/helpers/ImageFile.h"

#include <QPainter>

CImagePreviewBox::CImagePreviewBox(QWidget* parent)
    : QWidget(parent)
{
}

void CImagePreviewBox::SetImageFile(const std::string& path)
{
    m_imageFile = path;
    update();
}

void CImagePreviewBox::paintEvent(QPaintEvent*)
{
    const QImage image = LoadImageFile(QString::fromStdString(m_imageFile));
    if (image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), image);
}
