#pragma once

#include "buylist/BuyList.h"
#include "platform/widgets/GridPainter.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <vector>

class QPainter;

// The cutting plans drawn to scale, for the window and for printed pages alike: a row per
// pattern, each bar a run of coloured pieces (part and length written on them), the kerfs dark,
// the remnant hatched, "× N" for a pattern cut N times. Qt Gui only: varnek-cli draws them into
// PDF files.
namespace planpaint {

struct Segment {
    enum Kind { Piece, Kerf, Remnant, Trim } kind;
    QRectF rect;
    QString label;
    QColor color;
};

// Light colours that tell neighbouring parts apart and keep black text readable.
QColor pieceColor(int tag);
// The longest stock bar of the group's patterns: it fills the width of a row.
cutting::Length longestStock(const buylist::Group& group);
// Where the pieces of `pattern` go in a bar drawn in `bar` (the whole stock length).
std::vector<Segment> layout(const buylist::Group& group, const cutting::Pattern& pattern, const QRectF& bar);

// One row: "12000 × 3" in `label`, the bar in `row` right of it, as long as the stock is
// against `longest` (which fills the row).
void paintPattern(QPainter& painter, const buylist::Group& group, const cutting::Pattern& pattern,
                  cutting::Length longest, const QRectF& label, const QRectF& row, const QColor& text = Qt::black);

// Pages that print the cutting plans of every nested group after the table: a heading per
// group, its patterns below, groups and patterns running on from page to page.
class PlanPages : public gridprint::ReportPages {
public:
    explicit PlanPages(const buylist::BuyList& list);
    int pageCount(const QSizeF& body) const override;
    void paintPage(QPainter& painter, int index, const QRectF& body) const override;

    // Where the rows fall: per page, the lines it draws (a group heading or a pattern).
    struct Line {
        int group = 0;
        int pattern = -1;   // -1: the group's heading
    };
    std::vector<std::vector<Line>> paginate(const QSizeF& body) const;

private:
    std::vector<buylist::Group> m_groups;   // the nested ones
};

} // namespace planpaint
