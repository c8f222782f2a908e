/*
 * Draws an idealised steel section with its dimension letters and fits it into the widget.
 * drawingFor builds a fixed drawing per Kind in model units with y pointing down: filled parts,
 * linear dimensions and thickness dimensions. Renderer maps that drawing to device coordinates and
 * either only measures what it covers or also paints it. paintEvent measures first, picks a scale
 * and an offset, then paints. The highlighted key comes from setHighlight, which follow and
 * eventFilter also call when the focus enters or leaves a watched box.
 */
#include "tools/widgets/SectionSketch.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <optional>
#include <cmath>
#include <vector>

namespace {

const QColor kPaper(0xff, 0xff, 0xff);
const QColor kFrame(0xb4, 0xbc, 0xc8);
const QColor kSteel(0xb6, 0xc4, 0xd6);
const QColor kSteelLight(0xe2, 0xe8, 0xef);
const QColor kOutline(0x2a, 0x3a, 0x50);
const QColor kDimension(0x1d, 0x4f, 0x91);
const QColor kAccent(0xd0, 0x3a, 0x12);

constexpr qreal kExtGap = 2;     // between a feature and its extension line
constexpr qreal kDimOffset = 11; // from the outermost feature to the dimension line
constexpr qreal kTail = 10;      // length of the outside arrows of a thickness
constexpr qreal kArrow = 6;
constexpr qreal kPadding = 4;    // inside the paper's frame

struct Part {
    QPainterPath path; // model coordinates, y down
    QColor fill;
};
// A dimension line beside the section, parallel to a–b, on the `out` side.
struct Linear {
    QPointF a, b;
    QPointF out; // unit vector, the same in model and device coordinates (uniform scale)
    QString key;
};
// A thickness between two faces, shown by two arrows pointing at them from outside.
struct Thickness {
    QPointF a, b;      // a on the first face, b on the second
    QPointF labelDir;  // where the letter sits, from the end of the arrow at b
    QString key;
    std::optional<QPointF> anchor = {}; // the letter beside this point instead
};
struct Drawing {
    std::vector<Part> parts;
    std::vector<Linear> linear;
    std::vector<Thickness> thick;
};

// The letter shown for a variable: the formula names are lower case, the drawings use the
// letters of the box labels.
QString labelOf(SectionSketch::Kind kind, const QString& key)
{
    // "h" becomes "H" for every kind, while "c" and "t" are upper-cased only on C and Z. For
    // example, "c" on C gives "C", but "t" on HotRolledH stays "t".
    if (key == u"h")
        return QStringLiteral("H");
    if ((kind == SectionSketch::Kind::C || kind == SectionSketch::Kind::Z) && (key == u"c" || key == u"t"))
        return key.toUpper();
    return key;
}

// A centre line with its corners rounded by radius r, stroked to width `thickness`.
QPainterPath bentStrip(const std::vector<QPointF>& pts, qreal r, qreal thickness)
{
    // Each interior corner is cut: the line stops `cut` short of the vertex, then a quadratic
    // curve with the vertex as control point ends `cut` past it. pts must not be empty, because
    // front() and back() are read.
    QPainterPath line(pts.front());
    for (size_t i = 1; i + 1 < pts.size(); ++i) {
        const QPointF v = pts[i];
        const QPointF in = pts[i - 1] - v, out = pts[i + 1] - v;
        const qreal lin = std::hypot(in.x(), in.y()), lout = std::hypot(out.x(), out.y());
        // Capping at half of each adjoining segment keeps two neighbouring roundings from
        // overlapping. In the C drawing the lip segment is 14.5 long, so half is 7.25 and the
        // radius 6 wins.
        const qreal cut = std::min({r, lin / 2, lout / 2});
        line.lineTo(v + in * (cut / lin));
        line.quadTo(v, v + out * (cut / lout));
    }
    line.lineTo(pts.back());
    // The stroke turns the centre line into an outline of width `thickness`. Flat caps end it
    // exactly at the first and last points, and simplified() merges the overlapping pieces into
    // one outline.
    QPainterPathStroker s;
    s.setWidth(thickness);
    s.setCapStyle(Qt::FlatCap);
    s.setJoinStyle(Qt::MiterJoin);
    return s.createStroke(line).simplified();
}

// An I or H outline; `tipT` and `rootT` are the flange thickness at the tip and at the web
// (equal for parallel flanges), `fillet` the root radius.
QPainterPath iOutline(qreal h, qreal b, qreal tw, qreal tipT, qreal rootT, qreal fillet, QPointF origin = {})
{
    // x is half the flange width and w half the web thickness. The outline is centred on x = 0,
    // with its top at y = 0 and its bottom at y = h.
    const qreal x = b / 2, w = tw / 2;
    QPainterPath p;
    auto half = [&](qreal sx) {
        // One side, from the top flange tip down to the bottom flange tip.
        p.lineTo(origin + QPointF(sx * x, tipT));
        p.lineTo(origin + QPointF(sx * (w + fillet), rootT));
        p.quadTo(origin + QPointF(sx * w, rootT), origin + QPointF(sx * w, rootT + fillet));
        p.lineTo(origin + QPointF(sx * w, h - rootT - fillet));
        p.quadTo(origin + QPointF(sx * w, h - rootT), origin + QPointF(sx * (w + fillet), h - rootT));
        p.lineTo(origin + QPointF(sx * x, h - tipT));
    };
    // The outline starts at the top-right flange tip and runs clockwise, with y pointing down.
    p.moveTo(origin + QPointF(x, 0));
    half(1);
    p.lineTo(origin + QPointF(x, h));
    p.lineTo(origin + QPointF(-x, h));
    // The left side runs upwards: mirror the right side's points in reverse order.
    p.lineTo(origin + QPointF(-x, h - tipT));
    p.lineTo(origin + QPointF(-(w + fillet), h - rootT));
    p.quadTo(origin + QPointF(-w, h - rootT), origin + QPointF(-w, h - rootT - fillet));
    p.lineTo(origin + QPointF(-w, rootT + fillet));
    p.quadTo(origin + QPointF(-w, rootT), origin + QPointF(-(w + fillet), rootT));
    p.lineTo(origin + QPointF(-x, tipT));
    p.lineTo(origin + QPointF(-x, 0));
    p.closeSubpath();
    return p;
}

// Proportions are fixed per kind and do not follow any values the user enters; only their shape
// and the placement of the dimensions matter.
Drawing drawingFor(SectionSketch::Kind kind)
{
    using K = SectionSketch::Kind;
    Drawing d;
    const QPointF left(-1, 0), right(1, 0), up(0, -1), down(0, 1);
    switch (kind) {
    case K::HotRolledH:
    case K::IBeam: {
        const bool hot = kind == K::HotRolledH;
        const qreal h = 100, b = hot ? 74 : 58, tw = hot ? 7 : 6.5;
        const qreal tipT = hot ? 10 : 7, rootT = hot ? 10 : 13, fillet = hot ? 6 : 3;
        d.parts.push_back({iOutline(h, b, tw, tipT, rootT, fillet), kSteel});
        d.linear.push_back({{-b / 2, 0}, {-b / 2, h}, left, QStringLiteral("h")});
        d.linear.push_back({{-b / 2, 0}, {b / 2, 0}, up, QStringLiteral("b")});
        d.thick.push_back({{-tw / 2, h * 0.5}, {tw / 2, h * 0.5}, right, QStringLiteral("tw")});
        // The flange thickness halfway along the outstand (the mean one on sloped flanges).
        const qreal x = tw / 2 + (b / 2 - tw / 2) * 0.55;
        const qreal inner = rootT + (tipT - rootT) * (x - tw / 2 - fillet) / (b / 2 - tw / 2 - fillet);
        d.thick.push_back({{x, h - inner}, {x, h}, right, QStringLiteral("t")});
        break;
    }
    case K::C: {
        const qreal h = 100, b = 50, c = 17, t = 5, r = 6;
        // The centre line is inset by t/2, so the stroked outer faces lie on x = 0, x = b, y = 0
        // and y = h, and the lips end at y = c and y = h − c.
        d.parts.push_back({bentStrip({{b - t / 2, c}, {b - t / 2, t / 2}, {t / 2, t / 2}, {t / 2, h - t / 2},
                                      {b - t / 2, h - t / 2}, {b - t / 2, h - c}},
                                     r, t),
                           kSteel});
        d.linear.push_back({{0, 0}, {0, h}, left, QStringLiteral("h")});
        d.linear.push_back({{0, 0}, {b, 0}, up, QStringLiteral("b")});
        d.linear.push_back({{b, 0}, {b, c}, right, QStringLiteral("c")});
        d.thick.push_back({{b * 0.42, h - t}, {b * 0.42, h}, right, QStringLiteral("t")});
        break;
    }
    case K::Z: {
        const qreal h = 100, b = 46, c = 16, t = 5, r = 6;
        // The bottom flange runs to the left. Its centre line ends at t − b + t/2, so the strip
        // spans x from t − b to t, which again makes it b wide.
        d.parts.push_back({bentStrip({{b - t / 2, c}, {b - t / 2, t / 2}, {t / 2, t / 2}, {t / 2, h - t / 2},
                                      {t - b + t / 2, h - t / 2}, {t - b + t / 2, h - c}},
                                     r, t),
                           kSteel});
        // Because `out` points left, linear() bases the line on the farther-left end, the bottom
        // flange at x = t − b. The dimension therefore clears that flange as well as the web.
        d.linear.push_back({{0, 0}, {t - b, h}, left, QStringLiteral("h")});
        d.linear.push_back({{0, 0}, {b, 0}, up, QStringLiteral("b")});
        d.linear.push_back({{b, 0}, {b, c}, right, QStringLiteral("c")});
        d.thick.push_back({{0, h * 0.55}, {t, h * 0.55}, right, QStringLiteral("t")});
        break;
    }
    case K::Tapered: {
        // Elevation: straight top flange, sloped bottom flange, the web between.
        const qreal len = 110, h1 = 34, h2 = 60, tf = 5;
        QPainterPath web;
        web.addPolygon(QPolygonF({{0, tf}, {len, tf}, {len, h2 - tf}, {0, h1 - tf}}));
        web.closeSubpath();
        d.parts.push_back({web, kSteelLight});
        QPainterPath flanges;
        flanges.addRect(0, 0, len, tf);
        // The bottom flange falls from depth h1 at x = 0 to h2 at x = len, so the web polygon
        // above it tapers in the same way.
        flanges.addPolygon(QPolygonF({{0, h1 - tf}, {len, h2 - tf}, {len, h2}, {0, h1}}));
        flanges.closeSubpath();
        d.parts.push_back({flanges, kSteel});
        d.linear.push_back({{0, 0}, {0, h1}, left, QStringLiteral("h1")});
        d.linear.push_back({{len, 0}, {len, h2}, right, QStringLiteral("h2")});
        // With `out` pointing down, both ends are projected onto a line below the deeper end. The
        // arrowed line is therefore horizontal and shows len, not the sloped length.
        d.linear.push_back({{0, h1}, {len, h2}, down, QStringLiteral("L")});
        // Its section below, drawn larger than the elevation so its thicknesses read:
        // flange width b, flange thickness t1, web thickness t2.
        const qreal sh = 90, sb = 100, stf = 12, stw = 10;
        // The section's top centre sits below the elevation. iOutline is given this origin, so
        // every point of the section is offset by it.
        const QPointF o(len / 2, h2 + 54);
        d.parts.push_back({iOutline(sh, sb, stw, stf, stf, 0, o), kSteel});
        d.linear.push_back({o + QPointF(-sb / 2, sh), o + QPointF(sb / 2, sh), down, QStringLiteral("b")});
        // The arrows cross the top flange 12 units in from its tip, but the anchor puts the letter
        // to the right of the flange tip's mid-depth.
        d.thick.push_back({o + QPointF(sb / 2 - 12, stf), o + QPointF(sb / 2 - 12, 0), right, QStringLiteral("t1"),
                           o + QPointF(sb / 2, stf / 2)});
        d.thick.push_back({o + QPointF(-stw / 2, sh * 0.5), o + QPointF(stw / 2, sh * 0.5), right,
                           QStringLiteral("t2")});
        break;
    }
    case K::Round: {
        const qreal r = 50, ri = 41;
        QPainterPath ring;
        ring.addEllipse(QPointF(0, 0), r, r);
        // A QPainterPath fills with the odd-even rule by default, so the inner circle is left
        // empty and a ring is drawn.
        ring.addEllipse(QPointF(0, 0), ri, ri);
        d.parts.push_back({ring, kSteel});
        d.linear.push_back({{-r, 0}, {r, 0}, up, QStringLiteral("D")});
        break;
    }
    case K::Angle: {
        const qreal a = 90, b = 64, t = 9, r = 6;
        // The vertical leg is t wide at x = 0 to t, and the horizontal leg is t deep at y = a − t
        // to a, with a fillet of radius r in the inner corner.
        QPainterPath angle({0, 0});
        angle.lineTo(t, 0);
        angle.lineTo(t, a - t - r);
        angle.quadTo(QPointF(t, a - t), QPointF(t + r, a - t));
        angle.lineTo(b, a - t);
        angle.lineTo(b, a);
        angle.lineTo(0, a);
        angle.closeSubpath();
        d.parts.push_back({angle, kSteel});
        d.linear.push_back({{0, 0}, {0, a}, left, QStringLiteral("A")});
        d.linear.push_back({{0, a}, {b, a}, down, QStringLiteral("B")});
        d.thick.push_back({{0, a * 0.35}, {t, a * 0.35}, right, QStringLiteral("d")});
        break;
    }
    }
    return d;
}

QPointF unit(QPointF v)
{
    const qreal l = std::hypot(v.x(), v.y());
    // A zero vector gives a null point instead of a division by zero.
    return l > 0 ? v / l : QPointF();
}

qreal dot(QPointF a, QPointF b)
{
    return a.x() * b.x() + a.y() * b.y();
}

// Draws the drawing through `map`, or only measures it (p null); returns what it covers
// in device coordinates.
class Renderer {
public:
    Renderer(SectionSketch::Kind kind, const QFont& base, const QString& highlight)
        : m_kind(kind)
        , m_highlight(highlight)
        , m_letter(QStringLiteral("DejaVu Serif"))
        , m_sub(QStringLiteral("DejaVu Serif"))
    {
        m_letter.setItalic(true);
        // pixelSize() is −1 when the font is sized in points, so the floor of 13 then applies. sub
        // is three quarters of letter with integer division, never below 10: a letter of 16 gives
        // 12, and one of 14 gives 10.
        m_letter.setPixelSize(std::max(13, base.pixelSize() + 2));
        m_sub.setItalic(true);
        m_sub.setPixelSize(std::max(10, m_letter.pixelSize() * 3 / 4));
    }

    // The cover is reset on each call, so one Renderer can measure several times and then paint.
    // Parts come first so that dimensions are painted over the steel.
    QRectF run(QPainter* p, const Drawing& d, const QTransform& map)
    {
        m_p = p;
        m_cover = QRectF();
        for (const Part& part : d.parts) {
            // Paths are mapped before drawing and the painter keeps no transform, so pen widths
            // and arrow sizes stay in device pixels at any scale.
            const QPainterPath path = map.map(part.path);
            cover(path.boundingRect());
            if (p) {
                p->setPen(QPen(kOutline, 1.2));
                p->setBrush(part.fill);
                p->drawPath(path);
            }
        }
        for (const Linear& l : d.linear)
            linear(l, map);
        for (const Thickness& t : d.thick)
            thickness(t, map);
        return m_cover;
    }

private:
    // An empty highlight lights nothing; otherwise keys match without regard to case.
    bool lit(const QString& key) const { return !m_highlight.isEmpty() && key.compare(m_highlight, Qt::CaseInsensitive) == 0; }

    // The first rectangle replaces the null start value, and later ones are united with it.
    void cover(const QRectF& r) { m_cover = m_cover.isNull() ? r : m_cover.united(r); }

    void setDimPen(const QString& key)
    {
        if (!m_p)
            return;
        // The brush is set too, so the arrowheads are filled in the same colour as the lines.
        QPen pen(lit(key) ? kAccent : kDimension, lit(key) ? 1.6 : 1);
        pen.setCosmetic(true);
        m_p->setPen(pen);
        m_p->setBrush(lit(key) ? kAccent : kDimension);
    }

    void line(QPointF a, QPointF b)
    {
        // Lines and arrows add to the cover even when only measuring, so the fit in paintEvent
        // includes them.
        cover(QRectF(a, b).normalized());
        if (m_p)
            m_p->drawLine(a, b);
    }

    // A filled arrowhead with its point at `tip`, pointing along `dir`.
    void arrow(QPointF tip, QPointF dir)
    {
        // n is perpendicular to the direction; the head's base lies 6 px behind the tip and is 5.2
        // px wide.
        const QPointF u = unit(dir), n(-u.y(), u.x());
        const QPolygonF head({tip, tip - u * kArrow + n * 2.6, tip - u * kArrow - n * 2.6});
        cover(head.boundingRect());
        if (m_p)
            m_p->drawPolygon(head);
    }

    QSizeF labelSize(const QString& text) const
    {
        const QFontMetricsF fm(m_letter), fs(m_sub);
        // The width is the first character in the letter font, plus the rest in the subscript
        // font, plus 2 px of padding. The height is the ascent plus half the descent.
        return {fm.horizontalAdvance(text.left(1)) + fs.horizontalAdvance(text.mid(1)) + 2, fm.ascent() + fm.descent() * 0.5};
    }

    // The letter centred at `centre`; what follows the first character is a subscript.
    void label(const QString& key, QPointF centre)
    {
        const QString text = labelOf(m_kind, key);
        const QSizeF s = labelSize(text);
        const QRectF box(centre - QPointF(s.width() / 2, s.height() / 2), s);
        cover(box);
        if (!m_p)
            return;
        const QFontMetricsF fm(m_letter);
        // The 1 px left inset is half of the 2 px padding that labelSize adds.
        const QPointF baseline(box.left() + 1, box.top() + fm.ascent());
        m_p->setPen(lit(key) ? kAccent : QColor(0x10, 0x18, 0x28));
        QFont f = m_letter;
        f.setBold(lit(key));
        m_p->setFont(f);
        m_p->drawText(baseline, text.left(1));
        if (text.size() > 1) {
            QFont sf = m_sub;
            sf.setBold(lit(key));
            m_p->setFont(sf);
            // The subscript starts after the first letter as drawn, including bold, and is dropped
            // by 0.6 of the descent.
            m_p->drawText(baseline + QPointF(QFontMetricsF(f).horizontalAdvance(text.left(1)), fm.descent() * 0.6),
                          text.mid(1));
        }
    }

    // How far the label reaches from its centre along `dir`.
    qreal reach(const QString& key, QPointF dir) const
    {
        const QSizeF s = labelSize(labelOf(m_kind, key));
        // This is half the label size projected on `dir`: for a dir of (−1, 0) it is half the
        // width, for (0, 1) half the height.
        return std::abs(dir.x()) * s.width() / 2 + std::abs(dir.y()) * s.height() / 2;
    }

    void linear(const Linear& l, const QTransform& map)
    {
        const QPointF pa = map.map(l.a), pb = map.map(l.b), o = l.out;
        // Both ends are pushed along `out` to one common base, kDimOffset (11 px) beyond the end
        // that lies farther out. This keeps the line parallel to a–b even when the two features
        // stand out unequally.
        const qreal base = std::max(dot(pa, o), dot(pb, o)) + kDimOffset;
        const QPointF qa = pa + o * (base - dot(pa, o)), qb = pb + o * (base - dot(pb, o));
        setDimPen(l.key);
        // The extension lines start kExtGap off the feature and run 3 px past the dimension line.
        line(pa + o * kExtGap, qa + o * 3);
        line(pb + o * kExtGap, qb + o * 3);
        line(qa, qb);
        // Each arrow points outward at its own end of the line, towards the extension line.
        arrow(qa, qa - qb);
        arrow(qb, qb - qa);
        // The label centre is set 3 px plus its reach beyond the line, so its nearest edge stays 3
        // px clear of the line.
        label(l.key, (qa + qb) / 2 + o * (3 + reach(l.key, o)));
    }

    void thickness(const Thickness& t, const QTransform& map)
    {
        // u runs from the first face to the second. Each face gets a kTail-long line from outside
        // and an arrow pointing at the face, so the gap between a and b stays free of lines.
        const QPointF pa = map.map(t.a), pb = map.map(t.b), u = unit(pb - pa);
        setDimPen(t.key);
        line(pa - u * kTail, pa);
        arrow(pa, u);
        line(pb + u * kTail, pb);
        arrow(pb, -u);
        // Without an anchor, the letter sits past the outer end of b's tail line.
        const QPointF from = t.anchor ? map.map(*t.anchor) : pb + u * kTail;
        label(t.key, from + t.labelDir * (3 + reach(t.key, t.labelDir)));
    }

    SectionSketch::Kind m_kind;
    QString m_highlight;
    QFont m_letter, m_sub;
    QPainter* m_p = nullptr;
    QRectF m_cover;
};

QRectF modelBounds(const Drawing& d)
{
    QRectF r;
    // Only the parts count, in model units; dimensions and letters are measured later in device
    // pixels.
    for (const Part& p : d.parts)
        r = r.isNull() ? p.path.boundingRect() : r.united(p.path.boundingRect());
    return r;
}

} // namespace

SectionSketch::SectionSketch(Kind kind, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void SectionSketch::setHighlight(const QString& key)
{
    // An unchanged key, in any case, causes no repaint. The key is stored in lower case, and an
    // empty key clears the highlight.
    if (key.compare(m_highlight, Qt::CaseInsensitive) == 0)
        return;
    m_highlight = key.toLower();
    update();
}

void SectionSketch::follow(QWidget* box, const QString& key)
{
    // The destroyed connection removes the entry, so the hash never keeps a deleted box.
    m_followed.insert(box, key);
    box->installEventFilter(this);
    connect(box, &QObject::destroyed, this, [this, box] { m_followed.remove(box); });
}

bool SectionSketch::eventFilter(QObject* watched, QEvent* event)
{
    // Focus entering a watched box lights its key, and focus leaving clears the highlight. The
    // event is always passed on to the base class, so the box still gets it.
    if (event->type() == QEvent::FocusIn && m_followed.contains(watched))
        setHighlight(m_followed.value(watched));
    else if (event->type() == QEvent::FocusOut && m_followed.contains(watched))
        setHighlight(QString());
    return QWidget::eventFilter(watched, event);
}

QStringList SectionSketch::keys() const
{
    // The drawing is rebuilt just to read it. The order is linear dimensions, then thicknesses:
    // for HotRolledH that gives h, b, tw, t.
    const Drawing d = drawingFor(m_kind);
    QStringList k;
    for (const Linear& l : d.linear)
        k.append(l.key);
    for (const Thickness& t : d.thick)
        k.append(t.key);
    return k;
}

QSize SectionSketch::sizeHint() const
{
    // The tapered kind is taller because it shows the elevation and the section one above the
    // other.
    return m_kind == Kind::Tapered ? QSize(180, 220) : QSize(150, 160);
}

QSize SectionSketch::minimumSizeHint() const
{
    return m_kind == Kind::Tapered ? QSize(150, 180) : QSize(110, 120);
}

void SectionSketch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1 px frame on pixel centres, so antialiasing does not blur it.
    const QRectF paper = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(kFrame);
    p.setBrush(kPaper);
    p.drawRoundedRect(paper, 3, 3);

    const Drawing d = drawingFor(m_kind);
    const QRectF model = modelBounds(d);
    const QRectF area = paper.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    // An empty drawing or an area under 20 px on either side is left as blank paper.
    if (model.isEmpty() || area.width() < 20 || area.height() < 20)
        return;
    Renderer r(m_kind, font(), m_highlight);
    // Letters and arrows keep their pixel size whatever the scale, so measure how far they
    // reach beyond the section at a trial scale, then fit section and letters together.
    auto mapFor = [&](qreal scale, QPointF offset) {
        return QTransform::fromTranslate(offset.x(), offset.y()).scale(scale, scale).translate(-model.left(), -model.top());
    };
    // The trial scale is 60 % of the bare fit, leaving room for the letters measured next.
    qreal scale = std::min(area.width() / model.width(), area.height() / model.height()) * 0.6;
    QRectF cover;
    for (int pass = 0; pass < 2; ++pass) {
        cover = r.run(nullptr, d, mapFor(scale, {0, 0}));
        const qreal extraW = cover.width() - model.width() * scale;
        const qreal extraH = cover.height() - model.height() * scale;
        // The extras are the pixels that arrows and letters add beyond the scaled section. The
        // section then gets whatever the area leaves after them, with 0.1 as the lowest scale. Say
        // the area is 141 × 151 px, the model 100 × 100, and the extras 30 × 40 px: the new scale
        // is min(1.11, 1.11) = 1.11. The second pass repeats this at that scale.
        scale = std::max(0.1, std::min((area.width() - extraW) / model.width(), (area.height() - extraH) / model.height()));
    }
    cover = r.run(nullptr, d, mapFor(scale, {0, 0}));
    // Centring uses the measured cover, not the model box, so the letters are centred together
    // with the section.
    const QPointF offset = area.center() - cover.center();
    r.run(&p, d, mapFor(scale, offset));
}
