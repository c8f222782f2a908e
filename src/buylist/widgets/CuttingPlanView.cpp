#include "buylist/widgets/CuttingPlanView.h"

#include <QPainter>

namespace {

constexpr int kRowHeight = 34;
constexpr int kLeft = 110;     // room for "12000 × 3"
constexpr int kRight = 16;
constexpr int kTop = 8;

} // namespace

CuttingPlanView::CuttingPlanView(QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void CuttingPlanView::setGroup(const buylist::Group& group)
{
    m_group = group;
    if (group.kind != buylist::Kind::Nested)
        m_group.plan.patterns.clear();
    m_longest = 0;
    for (const cutting::Pattern& p : m_group.plan.patterns)
        m_longest = std::max(m_longest, p.stock);
    updateGeometry();
    setMinimumHeight(sizeHint().height());
    update();
}

void CuttingPlanView::clear()
{
    setGroup(buylist::Group{});
}

QColor CuttingPlanView::pieceColor(int tag)
{
    // Light colours that tell neighbouring parts apart and keep black text readable.
    static const QRgb colors[] = {0x9ecae1, 0xfdd0a2, 0xa1d99b, 0xdadaeb, 0xfcbba1, 0xc7e9c0, 0xfee391, 0xd4b9da};
    return QColor(colors[size_t(tag < 0 ? 0 : tag) % (sizeof colors / sizeof colors[0])]);
}

QRectF CuttingPlanView::barRect(int index) const
{
    const double width = std::max(50, this->width() - kLeft - kRight);
    const cutting::Pattern& p = m_group.plan.patterns[size_t(index)];
    const double w = m_longest > 0 ? width * double(p.stock) / double(m_longest) : width;
    return QRectF(kLeft, kTop + index * kRowHeight, w, kRowHeight - 12);
}

std::vector<CuttingPlanView::Segment> CuttingPlanView::layout(int index, const QRectF& bar) const
{
    std::vector<Segment> out;
    const cutting::Pattern& p = m_group.plan.patterns[size_t(index)];
    const double scale = p.stock > 0 ? bar.width() / double(p.stock) : 0;
    const cutting::Length trim = m_group.stock.trim;
    const cutting::Length kerf = m_group.stock.kerf;
    double x = bar.left();
    if (trim > 0) {
        out.push_back({Segment::Trim, QRectF(x, bar.top(), trim * scale, bar.height()), QString(), Qt::darkGray});
        x += trim * scale;
    }
    const double end = bar.right();
    for (const cutting::Cut& c : p.cuts) {
        const QString name = c.tag >= 0 && c.tag < m_group.partNames.size() ? m_group.partNames[c.tag] : QString();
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

QSize CuttingPlanView::sizeHint() const
{
    return QSize(600, kTop * 2 + std::max(1, patternCount()) * kRowHeight);
}

void CuttingPlanView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (m_group.plan.patterns.empty()) {
        painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("选中一行套料的材料可看到它的切割方案"));
        return;
    }
    for (int i = 0; i < patternCount(); ++i) {
        const cutting::Pattern& p = m_group.plan.patterns[size_t(i)];
        const QRectF bar = barRect(i);
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(QRectF(4, bar.top(), kLeft - 10, bar.height()), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("%1 × %2").arg(p.stock).arg(p.times));
        for (const Segment& s : layout(i, bar)) {
            if (s.kind == Segment::Remnant) {
                painter.fillRect(s.rect, s.color);
                painter.fillRect(s.rect, QBrush(Qt::gray, Qt::BDiagPattern));
            } else {
                painter.fillRect(s.rect, s.color);
            }
            if (s.kind == Segment::Piece)
                painter.drawRect(s.rect);
            if (!s.label.isEmpty() && s.rect.width() > 24) {
                painter.setPen(Qt::black);
                painter.drawText(s.rect.adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextSingleLine,
                                 painter.fontMetrics().elidedText(s.label, Qt::ElideRight, int(s.rect.width()) - 4));
            }
        }
        painter.setPen(Qt::black);
        painter.drawRect(bar);
    }
}
