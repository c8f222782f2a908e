#pragma once

#include "buylist/BuyList.h"
#include "buylist/paint/CuttingPlanPaint.h"

#include <QColor>
#include <QRectF>
#include <QWidget>

// The cutting plans of one group drawn to scale (planpaint draws them, here and on printed
// pages): a row per pattern, "× N" for a pattern cut N times.
class CuttingPlanView : public QWidget {
    Q_OBJECT
public:
    using Segment = planpaint::Segment;

    explicit CuttingPlanView(QWidget* parent = nullptr);

    // Shows the group's plans (a copy is kept); none for groups that are not nested.
    void setGroup(const buylist::Group& group);
    void clear();
    int patternCount() const { return int(m_group.plan.patterns.size()); }

    // Where pattern `index`'s pieces go in a bar drawn in `bar` (the longest stock fills its width).
    std::vector<Segment> layout(int index, const QRectF& bar) const;
    // The bar of pattern `index` in this widget.
    QRectF barRect(int index) const;
    static QColor pieceColor(int tag) { return planpaint::pieceColor(tag); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    buylist::Group m_group;
    cutting::Length m_longest = 0;
};
