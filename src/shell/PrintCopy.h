#pragma once

#include "platform/grid/DataGrid.h"
#include "platform/AppOptions.h"

#include <QString>

// The print copy of a sheet: what the printer, the preview and the Excel export get. The
// sheet itself is never touched; it is copied through the document stream and the copy is
// transformed.

// Report.ini as read for one printout. The page part is kept for the grid printer; the
// fonts and row heights change the print copy itself.
struct TReportSettings {
    // [PageInfo], millimetres
    int Up = 10;
    int Down = 6;
    int Left = 13;
    int Right = 13;
    int Header = 13;
    int Footer = 6;
    bool CenterHorzAlign = false;
    bool CenterVertAlign = false;
    bool Portrait = false;          // Orientation 1
    bool BordersLine = true;        // heavy outer border and grid lines; off: no grid lines
    bool ExtendPrint = true;
    int LineTwips = 4;              // 0 or less: leave the printer's width
    // [ReportFormat]
    QString CaptionFont = QStringLiteral("黑体");
    int CaptionSize = 14;
    QString HeadFont = QStringLiteral("宋体");
    int HeadSize = 10;
    QString ContentFont = QStringLiteral("宋体");
    int ContentSize = 10;
    int HeadRowHeight = 21;
    int ContentHeight = 20;
};

// What the printer needs besides the grid: the title and the page-header items.
struct TPrintJob {
    QString title = QStringLiteral("钢结构工程量计算表");
    QString documentName;           // the caption's file name without its last four characters
    QString headerLeft;             // "工程名称：" + documentName
    QString headerRight = QStringLiteral("第&[Page]页 共&[Pages]页");
    TReportSettings report;
};

// Reads the file afresh; integer keys that are not integers (10.5) and a missing file give
// the defaults.
TReportSettings LoadReportSettings(const QString& iniPath);
// The grid part of the settings: the body font, heading-row font and the default row heights.
void ApplyReportSettings(grid::DataGrid& printGrid, const TReportSettings& settings);

// Every `ch` not inside square brackets becomes `replacement`; the scan runs from the end
// with a depth that "]" raises and "[" lowers.
QString ReplaceOutsideBrackets(const QString& text, QChar ch, const QString& replacement);

QString nothingToPrintMessage();

// Copies `sheet` into `printGrid` and applies the print options and Report.ini.
// `caption` is the sheet window's caption (the document path). False with
// nothingToPrintMessage() in `error` when nothing is left below the heading row;
// false with the reader's message when the copy fails.
bool BuildPrintGrid(const grid::DataGrid& sheet, grid::DataGrid& printGrid, const TAppOptions& options,
                    const QString& caption, const QString& reportIniPath, TPrintJob& job, QString& error);

// The background a cell prints with: white everywhere when PrintColor is off, and always in
// the total-weight column.
grid::Color GridPrintCellGetColor(const grid::DataGrid& printGrid, int col, int row, const TAppOptions& options);

// Export: the print copy of `sheet` written as worksheet "工程量明细表" in the format the
// extension of `path` names (.xls, .xlsx, .csv).
bool ExportSheet(const grid::DataGrid& sheet, const TAppOptions& options, const QString& caption,
                 const QString& reportIniPath, const QString& path, QString& error);
