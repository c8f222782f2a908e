/*
 * Loads one worksheet into a preview grid that is shifted by a heading row and column, then copies
 * a range of its rows into a sheet through a letter-to-column mapping. ImportExcelRows reads the
 * grid that LoadExcelSheet filled, so that shift of one lets a mapped column number index the
 * preview directly.
 */
#include "shell/ExcelImport.h"

#include "platform/XlsFile.h"

#include <cmath>

QString excelImportTargetName(int mappingRow)
{
    static const char* const names[] = {"定额编号", "构件名称", "零件编号", "类型", "规格", "牌号",
                                        "计算公式", "个数", "单重", "单重(单位)", "备注"};
    return mappingRow >= 0 && mappingRow < 11 ? QString::fromUtf8(names[mappingRow]) : QString();
}

QString noMappingMessage()
{
    return QStringLiteral("没有对应列的标题字段符号，请重新对应列的关系？");
}

int excelColumnOfLetters(const QString& letters)
{
    const QString t = letters.trimmed();
    if (t.isEmpty())
        return 0;
    // indexOf is case-sensitive, so "C" gives 2 + 1 = 3, while "c" gives -1 + 1 = 0, the same as
    // no mapping.
    return int(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ").indexOf(t)) + 1;
}

bool LoadExcelSheet(const QString& path, int sheetIndex, grid::DataGrid& excelGrid, QString& error)
{
    if (path.isEmpty()) {
        error = QStringLiteral("请先打开 EXCEL 文件");
        return false;
    }
    xls::Worksheet ws;
    if (!xls::readWorksheet(path, sheetIndex, ws, error))
        return false;
    excelGrid.beginUpdate();
    // The read happens before the reset, so a failed read leaves the grid as it was. The extra row
    // and column keep index 0 for headings.
    excelGrid.reset(ws.colCount + 1, ws.rowCount + 1);
    for (const xls::Cell& c : ws.cells)
        excelGrid.setText(c.col + 1, c.row + 1, c.text);
    excelGrid.endUpdate();
    return true;
}

int ImportExcelRows(const grid::DataGrid& excel, grid::DataGrid& sheet, int currentRow, double beginRow,
                    double endRow, const TExcelMapping& mapping, QString& error,
                    const std::function<void(int)>& progress)
{
    bool any = false;
    for (const QString& m : mapping)
        any = any || !m.trimmed().isEmpty();
    if (!any) {
        error = noMappingMessage();
        return -1;
    }
    // The bounds arrive as box values. 2.6 rounds to 3, anything up to 1 starts at row 1, and the
    // end is cut to the loaded rows, so first > last inserts nothing and returns 0.
    const int first = beginRow <= 1 ? 1 : int(std::lround(beginRow));
    const int last = std::min(int(std::lround(endRow)), loadedExcelRows(excel));
    std::array<int, 11> source{};
    for (size_t i = 0; i < mapping.size(); ++i)
        source[i] = excelColumnOfLetters(mapping[i]);
    sheet.beginUpdate();
    int inserted = 0;
    for (int r = first; r <= last; ++r) {
        // Each workbook row goes directly under the previous one. E.g. with currentRow 5 and first
        // 3, row 3 lands at 6 and row 4 at 7.
        const int at = currentRow + 1 + (r - first);
        sheet.insertRows(at, 1);
        for (size_t i = 0; i < kExcelImportColumns.size(); ++i) {
            // Column 0 is the preview's heading column: it holds no text.
            const QString& text = source[i] > 0 ? excel.text(source[i], r) : QString();
            if (!text.isEmpty())
                sheet.setText(kExcelImportColumns[i], at, text);
        }
        ++inserted;
        if (progress)
            progress(r);
    }
    sheet.endUpdate();
    error.clear();
    return inserted;
}
