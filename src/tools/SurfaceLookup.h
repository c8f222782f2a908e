#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The five reference tables of the surface-area lookup (TFrmAreaFind). They are data of
// the program, generated from the section tables by scripts/gen_tooldata.py.
namespace surfacelookup {

struct Table {
    QString caption;          // page caption
    QStringList header0;      // header row 0, from the model column on
    QStringList header1;      // header row 1
    int modelWidth = 0;       // width of the model column in pixels
    std::vector<int> widths;  // widths of the columns after the model column
    std::vector<QStringList> rows; // model first, then the cells in header order
};

inline constexpr int kIndicatorWidth = 40;

// The tables in page order: H型钢, 工字钢, 等边角钢, 不等边角钢, 槽钢.
const std::vector<Table>& tables();

namespace detail {
inline constexpr int kTableCount = 5;
struct RawTable {
    const char16_t* const* cells; // rows * columns texts, row by row
    int rows;
    int columns;
};
extern const RawTable kTables[kTableCount];
} // namespace detail

} // namespace surfacelookup
