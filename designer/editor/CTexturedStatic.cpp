/*
 * Paints a tiled picture with one line of text over it. Setting the path or the text asks for a
 * new paint, which takes the picture for the path held at that moment.
 */
#include "designer/editor/CTexturedStatic.h"

#include "controls/DefaultFonts.h"
#include "controls/SkinPicturePlaces.h"

#include <QImage>
#include <QPainter>

CTexturedStatic::CTexturedStatic(QWidget* parent)
    : QWidget(parent)
{
    CreateDefaultTextFont(&m_font);
}

void CTexturedStatic::setImagePath(const std::string& path)
{
    m_imagePath = path;
    update();
}

void CTexturedStatic::setText(const QString& text)
{
    m_text = text;
    // Paints a visible widget at once instead of waiting for the event loop, as update() does.
    repaint();
}

void CTexturedStatic::paintEvent(QPaintEvent*)
{
    const QImage& texture = m_texture.picture(m_imagePath, SkinFileBound(m_imagePath));
    if (texture.isNull())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), QBrush(texture));
    if (m_text.isEmpty())
        return;
    painter.setFont(m_font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(2, 2, width() - 2, height() - 2), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_text);
}
