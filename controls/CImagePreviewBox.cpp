#include "controls/CImagePreviewBox.h"

#include "controls/helpers/JpegThumbnail.h"

#include <QPainter>

CImagePreviewBox::CImagePreviewBox(QWidget* parent)
    : QWidget(parent)
    , m_loader(PictureBound::OfPersonsPicture(), PictureBound::OfPlace(kThumbnailSize))
{
    connect(&m_loader, &PictureLoader::loaded, this, &CImagePreviewBox::showLoaded);
}

void CImagePreviewBox::SetImageFile(const std::string& path, const std::string& standIn)
{
    m_imageFile = path;
    m_standIn = standIn;
    // Another file's picture never stands in for this one's.
    if (m_shown.path != path)
        m_shown = PictureLoader::Picture();
    m_askedSize = QSize();
    update();
}

void CImagePreviewBox::showLoaded(const PictureLoader::Picture& picture)
{
    m_shown = picture;
    update();
    emit pictureLoaded();
}

void CImagePreviewBox::paintEvent(QPaintEvent*)
{
    if (size() != m_askedSize) {
        m_askedSize = size();
        if (m_imageFile.empty() && m_standIn.empty())
            m_loader.forget();
        else
            m_loader.load(m_imageFile, m_askedSize, m_shown, m_standIn);
    }
    // Until the picture of a new size comes, the one before is stretched over it.
    if (m_shown.image.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(rect(), m_shown.image);
}
