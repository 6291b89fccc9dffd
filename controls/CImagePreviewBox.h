#pragma once

#include "platform/FileVersion.h"

#include <QImage>
#include <QSize>
#include <QWidget>

#include <optional>
#include <string>

// Shows an image file stretched over its whole area, without aspect correction. The picture
// is decoded at its first paint straight to the size it is shown at, and kept: a paint only
// shows it. It is decoded again when the box changes size, or is given another file or the
// same name rewritten. A missing file leaves the box to its parent's background.
class CImagePreviewBox : public QWidget {
    Q_OBJECT
public:
    explicit CImagePreviewBox(QWidget* parent = nullptr);

    void SetImageFile(const std::string& path);
    const std::string& imageFile() const { return m_imageFile; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string m_imageFile;
    std::optional<FileVersion> m_version; // of the file when it was given
    QImage m_picture;
    QSize m_decodedSize; // the size m_picture was decoded for; invalid until then
};
