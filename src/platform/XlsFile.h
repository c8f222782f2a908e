#pragma once

#include "platform/grid/DataGrid.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// Excel workbooks: the 97-2003 binary format (.xls, BIFF8 records in a compound file) both
// ways, and .xlsx for writing. The readers also take .xlsx and .ods (platform/WorkbookZip.h),
// told apart by their first bytes. The reader gives cell texts as Excel displays them; a file it
// cannot take is refused with a Chinese message and nothing read.
namespace xls {

struct Cell {
    int row = 0;
    int col = 0;
    QString text;
};

struct Worksheet {
    QString name;
    int rowCount = 0;   // last row holding a value + 1
    int colCount = 0;
    std::vector<Cell> cells;
};

// Reads the worksheet numbered `index` (from 0, worksheets only, in workbook order).
// `path` names the file in messages.
bool readWorksheet(const QByteArray& file, int index, Worksheet& out, QString& error, const QString& path);
bool readWorksheet(const QString& path, int index, Worksheet& out, QString& error);
// The names of the workbook's worksheets; false with a message as above.
bool worksheetNames(const QByteArray& file, QStringList& names, QString& error, const QString& path);

// How the texts of a column below row 0 are written. Auto: a text that is exactly how a
// number is written (plainNumber) becomes that number, others stay texts. Text: every text
// stays a text ("-10" is a plate, not minus ten). Number: a decimal becomes a number cell
// whose number format shows the same digits ("78.500": 78.5 shown with 0.000); other texts
// ("公式错误") stay texts. Columns past the list are Auto.
enum class ColumnKind : quint8 { Auto, Text, Number };
using ColumnKinds = std::vector<ColumnKind>;

// Cells from row 0 and column 0 to the last row and column that hold anything (the grid's
// used extent, not its declared size) as one worksheet: texts and numbers by `kinds`, column
// widths (hidden columns hidden), fonts, row 0 bold, background colours and merged ranges.
// The format holds 65536 rows and 256 columns a worksheet: further rows go on in worksheets
// "name(2)", "name(3)"... each headed by row 0 again; columns past 256 are not written (a
// sheet has 21).
QByteArray gridToXls(const grid::DataGrid& g, const QString& sheetName, const ColumnKinds& kinds = {});
// Atomic; false with a Chinese reason.
bool writeXls(const grid::DataGrid& g, const QString& sheetName, const QString& path, QString& error,
              const ColumnKinds& kinds = {});
bool writeXlsx(const grid::DataGrid& g, const QString& sheetName, const QString& path, QString& error,
               const ColumnKinds& kinds = {});

// The number a cell text stands for when the text is exactly how that number is written
// (no sign "+", no leading zeros, no exponent, no trailing zeros after the point).
bool plainNumber(const QString& text, double& value);
// A number shown with an Excel number format ("General", "0.00", "#,##0", "0%", dates...).
QString formatNumber(double value, const QString& format, bool date1904 = false);
// The format text of a built-in number format index (the same in .xls and .xlsx).
QString builtinNumberFormat(int index);

} // namespace xls
