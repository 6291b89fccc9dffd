#pragma once

#include "controls/PictureLoader.h"

#include <QSize>
#include <QWidget>

#include <string>

// Shows an image file stretched over its whole area, without aspect correction. The picture is
// decoded beside the window's thread straight to the size it is shown at, and kept: a paint
// only shows it. A paint asks for it when the box has another file or size than it was last
// decoded for, or was given the same name again, which may have been rewritten. Until the
// file's picture comes, and when neither the file nor its stand-in holds one, the box leaves its
// parent's background. The file is a thumbnail, a frame of a person's video or their picture, and
// is decoded within a person's picture's bound; its stand-in is a stock thumbnail of the program.
class CImagePreviewBox : public QWidget {
    Q_OBJECT
public:
    explicit CImagePreviewBox(QWidget* parent = nullptr);

    // `standIn` shows when the file is missing or holds no picture.
    void SetImageFile(const std::string& path, const std::string& standIn = {});
    const std::string& imageFile() const { return m_imageFile; }

signals:
    // The file given last was looked at, and its picture, or none, is shown.
    void pictureLoaded();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showLoaded(const PictureLoader::Picture& picture);

    std::string m_imageFile;
    std::string m_standIn;
    PictureLoader::Picture m_shown;
    QSize m_askedSize; // of the last load asked for; invalid when the file is to be looked at again
    PictureLoader m_loader;
};
