#pragma once

#include "controls/helpers/HeldPicture.h"

#include <QFont>
#include <QString>
#include <QWidget>

#include <string>

// The page-number field: the client area tiled with a texture picture and the text drawn
// on it at (2, 2). Without the picture nothing is drawn, the text included.
class CTexturedStatic : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    explicit CTexturedStatic(QWidget* parent = nullptr);

    void setImagePath(const std::string& path);
    void setText(const QString& text);
    const QString& text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string m_imagePath;
    HeldPicture m_texture;
    QString m_text;
    QFont m_font;
};
