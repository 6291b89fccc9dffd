#include "controls/helpers/HeldPicture.h"

#include "controls/helpers/ImageFile.h"

#include <QString>

const QImage& HeldPicture::picture(const std::string& path, PictureBound bound, QSize shownSize)
{
    // An unset m_image means nothing was tried yet; a null image is a held failure, so a bad file
    // is not read again at every paint.
    if (!m_image || path != m_path || shownSize != m_shownSize) {
        m_path = path;
        m_shownSize = shownSize;
        m_image = path.empty() ? QImage() : LoadImageFile(QString::fromStdString(path), bound, shownSize);
    }
    return *m_image;
}
