/*
 * Builds the five lookup tables of the surface-area pages once and keeps them for later calls.
 * Captions, both header rows and column widths are set here; the cell texts are copied from the
 * UTF-16 arrays in detail::kTables into QStringLists, row by row.
 */
#include "tools/SurfaceLookup.h"

namespace surfacelookup {

const std::vector<Table>& tables()
{
    // A function-local static is initialised on the first call only, so every later call returns
    // the same vector.
    static const std::vector<Table> all = [] {
        const QString model = QStringLiteral("型号");
        const QString surface = QStringLiteral("表面积");
        const QString perTon = QStringLiteral("M2/t");
        const QString perMetre = QStringLiteral("㎡/m");
        std::vector<Table> t(detail::kTableCount);
        t[0] = {QStringLiteral("H型钢"),
                {model, QStringLiteral("腹厚"), QStringLiteral("边厚"), surface, surface},
                {model, QStringLiteral("t1"), QStringLiteral("t2"), QStringLiteral("M2/m"), perTon},
                93, {54, 53, 73, 73}, {}};
        // The four tables after the H table share these three-column header rows, and their two
        // widths cover the two columns after the model column.
        const QStringList h0{model, surface, surface};
        const QStringList h1{model, perTon, perMetre};
        t[1] = {QStringLiteral("工字钢"), h0, h1, 104, {73, 73}, {}};
        t[2] = {QStringLiteral("等边角钢"), h0, h1, 86, {73, 73}, {}};
        t[3] = {QStringLiteral("不等边角钢"), h0, h1, 97, {73, 73}, {}};
        t[4] = {QStringLiteral("槽钢"), h0, h1, 98, {73, 73}, {}};
        for (int i = 0; i < detail::kTableCount; ++i) {
            const detail::RawTable& raw = detail::kTables[i];
            t[i].rows.reserve(size_t(raw.rows));
            for (int r = 0; r < raw.rows; ++r) {
                QStringList row;
                for (int c = 0; c < raw.columns; ++c)
                    row.append(QString::fromUtf16(raw.cells[r * raw.columns + c]));
                t[i].rows.push_back(row);
            }
        }
        return t;
    }();
    return all;
}

} // namespace surfacelookup
