#pragma once

#include "controls/helpers/PictureBound.h"

#include <QImage>
#include <QSize>

#include <optional>
#include <string>

// A picture a window draws at each paint, decoded once for as long as its file's path and the
// size it is shown at stay the same.
class HeldPicture {
public:
    // Null when the file gives no picture within the bound.
    const QImage& picture(const std::string& path, PictureBound bound, QSize shownSize = QSize());

private:
    std::string m_path;
    QSize m_shownSize;
    std::optional<QImage> m_image;
};
