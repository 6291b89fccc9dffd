#pragma once

#include <QImage>
#include <QThreadPool>
#include <QWidget>

// Shows the pictures of a player as they arrive, on black, placed by its size mode. The
// preview of the main window and the designer's both use it. A picture it lets go of is
// freed beside the window's thread: a large one takes a while to give back.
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
    void letGo(QImage picture);

    QImage m_picture;
    QThreadPool m_freeing;
    int m_sizeMode = 1;
};
