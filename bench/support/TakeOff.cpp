/*
 * Fills a grid with a synthetic take-off sheet: after setupNewSheet, rows are written in blocks of
 * one member row followed by up to 19 part rows, with an optional summary row after every 20th
 * block. The TakeOffOptions flags add a length note, colours on the total weight and total area
 * cells, member counts and summary rows. Every text is fixed or derived from the block, part and
 * row numbers, so the same arguments give the same sheet.
 */
#include "TakeOff.h"

#include "sheet/SheetLayout.h"

namespace bench {

void buildTakeOff(grid::DataGrid& g, int rows, const TakeOffOptions& options)
{
    const QString lengthFormula = options.lengthNote ? QStringLiteral("(12.5+0.%1)*0.25[含搭接长度]")
                                                     : QStringLiteral("(12.5+0.%1)*0.25");
    g.beginUpdate();
    setupNewSheet(g);
    // Data rows run from 1 to rows, so one extra row is needed to leave row 0 for the header.
    g.setRowCount(rows + 1);
    int r = 1, block = 0;
    while (r <= rows) {
        ++block;
        g.setText(scMemberName, r, QStringLiteral("GJ-%1 刚架梁").arg(block));
        g.setText(scPartNo, r, QStringLiteral("*"));
        g.setText(scType, r, QStringLiteral("【构件】"));
        g.setText(scCountFormula, r, QStringLiteral("4"));
        if (options.memberCounts)
            g.setText(scUnitWeight, r, QStringLiteral("1234.5"));
        g.setText(scVariable, r, QStringLiteral("GJ%1").arg(block));
        ++r;
        // The loop stops at rows even mid-block, so the last block can be short: with rows = 25
        // there are a member row at 1, parts at 2–20, a member row at 21 and parts at 22–25.
        for (int p = 1; p <= 19 && r <= rows; ++p, ++r) {
            g.setText(scMemberName, r, QStringLiteral("翼缘板"));
            g.setText(scPartNo, r, QString::number(p));
            g.setText(scType, r, QStringLiteral("钢板"));
            // Precedence gives 8 + (p % 6) * 2, so p = 1 gives "-10" and p = 6 gives "-8".
            g.setText(scSpec, r, QStringLiteral("-%1").arg(8 + p % 6 * 2));
            g.setText(scGrade, r, QStringLiteral("Q345B"));
            g.setText(scLengthFormula, r, lengthFormula.arg(p));
            g.setText(scQuantity, r, QStringLiteral("3.%1").arg(p));
            g.setText(scCountFormula, r, QStringLiteral("2*%1").arg(p % 4 + 1));
            g.setText(scCountValue, r, QString::number(2 * (p % 4 + 1)));
            g.setText(scUnitWeight, r, QStringLiteral("94.2"));
            g.setText(scWeightUnit, r, QStringLiteral("Kg/m2"));
            g.setText(scTotalWeight, r, QStringLiteral("%1.%2").arg(r % 977).arg(p));
            if (options.computedColours)
                g.setCellColor(scTotalWeight, r, 0x0000FFFF);
            g.setText(scSurfaceArea, r, QStringLiteral("2"));
            g.setText(scTotalArea, r, QStringLiteral("%1.5").arg(r % 313));
            if (options.computedColours)
                g.setCellColor(scTotalArea, r, 0x0000FFFF);
            if (options.memberCounts)
                g.setText(scMemberCount, r, QStringLiteral("4"));
        }
        // After block 20 the range is GJ1:GJ20. The summary row takes its own row, so later blocks
        // start one row further down.
        if (options.summaryRows && block % 20 == 0 && r <= rows) {
            g.setText(scPartNo, r, QStringLiteral("**"));
            g.setText(scType, r, QStringLiteral("【汇总】"));
            g.setText(scLengthFormula, r, QStringLiteral("SUM(GJ%1:GJ%2)").arg(block - 19).arg(block));
            g.setText(scTotalWeight, r, QStringLiteral("99999.9"));
            ++r;
        }
    }
    g.endUpdate();
}

} // namespace bench
