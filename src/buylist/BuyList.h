#pragma once

#include "buylist/CuttingStock.h"
#include "buylist/StockSettings.h"
#include "platform/GridPrinter.h"
#include "platform/grid/DataGrid.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

// The buy list of a take-off sheet: per section group the stock bars to order and how to cut
// them. It reads the computed sheet's texts exactly as the steel summary does (part rows with
// type and specification; length = 数量 × 个数值 × 构件数), so its bought length is never less
// than the summary's length of the same group.
namespace buylist {

enum class Kind {
    Nested,         // unit per metre: nested into stock bars
    MadeToLength,   // unit per metre, bought cut to the parts' lengths
    Area,           // unit per square metre: plates, bought by weight with an allowance
    Other,          // any other unit: listed, not nested
};

struct Group {
    QString type, spec, grade, unit;
    Kind kind = Kind::Other;
    QString note;               // why a group is not nested, splices, skipped rows
    int rows = 0;
    QList<int> sheetRows;
    double summaryLength = 0;   // the summary's length (m) or area (m2): sum of 数量 × 个数值 × 构件数
    double netWeight = 0;       // the summary's weight: sum of 总重量 × 构件数
    double unitWeight = 0;      // kg per metre (per m2 for areas)

    // Nested and made to length; lengths in millimetres.
    QStringList partNames;      // a cut's tag indexes this: the part's 零件编号
    std::vector<cutting::Piece> pieces;
    cutting::Stock stock;
    cutting::Plan plan;
    int skippedRows = 0;        // rows with no length or no count: nothing to cut

    double allowancePercent = 0;    // areas: the purchase over the net weight
    double boughtWeight = 0;        // purchase weight (kg)
    std::optional<double> price;    // per tonne
    std::optional<double> cost;

    double boughtLengthM() const { return double(plan.boughtLength) / 1000.0; }
    double utilisation() const;     // net over bought, 0..1
    double gapPercent() const;      // bought over the lower bound
    // The bought length holds the summary's length (nested and made to length).
    bool coversSummary() const;
};

struct BuyList {
    std::vector<Group> groups;
    double boughtWeight = 0;
    double netWeight = 0;
    std::optional<double> cost;
    double utilisation() const { return boughtWeight > 0 ? netWeight / boughtWeight : 0; }
};

struct Overrides {
    std::optional<std::vector<double>> stockM;  // one offer for every section (m)
    std::optional<double> kerfMM, trimMM, remnantM;
    QMap<QString, double> allowances;           // group key (see groupKey) -> percent
};

QString groupKey(const Group& g);

BuyList compute(const grid::DataGrid& sheet, const StockSettings& settings, const Overrides& overrides = {});

// The raw mode: one group without names from pieces and stock lengths in whole units.
Group rawGroup(const std::vector<cutting::Piece>& pieces, const cutting::Stock& stock);

// "12 m × 37，9 m × 2" and the other cell texts of a line.
QString barsText(const cutting::Plan& plan, double unit = 1000, QStringView suffix = u"m");
QString remnantsText(const cutting::Plan& plan, double unit = 1000);
// "A1 5000 + A2 4000，余 2994" for one pattern.
QString patternText(const Group& g, const cutting::Pattern& p);

// Sheet mode lengths in mm and weights in kg; raw mode in the input's units.
QByteArray toJson(const BuyList& list, bool raw = false);

// The table the window shows and prints and the exports write: one line per group, a total
// line, then the cutting plans of every nested group.
enum Col : int {
    bcNo = 0, bcTypeSpec, bcGrade, bcPieces, bcPartLength, bcBars, bcBoughtLength, bcBoughtWeight,
    bcNetWeight, bcUtilisation, bcRemnants, bcLowerBound, bcGap, bcCost, bcNote, kColCount
};
inline constexpr QStringView kTitle = u"材料采购清单";
inline constexpr QStringView kTotalCaption = u"合   计";
// Fills `g`; returns the row of the total line.
int fillTable(const BuyList& list, grid::DataGrid& g);
bool exportTable(const grid::DataGrid& table, const QString& path, QString& error);
QString exportFilter();
// A4 landscape, the title 材料采购清单, the project name left and the page numbers right.
gridprint::PrintSettings printSettings(const grid::DataGrid& table, const QString& projectName);

} // namespace buylist
