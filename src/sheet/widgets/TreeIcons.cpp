/*
 * Builds the tree icons as vector drawings that are painted afresh at each requested size. Each
 * public function wraps a drawing function in PaintedIcon, a QIconEngine that maps the target
 * rectangle onto a 16-by-16 unit grid, and the QIcon owns that engine. Each drawing function
 * receives the mode and state, so an icon can change its look for Selected or On. The faded
 * Disabled look is added by the engine to every icon. drawFolder and drawLeaf are shared by the
 * folder, item and deeperItem icons.
 */
#include "sheet/widgets/TreeIcons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace treeicons {

namespace {

// Paints on a 16×16 grid scaled to the asked size.
using Draw = std::function<void(QPainter&, QIcon::Mode, QIcon::State)>;

// Holds only the drawing function, so clone copies it and every copy paints identically.
class PaintedIcon : public QIconEngine {
public:
    explicit PaintedIcon(Draw draw)
        : m_draw(std::move(draw))
    {
    }
    void paint(QPainter* p, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->translate(rect.topLeft());
        // Example: a 32×24 rectangle scales by 2 horizontally and 1.5 vertically, so a drawing
        // stretches with the rectangle rather than keeping its proportions.
        p->scale(rect.width() / 16.0, rect.height() / 16.0);
        m_draw(*p, mode, state);
        if (mode == QIcon::Disabled) {
            // SourceAtop lays the translucent white only over pixels the drawing already covered,
            // so a disabled icon fades while its transparent background stays clear.
            p->setCompositionMode(QPainter::CompositionMode_SourceAtop);
            p->fillRect(QRectF(0, 0, 16, 16), QColor(255, 255, 255, 140));
        }
        // Restoring undoes the translation, scale and composition mode, leaving the caller's
        // painter as it was.
        p->restore();
    }
    QIconEngine* clone() const override { return new PaintedIcon(m_draw); }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pm(size);
        // The pixmap starts transparent, so only the drawn shapes are opaque.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }

private:
    Draw m_draw;
};

QIcon painted(Draw draw)
{
    return QIcon(new PaintedIcon(std::move(draw)));
}

void drawFolder(QPainter& p, bool open)
{
    const QColor edge(0xB0, 0x80, 0x20);
    p.setPen(QPen(edge, 0.8));
    p.setBrush(QColor(0xF0, 0xC8, 0x50));
    QPainterPath back;
    // The back panel steps down through the tab between x 6 and 7.5, then fills down to the
    // bottom.
    back.moveTo(1.5, 3.5);
    back.lineTo(6, 3.5);
    back.lineTo(7.5, 5);
    back.lineTo(14.5, 5);
    back.lineTo(14.5, 13.5);
    back.lineTo(1.5, 13.5);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(QColor(0xFC, 0xE0, 0x80));
    // Open adds a slanted front panel that reaches out to x 15.5 over the back. Closed adds a
    // plain rectangle that covers the back below its tab.
    if (open) {
        QPainterPath front;
        front.moveTo(3.5, 7.5);
        front.lineTo(15.5, 7.5);
        front.lineTo(13, 13.5);
        front.lineTo(1.5, 13.5);
        front.closeSubpath();
        p.drawPath(front);
    } else {
        p.drawRect(QRectF(1.5, 6.5, 13, 7));
    }
}

void drawLeaf(QPainter& p, bool highlighted)
{
    p.setPen(QPen(highlighted ? QColor(0x20, 0x50, 0xB0) : QColor(0x70, 0x70, 0x70), 0.8));
    p.setBrush(highlighted ? QColor(0xFF, 0xE8, 0x70) : QColor(Qt::white));
    QPainterPath page;
    page.moveTo(3.5, 1.5);
    page.lineTo(10, 1.5);
    // The cut from (10, 1.5) to (12.5, 4) is the page's folded corner.
    page.lineTo(12.5, 4);
    page.lineTo(12.5, 14.5);
    page.lineTo(3.5, 14.5);
    page.closeSubpath();
    p.drawPath(page);
    p.setPen(QPen(highlighted ? QColor(0x20, 0x50, 0xB0) : QColor(0x40, 0x70, 0xC0), 1.0));
    // Four text lines: the first, at y 5.5, stops at x 9, and the others stop at 11.
    for (double y : {5.5, 8.0, 10.5, 13.0})
        p.drawLine(QPointF(5, y), QPointF(y < 6 ? 9 : 11, y));
}

} // namespace

QIcon chapter()
{
    return painted([](QPainter& p, QIcon::Mode, QIcon::State state) {
        const QColor cover(0x20, 0x60, 0xA8);
        // On (expanded) draws two curved pages meeting at x 8. Otherwise it draws a closed rounded
        // cover with a strip along its bottom and two lines on the front.
        if (state == QIcon::On) {
            p.setPen(QPen(cover, 0.8));
            p.setBrush(Qt::white);
            QPainterPath left, right;
            left.moveTo(8, 4);
            left.cubicTo(6, 2.5, 3, 2.5, 1, 3.5);
            left.lineTo(1, 13);
            left.cubicTo(3, 12, 6, 12, 8, 13.5);
            left.closeSubpath();
            right.moveTo(8, 4);
            right.cubicTo(10, 2.5, 13, 2.5, 15, 3.5);
            right.lineTo(15, 13);
            right.cubicTo(13, 12, 10, 12, 8, 13.5);
            right.closeSubpath();
            p.drawPath(left);
            p.drawPath(right);
            p.setPen(QPen(QColor(0x90, 0xA8, 0xC8), 0.8));
            // Two lines per page, one pair starting at x 2.5 and one at x 9.5.
            for (double y : {6.0, 8.5})
                for (double x : {2.5, 9.5})
                    p.drawLine(QPointF(x, y), QPointF(x + 4, y));
        } else {
            p.setPen(QPen(cover.darker(130), 0.8));
            p.setBrush(cover);
            p.drawRoundedRect(QRectF(3, 1.5, 10.5, 13), 1, 1);
            p.setBrush(Qt::white);
            p.drawRect(QRectF(4.5, 12.5, 9, 1.5));
            p.setPen(QPen(QColor(0xFF, 0xE0, 0x60), 1.2));
            p.drawLine(QPointF(6, 5), QPointF(11.5, 5));
            p.drawLine(QPointF(6, 7.5), QPointF(10, 7.5));
        }
    });
}

QIcon summary()
{
    return painted([](QPainter& p, QIcon::Mode, QIcon::State) {
        p.setPen(QPen(QColor(0x80, 0x50, 0x20), 0.8));
        p.setBrush(QColor(0xF6, 0xD8, 0xB0));
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2, 2);
        p.setPen(QPen(QColor(0x80, 0x30, 0x10), 1.6, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        // With no brush and an open path, the sign is only stroked; the miter join keeps its
        // corners sharp.
        p.setBrush(Qt::NoBrush);
        QPainterPath sigma;
        sigma.moveTo(11.5, 4);
        sigma.lineTo(5, 4);
        sigma.lineTo(8.5, 8);
        sigma.lineTo(5, 12);
        sigma.lineTo(11.5, 12);
        p.drawPath(sigma);
    });
}

QIcon member()
{
    return painted([](QPainter& p, QIcon::Mode, QIcon::State) {
        p.setPen(QPen(QColor(0x20, 0x60, 0x20), 0.8));
        p.setBrush(QColor(0x60, 0xB0, 0x60));
        QPainterPath h;
        h.addRect(QRectF(2, 2, 12, 3));
        h.addRect(QRectF(6.5, 5, 3, 6));
        h.addRect(QRectF(2, 11, 12, 3));
        // simplified() merges the three touching rectangles into one outline, so the pen follows
        // that outline rather than each rectangle's own edges.
        p.drawPath(h.simplified());
    });
}

QIcon folder()
{
    return painted([](QPainter& p, QIcon::Mode, QIcon::State state) { drawFolder(p, state == QIcon::On); });
}

QIcon item()
{
    return painted([](QPainter& p, QIcon::Mode mode, QIcon::State) { drawLeaf(p, mode == QIcon::Selected); });
}

QIcon deeperItem()
{
    return painted([](QPainter& p, QIcon::Mode mode, QIcon::State state) {
        // Expanded shows the open folder whatever the mode; otherwise the leaf is drawn,
        // highlighted when selected.
        if (state == QIcon::On)
            drawFolder(p, true);
        else
            drawLeaf(p, mode == QIcon::Selected);
    });
}

QIcon refresh()
{
    return painted([](QPainter& p, QIcon::Mode, QIcon::State) {
        const QColor c(0x20, 0x80, 0x30);
        p.setPen(QPen(c, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree: the arc starts at 60° and runs 280°, leaving an
        // 80° gap.
        p.drawArc(QRectF(2.5, 2.5, 11, 11), 60 * 16, 280 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        // The head is a filled triangle with its tip at (13.5, 3.5), beside the arc's starting
        // end.
        QPainterPath head;
        head.moveTo(9, 0.5);
        head.lineTo(13.5, 3.5);
        head.lineTo(9, 6.5);
        head.closeSubpath();
        p.drawPath(head);
    });
}

} // namespace treeicons
