#pragma once

#include <QImage>
#include <QWidget>

// Shows the pictures of a player as they arrive, on black, placed by its size mode. The
// preview of the main window and the designer's both use it.
class CVideoView : public QWidget {
    Q_OBJECT
public:
    explicit CVideoView(QWidget* parent = nullptr);

    void setSizeMode(int mode);
    int sizeMode() const { return m_sizeMode; }
    // Forgets the picture: the window shows black until the next one.
    void clear();
    const QImage& picture() const { return m_picture; }

public slots:
    void showPicture(const QImage& picture);

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QImage m_picture;
    int m_sizeMode = 1;
};
