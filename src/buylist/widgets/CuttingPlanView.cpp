/*
 * Shows one group's cutting patterns as a row per pattern, each bar as long as its stock against
 * the group's longest stock. setGroup copies the group, empties the patterns of groups that are
 * not nested, caches the longest stock and fixes the minimum height, so a resizable scroll area
 * around the view scrolls through every row. paintEvent places each row with barRect and leaves
 * the scaling and drawing to planpaint::paintPattern.
 */
#include "buylist/widgets/CuttingPlanView.h"

#include <QPainter>

namespace {

// Each row is 34 px tall, and the bar takes 22 px of it (kRowHeight - 12), which leaves a gap
// between bars.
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
    // Clearing the patterns makes patternCount 0 and makes paintEvent show the hint text instead
    // of bars.
    if (group.kind != buylist::Kind::Nested)
        m_group.plan.patterns.clear();
    m_longest = planpaint::longestStock(m_group);
    updateGeometry();
    // The minimum height follows the row count, so the scroll area scrolls rather than squeezing
    // rows. For example, 5 patterns give 16 + 5 × 34 = 186 px.
    setMinimumHeight(sizeHint().height());
    update();
}

void CuttingPlanView::clear()
{
    setGroup(buylist::Group{});
}

QRectF CuttingPlanView::barRect(int index) const
{
    const double width = std::max(50, this->width() - kLeft - kRight);
    const cutting::Pattern& p = m_group.plan.patterns[size_t(index)];
    // Example: a drawing width of 500 px, a stock of 9000 and a longest stock of 12000 give a bar
    // 375 px wide. A zero longest stock falls back to the full width, which avoids dividing by
    // zero.
    const double w = m_longest > 0 ? width * double(p.stock) / double(m_longest) : width;
    return QRectF(kLeft, kTop + index * kRowHeight, w, kRowHeight - 12);
}

std::vector<CuttingPlanView::Segment> CuttingPlanView::layout(int index, const QRectF& bar) const
{
    return planpaint::layout(m_group, m_group.plan.patterns[size_t(index)], bar);
}

QSize CuttingPlanView::sizeHint() const
{
    // An empty group still reserves one row, which leaves room for the hint text.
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
    // paintPattern gets the full row width and m_longest and scales the bar itself, so only the
    // top and height of barRect are used here.
    const double width = std::max(50, this->width() - kLeft - kRight);
    for (int i = 0; i < patternCount(); ++i) {
        const QRectF bar = barRect(i);
        planpaint::paintPattern(painter, m_group, m_group.plan.patterns[size_t(i)], m_longest,
                                QRectF(4, bar.top(), kLeft - 10, bar.height()), QRectF(kLeft, bar.top(), width, bar.height()),
                                palette().color(QPalette::Text));
    }
}
