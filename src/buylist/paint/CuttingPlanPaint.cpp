/*
 * Draws the cutting plans of the nested buy-list groups on printed pages. PlanPages keeps a copy
 * of each nested group with at least one pattern; paginate splits their headings and pattern rows
 * into pages of fixed-height lines, and paintPage redoes that split for the body size and paints
 * one page. Each pattern row is a bar drawn to the group's scale, split by layout into trim,
 * piece, kerf and remnant segments.
 */
#include "buylist/paint/CuttingPlanPaint.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace planpaint {

namespace {

// Printed rows, content units (grid pixels).
constexpr double kHeadingHeight = 26;
constexpr double kRowHeight = 28;
constexpr double kBarHeight = 19;
// Width of the "stock × times" label column to the left of each bar.
constexpr double kLabelWidth = 100;
constexpr double kGap = 8;

QFont printFont(bool bold = false)
{
    QFont f(QStringLiteral("宋体"));
    // Headings are bold at 13 pixels, pattern rows plain at 11.
    f.setPixelSize(bold ? 13 : 11);
    f.setBold(bold);
    // The same advances at every scale, as the table's cells.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

} // namespace

QColor pieceColor(int tag)
{
    static const QRgb colors[] = {0x9ecae1, 0xfdd0a2, 0xa1d99b, 0xdadaeb, 0xfcbba1, 0xc7e9c0, 0xfee391, 0xd4b9da};
    // Tags wrap around the palette, so tag 9 shares a colour with tag 1; negative tags take the
    // first colour.
    return QColor(colors[size_t(tag < 0 ? 0 : tag) % (sizeof colors / sizeof colors[0])]);
}

// The longest bar among the group's patterns, 0 when none; every bar of the group is drawn to this
// scale.
cutting::Length longestStock(const buylist::Group& group)
{
    cutting::Length longest = 0;
    for (const cutting::Pattern& p : group.plan.patterns)
        longest = std::max(longest, p.stock);
    return longest;
}

std::vector<Segment> layout(const buylist::Group& group, const cutting::Pattern& p, const QRectF& bar)
{
    std::vector<Segment> out;
    // Pixels per length unit; a 6000 bar drawn 300 wide gives 0.05.
    const double scale = p.stock > 0 ? bar.width() / double(p.stock) : 0;
    const cutting::Length trim = group.stock.trim;
    const cutting::Length kerf = group.stock.kerf;
    double x = bar.left();
    if (trim > 0) {
        out.push_back({Segment::Trim, QRectF(x, bar.top(), trim * scale, bar.height()), QString(), Qt::darkGray});
        x += trim * scale;
    }
    const double end = bar.right();
    for (const cutting::Cut& c : p.cuts) {
        // A tag outside partNames, or an empty name, leaves only the length as the label.
        const QString name = c.tag >= 0 && c.tag < group.partNames.size() ? group.partNames[c.tag] : QString();
        out.push_back({Segment::Piece, QRectF(x, bar.top(), c.length * scale, bar.height()),
                       name.isEmpty() ? QString::number(c.length) : name + u' ' + QString::number(c.length), pieceColor(c.tag)});
        x += c.length * scale;
        // The cut after the piece; none when the piece ends at the bar's end.
        const double k = std::min(kerf * scale, std::max(0.0, end - x));
        if (kerf > 0 && k > 0) {
            out.push_back({Segment::Kerf, QRectF(x, bar.top(), k, bar.height()), QString(), Qt::black});
            x += k;
        }
    }
    if (p.remnant > 0)
        out.push_back({Segment::Remnant, QRectF(x, bar.top(), std::max(0.0, end - x), bar.height()),
                       QStringLiteral("余 %1").arg(p.remnant), QColor(0xe0e0e0)});
    return out;
}

void paintPattern(QPainter& painter, const buylist::Group& group, const cutting::Pattern& p, cutting::Length longest,
                  const QRectF& label, const QRectF& row, const QColor& text)
{
    const QFontMetricsF fm(painter.font());
    // Bar width follows stock over longest: a 9000 bar in a group whose longest is 12000 takes
    // three quarters of the row.
    const QRectF bar(row.left(), row.top(), longest > 0 ? row.width() * double(p.stock) / double(longest) : row.width(),
                     row.height());
    painter.save();
    painter.setPen(text);
    painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1 × %2").arg(p.stock).arg(p.times));
    for (const Segment& s : layout(group, p, bar)) {
        painter.fillRect(s.rect, s.color);
        if (s.kind == Segment::Remnant)
            painter.fillRect(s.rect, QBrush(Qt::gray, Qt::BDiagPattern));
        painter.setPen(Qt::black);
        if (s.kind == Segment::Piece)
            painter.drawRect(s.rect);
        // Labels go only on segments wider than 24 pixels, shortened with an ellipsis to fit
        // inside 2-pixel margins.
        if (!s.label.isEmpty() && s.rect.width() > 24)
            painter.drawText(s.rect.adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextSingleLine,
                             fm.elidedText(s.label, Qt::ElideRight, s.rect.width() - 4));
    }
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bar);
    painter.restore();
}

PlanPages::PlanPages(const buylist::BuyList& list)
{
    for (const buylist::Group& g : list.groups)
        if (g.kind == buylist::Kind::Nested && !g.plan.patterns.empty())
            m_groups.push_back(g);
}

// Each line is a group index with a pattern index, -1 for a heading or -2 for a heading repeated
// on a new page.
std::vector<std::vector<PlanPages::Line>> PlanPages::paginate(const QSizeF& body) const
{
    std::vector<std::vector<Line>> pages;
    if (m_groups.empty())
        return pages;
    // At least a heading and one row on every page, however small the paper.
    const double height = std::max(body.height(), kHeadingHeight + kRowHeight);
    pages.emplace_back();
    double y = 0;
    for (int g = 0; g < int(m_groups.size()); ++g) {
        // A heading is not left alone at the foot of a page.
        if (y > 0 && y + kGap + kHeadingHeight + kRowHeight > height) {
            pages.emplace_back();
            y = 0;
        }
        y += y > 0 ? kGap : 0;
        pages.back().push_back({g, -1});
        y += kHeadingHeight;
        const int n = int(m_groups[size_t(g)].plan.patterns.size());
        for (int i = 0; i < n; ++i) {
            // With a body 100 high, a heading (26) and two rows reach 82; a third would end at
            // 110, so it opens a new page under a continued heading.
            if (y + kRowHeight > height) {
                pages.emplace_back();
                pages.back().push_back({g, -2});   // the heading again, marked continued
                y = kHeadingHeight;
            }
            pages.back().push_back({g, i});
            y += kRowHeight;
        }
    }
    return pages;
}

int PlanPages::pageCount(const QSizeF& body) const
{
    // Pagination is recomputed on every call, so pageCount and paintPage agree for the same body
    // size.
    return int(paginate(body).size());
}

void PlanPages::paintPage(QPainter& painter, int index, const QRectF& body) const
{
    const std::vector<std::vector<Line>> pages = paginate(body.size());
    // An index outside the pages paints nothing.
    if (index < 0 || index >= int(pages.size()))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    double y = body.top();
    bool first = true;
    for (const Line& line : pages[size_t(index)]) {
        const buylist::Group& g = m_groups[size_t(line.group)];
        if (line.pattern < 0) {
            // No gap above a page's first heading, as paginate adds one only when y > 0.
            y += first ? 0 : kGap;
            QString heading = QStringLiteral("切割方案：") + g.type + g.spec + u' ' + g.grade + QStringLiteral("　　")
                              + buylist::barsText(g.plan);
            if (line.pattern == -2)
                heading += QStringLiteral("（续）");
            painter.setFont(printFont(true));
            painter.setPen(Qt::black);
            painter.drawText(QRectF(body.left(), y, body.width(), kHeadingHeight), Qt::AlignLeft | Qt::AlignVCenter,
                             heading);
            y += kHeadingHeight;
        } else {
            painter.setFont(printFont());
            // Centres the bar vertically in its row.
            const double top = y + (kRowHeight - kBarHeight) / 2;
            paintPattern(painter, g, g.plan.patterns[size_t(line.pattern)], longestStock(g),
                         QRectF(body.left(), top, kLabelWidth - 8, kBarHeight),
                         QRectF(body.left() + kLabelWidth, top, std::max(50.0, body.width() - kLabelWidth - 2), kBarHeight));
            y += kRowHeight;
        }
        first = false;
    }
    painter.restore();
}

} // namespace planpaint
