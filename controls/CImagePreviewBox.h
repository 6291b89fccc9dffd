#pragma once

#include <QWidget>

#include <string>

// Shows an image file stretched over its whole area, without aspect correction. The file
// is read by its content at every paint, so a picture rewritten under the same name shows
// as it is now; a missing file leaves the box to its parent's background.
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
};
