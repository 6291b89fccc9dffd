#include "controls/CImagePreviewBox.h"

#include "controls/helpers/ImageFile.h"

#include <QPainter>

CImagePreviewBox::CImagePreviewBox(QWidget* parent)
    : QWidget(parent)
{
}

void CImagePreviewBox::SetImageFile(const std::string& path)
{
    std::optional<FileVersion> version = FileVersionOf(path);
    if (path != m_imageFile || version != m_version) {
        m_imageFile = path;
        m_version = std::move(version);
        m_picture = QImage();
        m_decodedSize = QSize();
    }
    update();
}

void CImagePreviewBox::paintEvent(QPaintEvent*)
{
    if (m_imageFile.empty() || size().isEmpty())
        return;
    if (m_decodedSize != size()) {
        m_picture = LoadImageFile(QString::fromStdString(m_imageFile), size());
        m_decodedSize = size();
    }
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(rect(), m_picture);
}
