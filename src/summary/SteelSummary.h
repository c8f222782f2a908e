#pragma once

#include "platform/GridPrinter.h"
#include "platform/grid/DataGrid.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

class IRefreshReporter;

// The steel summary of a take-off sheet: per type, specification and grade the total length
// (or area), weight and paint area. It reads the sheet's cell texts only and fills a grid
// shaped as the summary window's SumGrid, which the window, the printer, the Excel writer and
// varnek-cli all take as it is.
namespace steelsummary {

// Columns of SumGrid.
enum SumCol : int {
    smNo = 0,       // row number
    smTypeSpec,     // trimmed type + trimmed specification
    smGrade,        // trimmed grade
    smLength,       // total length (m) or area (m2)
    smWeight,       // total weight (Kg)
    smArea,         // total surface area (m2)
    smType,         // hidden: the type of one of the group's rows, as the sheet has it
    smSpec,         // hidden: its specification
};
inline constexpr int kSumColCount = 8;
inline constexpr int kDetailColCount = 21;

inline constexpr QStringView kTotalCaption = u"合   计";
inline constexpr QStringView kWindowCaption = u"钢材汇总表";
inline constexpr QStringView kPrintTitle = u"钢结构工程量汇总表";

// Columns, titles, widths, alignments, hidden columns and row heights. The cells are kept.
void setupSumGrid(grid::DataGrid& sum);
void setupReGrid(grid::DataGrid& detail);

// Rebuilds `sum` from `sheet`: the layout, one row per group in text order, the total row.
// A row forms part of a group when it is neither a member nor a summary row and its type and
// specification are not empty; its trimmed type, specification and grade are the group.
// Numbers that are not numbers count 0, a member count that is not one counts 1. Groups are
// ordered by the GBK bytes of type + specification, then of the grade, an empty grade last.
// The total adds the group values as shown. Progress goes to `reporter` when given.
// Returns the number of groups.
int aggregate(const grid::DataGrid& sheet, grid::DataGrid& sum, IRefreshReporter* reporter = nullptr);

// True for the last row of a computed summary, the total.
bool isTotalRow(const grid::DataGrid& sum, int row);

// The sheet rows behind summary row `sumRow`, into `detail` (column 0 the sheet row number,
// columns 1 to 20 the sheet's texts). The total row, a row outside the summary and a group
// the sheet no longer has give an empty detail. Returns the number of detail rows.
int fillDetail(const grid::DataGrid& sheet, const grid::DataGrid& sum, int sumRow, grid::DataGrid& detail);

// The sheet row that detail row `detailRow` stands for, or -1 when it names none of
// `sheet`'s data rows (the sheet changed since).
int detailSheetRow(const grid::DataGrid& detail, int detailRow, const grid::DataGrid& sheet);

// Export of a summary: .xls or .xlsx (the hidden columns hidden) or .csv (the visible
// columns), by the extension of `path` in any letter case. Atomic; false with a Chinese reason.
bool exportSummary(const grid::DataGrid& sum, const QString& path, QString& error);
QByteArray summaryCsv(const grid::DataGrid& sum);
// The worksheet name of exported summaries.
inline constexpr QStringView kSheetName = u"钢材汇总表";
// What a save dialog offers and an unsupported name is told.
QString exportFilter();
QString unsupportedExportMessage(const QString& path);

// The project name a printout of the document `caption` (a path) carries: its file name
// without the extension.
QString projectName(const QString& caption);

// The summary's own print settings: A4 portrait, its margins, the report title, the heading
// row and number column repeated, grid borders, monochrome, fitted to the page width and
// extended to its height. The page header is empty unless `projectName` is given (a preview
// sets it): then the project name left and the page numbers right.
gridprint::PrintSettings printSettings(const grid::DataGrid& sum, const QString& projectName = {}, bool withHeader = false);
// The colour hook of the summary's report: monochrome, every cell on white.
grid::Color printColor(int col, int row);

} // namespace steelsummary
