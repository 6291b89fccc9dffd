/*
 * Draws small icons in a given colour as vector shapes, so that one set of coordinates serves
 * different box sizes. PaintGlyph moves and scales the painter so that a 16 x 16 grid centred on
 * (0, 0) fits the box, and Draw picks the shapes for the glyph and places them through Grid. Grid
 * works in two modes, outline and solid, kept in the painter's pen and brush: a plain shape takes
 * the mode set last, so the order of calls within a glyph matters. The y axis points down, as
 * QPainter has it.
 */
#include "data/skingen/GlyphPainter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <initializer_list>

namespace {

// Drawing helpers on the 16 x 16 grid, centred on (0, 0).
class Grid {
public:
    Grid(QPainter& painter, const QColor& color)
        : m_painter(painter)
        , m_color(color)
    {
        // A new grid starts in outline mode with the 1.6 pen; glyphs such as ArrowUp rely on it
        // and set no pen themselves.
        stroke();
    }

    void stroke(double width = 1.6)
    {
        // The width is in grid units and scales with the painter: in a box 32 wide and high, 1.6
        // becomes 3.2. Round caps reach half the width past the end points. Clearing the brush
        // keeps polygons and circles hollow.
        m_painter.setPen(QPen(m_color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        m_painter.setBrush(Qt::NoBrush);
    }
    void fill()
    {
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(m_color);
    }
    void line(double x1, double y1, double x2, double y2) { m_painter.drawLine(QPointF(x1, y1), QPointF(x2, y2)); }
    void polyline(std::initializer_list<QPointF> points) { m_painter.drawPolyline(QPolygonF(QList<QPointF>(points))); }
    void polygon(std::initializer_list<QPointF> points) { m_painter.drawPolygon(QPolygonF(QList<QPointF>(points))); }
    void rect(double x, double y, double w, double h, double radius = 0)
    {
        m_painter.drawRoundedRect(QRectF(x, y, w, h), radius, radius);
    }
    void circle(double x, double y, double r) { m_painter.drawEllipse(QPointF(x, y), r, r); }
    void arc(double x, double y, double r, int startDegrees, int spanDegrees)
    {
        // Qt counts angles in sixteenths of a degree, from three o'clock and counterclockwise, and
        // wants the box around the full circle.
        m_painter.drawArc(QRectF(x - r, y - r, 2 * r, 2 * r), startDegrees * 16, spanDegrees * 16);
    }

    // Top and bottom are y values, top being the smaller. The head runs back from the tip by the
    // same amount sideways and along the shaft, so its sides stand at 45 degrees.
    void arrowUp(double x, double top, double bottom, double head = 3.5)
    {
        line(x, bottom, x, top);
        polyline({{x - head, top + head}, {x, top}, {x + head, top + head}});
    }
    void arrowDown(double x, double top, double bottom, double head = 3.5)
    {
        line(x, top, x, bottom);
        polyline({{x - head, bottom - head}, {x, bottom}, {x + head, bottom - head}});
    }
    void arrowRight(double y, double left, double right, double head = 3.5)
    {
        line(left, y, right, y);
        polyline({{right - head, y - head}, {right, y}, {right - head, y + head}});
    }

    void picture(double x, double y, double w, double h)
    {
        stroke(1.3);
        rect(x, y, w, h, 1.5);
        polyline({{x + 1.5, y + h - 1.5},
                  {x + w * 0.4, y + h * 0.45},
                  {x + w * 0.65, y + h * 0.7},
                  {x + w * 0.78, y + h * 0.55},
                  {x + w - 1.5, y + h - 1.5}});
        // This leaves the grid in solid mode, so a caller that draws outlines next has to call
        // stroke() again.
        fill();
        circle(x + w * 0.72, y + h * 0.3, 1.2);
    }
    // The sign is white on a disc of the glyph colour, so the disc has to come first. The closing
    // stroke() drops the white pen again.
    void badge(double x, double y, bool plus)
    {
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(m_color);
        circle(x, y, 3.6);
        m_painter.setPen(QPen(Qt::white, 1.3, Qt::SolidLine, Qt::RoundCap));
        line(x - 1.8, y, x + 1.8, y);
        if (plus)
            line(x, y - 1.8, x, y + 1.8);
        stroke();
    }
    // Ends in outline mode with the default 1.6 pen, so a width set before a bar is lost and solid
    // mode has to be chosen again after it.
    void bar(double x, double y, double w, double h)
    {
        fill();
        rect(x, y, w, h, 0.8);
        stroke();
    }

private:
    QPainter& m_painter;
    QColor m_color;
};

void Draw(Grid& g, SkinGlyph glyph)
{
    // There is no default case: a value without a case draws nothing, and compilers that check
    // enum switches can point out a missing one.
    switch (glyph) {
    case SkinGlyph::None:
        break;
    case SkinGlyph::Plus:
    case SkinGlyph::Add:
        g.stroke(glyph == SkinGlyph::Add ? 2.2 : 1.8);
        g.line(-5.5, 0, 5.5, 0);
        g.line(0, -5.5, 0, 5.5);
        break;
    case SkinGlyph::Minus:
    case SkinGlyph::Remove:
        g.stroke(glyph == SkinGlyph::Remove ? 2.2 : 1.8);
        g.line(-5.5, 0, 5.5, 0);
        break;
    case SkinGlyph::ArrowUp:
        g.polyline({{-5, 2.5}, {0, -2.5}, {5, 2.5}});
        break;
    case SkinGlyph::ArrowDown:
        g.polyline({{-5, -2.5}, {0, 2.5}, {5, -2.5}});
        break;
    case SkinGlyph::MoveUp:
        g.stroke(2);
        g.arrowUp(0, -6, 6, 4.5);
        break;
    case SkinGlyph::MoveDown:
        g.stroke(2);
        g.arrowDown(0, -6, 6, 4.5);
        break;
    case SkinGlyph::Close:
        g.stroke(1.7);
        g.line(-5, -5, 5, 5);
        g.line(5, -5, -5, 5);
        break;
    case SkinGlyph::Minimize:
        g.stroke(1.8);
        g.line(-5, 4, 5, 4);
        break;
    case SkinGlyph::Play:
        g.fill();
        g.polygon({{-4, -6}, {6, 0}, {-4, 6}});
        break;
    case SkinGlyph::Pause:
        g.bar(-5, -6, 3.6, 12);
        g.bar(1.4, -6, 3.6, 12);
        break;
    case SkinGlyph::Stop:
        g.fill();
        g.rect(-5, -5, 10, 10, 1.5);
        break;
    case SkinGlyph::Previous:
        g.bar(-6.5, -5.5, 2.2, 11);
        // bar() has gone back to outline mode, so the triangle needs fill() again. Next mirrors
        // these x values.
        g.fill();
        g.polygon({{6, -5.5}, {-3.5, 0}, {6, 5.5}});
        break;
    case SkinGlyph::Next:
        g.bar(4.3, -5.5, 2.2, 11);
        g.fill();
        g.polygon({{-6, -5.5}, {3.5, 0}, {-6, 5.5}});
        break;
    case SkinGlyph::Speaker:
    case SkinGlyph::Muted:
        g.fill();
        g.polygon({{-7, -2.5}, {-4, -2.5}, {0, -6.5}, {0, 6.5}, {-4, 2.5}, {-7, 2.5}});
        g.stroke(1.4);
        if (glyph == SkinGlyph::Speaker) {
            // Both arcs share the centre (0, 0) and run from -50 to 50 degrees, so they open to
            // the right of the cone.
            g.arc(0, 0, 3.5, -50, 100);
            g.arc(0, 0, 6.5, -50, 100);
        } else {
            g.line(2.5, -3, 7.5, 3);
            g.line(7.5, -3, 2.5, 3);
        }
        break;
    case SkinGlyph::Camera:
        g.stroke(1.4);
        g.rect(-7, -4, 14, 10, 2);
        g.polyline({{-3, -4}, {-1.5, -6.5}, {1.5, -6.5}, {3, -4}});
        g.circle(0, 1, 2.8);
        break;
    case SkinGlyph::Check:
        g.stroke(2);
        g.polyline({{-5.5, 0}, {-1.8, 4}, {5.5, -4.5}});
        break;
    case SkinGlyph::Pencil:
        g.stroke(1.5);
        g.polygon({{-6, 6}, {-5.5, 2.5}, {3, -6}, {6, -3}, {-2.5, 5.5}});
        g.line(1, -4, 4, -1);
        break;
    case SkinGlyph::Sliders:
        g.stroke(1.4);
        for (const double y : {-4.5, 0.0, 4.5})
            g.line(-7, y, 7, y);
        g.fill();
        // The knobs repeat the y values of the three lines above and have to change with them.
        g.circle(-3, -4.5, 2);
        g.circle(3.5, 0, 2);
        g.circle(-1, 4.5, 2);
        break;
    case SkinGlyph::Subtitle:
        g.stroke(1.4);
        g.rect(-7, -5.5, 14, 11, 2);
        g.line(-4.5, 1, 1, 1);
        g.line(3, 1, 4.5, 1);
        g.line(-4.5, 3.5, -2.5, 3.5);
        g.line(-0.5, 3.5, 4.5, 3.5);
        break;
    case SkinGlyph::Crop:
        g.stroke(1.5);
        g.polyline({{-4, -7}, {-4, 4}, {7, 4}});
        g.polyline({{-7, -4}, {4, -4}, {4, 7}});
        break;
    case SkinGlyph::SortNone:
        g.stroke(1.4);
        g.arrowUp(-3, -6, 6, 3);
        g.arrowDown(3, -6, 6, 3);
        break;
    case SkinGlyph::SortAscending:
    case SkinGlyph::SortDescending: {
        const bool ascending = glyph == SkinGlyph::SortAscending;
        g.stroke(1.5);
        for (int i = 0; i < 3; ++i) {
            // Lengths step through 3, 5.5 and 8 from top to bottom when ascending and the other
            // way round when descending. The longest line ends at x = 1, just before the arrow
            // head, which begins at 1.5.
            const double length = 3 + 2.5 * (ascending ? i : 2 - i);
            g.line(-7, -4.5 + 4.5 * i, -7 + length, -4.5 + 4.5 * i);
        }
        if (ascending)
            g.arrowDown(4.5, -6, 6, 3);
        else
            g.arrowUp(4.5, -6, 6, 3);
        break;
    }
    case SkinGlyph::SortKey:
        g.stroke(1.4);
        g.polygon({{-7, -6}, {7, -6}, {1.5, 0.5}, {1.5, 6}, {-1.5, 4.5}, {-1.5, 0.5}});
        break;
    case SkinGlyph::ViewList:
        for (const double y : {-5.0, 0.0, 5.0}) {
            g.bar(-7, y - 1.5, 3, 3);
            g.line(-2, y, 7, y);
        }
        break;
    case SkinGlyph::FromEdit:
        g.stroke(1.3);
        g.rect(-7.5, -4, 9, 8, 1.5);
        g.line(-5, -1.5, -5, 1.5);
        g.stroke(1.6);
        g.arrowRight(0, 2, 7.5, 2.8);
        break;
    case SkinGlyph::FromPosition:
        g.stroke(1.3);
        g.line(-7, 4.5, 7, 4.5);
        g.fill();
        g.polygon({{-1, 1}, {1, 1}, {1, 4.5}, {0, 6.5}, {-1, 4.5}});
        g.stroke(1.5);
        g.arrowDown(0, -6.5, -1, 2.8);
        break;
    case SkinGlyph::Folder:
        g.stroke(1.3);
        g.polygon({{-6.5, -4.5}, {-2.5, -4.5}, {-1, -3}, {6.5, -3}, {6.5, 5}, {-6.5, 5}});
        g.line(-6.5, -1, 6.5, -1);
        break;
    case SkinGlyph::Clock:
    case SkinGlyph::MusicClock:
        g.stroke(1.3);
        g.circle(0, 0, 6);
        g.polyline({{0, -3.5}, {0, 0}, {3, 1.5}});
        if (glyph == SkinGlyph::MusicClock) {
            g.fill();
            g.circle(5, 5, 1.6);
        }
        break;
    case SkinGlyph::Music:
        g.stroke(1.4);
        g.polyline({{-2, 4}, {-2, -6}, {6, -7.5}, {6, 2.5}});
        g.fill();
        g.circle(-4, 4, 2.2);
        g.circle(4, 2.5, 2.2);
        break;
    case SkinGlyph::ImageAdd:
    case SkinGlyph::ImageRemove:
        g.picture(-7.5, -6, 12.5, 10);
        // The picture's lower right corner is at (5, 4), so the badge covers it and must be drawn
        // second.
        g.badge(4.5, 4, glyph == SkinGlyph::ImageAdd);
        break;
    case SkinGlyph::ToPage:
        g.stroke(1.3);
        g.rect(0, -6, 7, 12, 1);
        g.stroke(1.6);
        g.arrowRight(0, -7.5, 3.5, 3);
        break;
    case SkinGlyph::AddTitle:
        g.stroke(1.3);
        g.rect(-8, -5, 10, 10, 1.5);
        g.fill();
        g.polygon({{-5, -2.5}, {-0.5, 0}, {-5, 2.5}});
        g.stroke(1.6);
        g.arrowRight(0, 3, 8, 3);
        break;
    case SkinGlyph::AutoAdd:
        g.stroke(1.3);
        g.rect(-8, -6, 8, 6, 1);
        g.rect(-8, 1, 8, 6, 1);
        g.stroke(1.6);
        g.polyline({{1.5, -4}, {5, 0}, {1.5, 4}});
        g.polyline({{4.5, -4}, {8, 0}, {4.5, 4}});
        break;
    case SkinGlyph::Enter:
        g.stroke(1.6);
        g.polyline({{6, -5}, {6, 2}, {-5, 2}});
        g.polyline({{-2, -1}, {-5, 2}, {-2, 5}});
        break;
    case SkinGlyph::Preview:
        g.stroke(1.4);
        g.circle(0, 0, 7);
        g.fill();
        g.polygon({{-2.5, -4}, {4.5, 0}, {-2.5, 4}});
        break;
    case SkinGlyph::Expand:
        g.fill();
        g.polygon({{-2.5, -4.5}, {3, 0}, {-2.5, 4.5}});
        break;
    case SkinGlyph::AlignLeft:
    case SkinGlyph::AlignRight: {
        // The side is the sign on the x axis: the guide line stands at -7 or 7. Bars start at -5.5
        // on the left; on the right, 5.5 minus their length makes them end at 5.5.
        const double side = glyph == SkinGlyph::AlignLeft ? -1 : 1;
        g.stroke(1.4);
        g.line(7 * side, -7, 7 * side, 7);
        g.bar(side < 0 ? -5.5 : 5.5 - 10, -5, 10, 3.5);
        g.bar(side < 0 ? -5.5 : 5.5 - 6, 1.5, 6, 3.5);
        break;
    }
    case SkinGlyph::AlignTop:
    case SkinGlyph::AlignBottom: {
        // The same layout with x and y exchanged: bars hang from -5.5 or stand on 5.5.
        const double side = glyph == SkinGlyph::AlignTop ? -1 : 1;
        g.stroke(1.4);
        g.line(-7, 7 * side, 7, 7 * side);
        g.bar(-5, side < 0 ? -5.5 : 5.5 - 10, 3.5, 10);
        g.bar(1.5, side < 0 ? -5.5 : 5.5 - 6, 3.5, 6);
        break;
    }
    case SkinGlyph::AlignHCenter:
        g.stroke(1.2);
        g.line(0, -7.5, 0, 7.5);
        g.bar(-5.5, -5, 11, 3.5);
        g.bar(-3.5, 1.5, 7, 3.5);
        break;
    case SkinGlyph::AlignVCenter:
        g.stroke(1.2);
        g.line(-7.5, 0, 7.5, 0);
        g.bar(-5, -5.5, 3.5, 11);
        g.bar(1.5, -3.5, 3.5, 7);
        break;
    case SkinGlyph::AlignCenter:
        g.stroke(1.2);
        g.line(0, -7.5, 0, 7.5);
        g.line(-7.5, 0, 7.5, 0);
        g.stroke(1.5);
        g.rect(-4, -4, 8, 8, 1);
        break;
    case SkinGlyph::SameWidth:
        g.bar(-6, -6, 12, 3.5);
        g.bar(-6, -0.5, 12, 3.5);
        // The pen is set after the bars, since bar() would put it back to 1.6.
        g.stroke(1.2);
        g.line(-6, 6, 6, 6);
        g.polyline({{-4, 4.5}, {-6, 6}, {-4, 7.5}});
        g.polyline({{4, 4.5}, {6, 6}, {4, 7.5}});
        break;
    case SkinGlyph::SameHeight:
        g.bar(-6, -6, 3.5, 12);
        g.bar(-0.5, -6, 3.5, 12);
        g.stroke(1.2);
        g.line(6, -6, 6, 6);
        g.polyline({{4.5, -4}, {6, -6}, {7.5, -4}});
        g.polyline({{4.5, 4}, {6, 6}, {7.5, 4}});
        break;
    case SkinGlyph::SameSize:
        g.bar(-7, -3, 6, 6);
        g.bar(1, -3, 6, 6);
        break;
    case SkinGlyph::SpaceAcross:
        // Bars of 3 at -7, -1.5 and 4 leave equal gaps of 2.5.
        g.bar(-7, -5, 3, 10);
        g.bar(-1.5, -5, 3, 10);
        g.bar(4, -5, 3, 10);
        break;
    case SkinGlyph::SpaceDown:
        g.bar(-5, -7, 10, 3);
        g.bar(-5, -1.5, 10, 3);
        g.bar(-5, 4, 10, 3);
        break;
    case SkinGlyph::AutoArrange:
        g.bar(-6.5, -6.5, 5.5, 5.5);
        g.bar(1, -6.5, 5.5, 5.5);
        g.bar(-6.5, 1, 5.5, 5.5);
        g.bar(1, 1, 5.5, 5.5);
        break;
    }
}

} // namespace

void PaintGlyph(QPainter& painter, SkinGlyph glyph, const QRectF& box, const QColor& color)
{
    // The smaller side sets the scale, so a glyph keeps its shape: a 24 x 32 box gives 24 / 16 =
    // 1.5 and leaves 4 free above and below.
    const double side = std::min(box.width(), box.height());
    // save() and restore() give the caller back its pen, brush, transform and render hint, all of
    // which can change in between.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Moving comes before scaling; the other way round, the box centre would be scaled too.
    painter.translate(box.center());
    painter.scale(side / 16.0, side / 16.0);
    Grid grid(painter, color);
    Draw(grid, glyph);
    painter.restore();
}
