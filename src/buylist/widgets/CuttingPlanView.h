#pragma once

#include "buylist/BuyList.h"

#include <QColor>
#include <QRectF>
#include <QWidget>

// The cutting plans of one group drawn to scale: a row per pattern, each bar a run of coloured
// pieces (part and length written on them), the kerfs dark, the remnant hatched, "× N" for a
// pattern cut N times. This is what goes to the cutting shop.
class CuttingPlanView : public QWidget {
    Q_OBJECT
public:
    struct Segment {
        enum Kind { Piece, Kerf, Remnant, Trim } kind;
        QRectF rect;
        QString label;
        QColor color;
    };

    explicit CuttingPlanView(QWidget* parent = nullptr);

    // Shows the group's plans (a copy is kept); none for groups that are not nested.
    void setGroup(const buylist::Group& group);
    void clear();
    int patternCount() const { return int(m_group.plan.patterns.size()); }

    // Where pattern `index`'s pieces go in a bar drawn in `bar` (the longest stock fills its width).
    std::vector<Segment> layout(int index, const QRectF& bar) const;
    // The bar of pattern `index` in this widget.
    QRectF barRect(int index) const;
    static QColor pieceColor(int tag);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    buylist::Group m_group;
    cutting::Length m_longest = 0;
};
