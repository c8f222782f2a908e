// varnek-cli export and import: what the window's Excel commands do, without the window.

#include "cli/CliCommands.h"

#include "platform/FileFormat.h"
#include "platform/ProgramFolder.h"
#include "sheet/SheetFiles.h"
#include "sheet/SheetLayout.h"
#include "sheet/TSheetCalc.h"
#include "shell/ExcelImport.h"
#include "shell/PrintCopy.h"

#include <algorithm>

namespace cli {

namespace {

// Moves i past the value only when a value exists; on false, i is unchanged and the caller reports
// the missing value.
bool takeValue(const QStringList& args, qsizetype& i, QString& value)
{
    if (i + 1 >= args.size())
        return false;
    value = args[++i];
    return true;
}

// On failure toInt leaves 0 in `out`, so callers check the result before trusting the number.
bool parseInt(const QString& text, int& out)
{
    bool ok = false;
    out = text.toInt(&ok);
    return ok;
}

// One workbook column letter, A to Z in either case. The dialog's list and keys give only
// these; a digit or a second letter would silently name another column or none.
bool parseColumnLetter(const QString& text, QString& letter)
{
    // Example: " b " becomes "B"; "AA", "1" and an empty text are refused.
    const QString t = text.trimmed().toUpper();
    if (t.size() != 1 || t[0] < u'A' || t[0] > u'Z')
        return false;
    letter = t;
    return true;
}

// Gives the columns that --map accepts, joined with "、", for the error message about an unknown
// column.
QString importColumnList()
{
    QStringList cols;
    for (int c : kExcelImportColumns)
        cols << QString::number(c);
    return cols.join(u'、');
}

} // namespace

int runExport(const QStringList& args)
{
    if (wantsHelp(args))
        return printUsage();
    QString in, out;
    if (!parseInOut(args, in, out))
        return kExitUsage;
    // Export accepts only the exchange formats, not every writable sheet format.
    const QStringList exts = sheetWriteExtensions(true);
    if (in.isEmpty() || out.isEmpty())
        return fail(QStringLiteral("export 需要输入文件和 -o 输出文件（%1）").arg(dottedExtensions(exts)));
    if (!hasExtension(out, exts))
        return fail(unsupportedOutputMessage(out, exts));
    PrintSource src;
    const int loaded = loadPrintSource(in, src);
    if (loaded == kExitUsage)
        return loaded;
    QString error;
    if (!ExportSheet(src.sheet, src.options, in, src.reportIni, out, error))
        return fail(error);
    // Returns the load result, so a damaged input that still exports ends with kExitDamaged.
    return loaded;
}

int runImport(const QStringList& args)
{
    if (wantsHelp(args))
        return printUsage();
    QString in, into, out;
    // Defaults: at 0, the first worksheet, and workbook rows 1 to 30000 unless --rows narrows
    // them.
    int at = 0;
    int sheetNo = 1;
    int first = 1;
    int last = 30000;
    TExcelMapping mapping;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        QString v;
        if (a == QLatin1String("-o")) {
            if (!takeValue(args, i, out))
                return fail(QStringLiteral("-o 后面缺少文件名"));
        } else if (a == QLatin1String("--into")) {
            if (!takeValue(args, i, into))
                return fail(QStringLiteral("--into 后面缺少文档"));
        } else if (a == QLatin1String("--at")) {
            if (!takeValue(args, i, v) || !parseInt(v, at) || at < 0)
                return fail(QStringLiteral("--at 后面应为行号（0 或更大）"));
        } else if (a == QLatin1String("--sheet")) {
            if (!takeValue(args, i, v) || !parseInt(v, sheetNo) || sheetNo < 1)
                return fail(QStringLiteral("--sheet 后面应为工作表序号（从 1 数起）"));
        } else if (a == QLatin1String("--rows")) {
            // The first dash splits the range: "3-10" gives dash 1, first 3 and last 10, while
            // "-3-10" gives dash 0 and is refused. The order of the two numbers is not checked
            // here.
            const qsizetype dash = i + 1 < args.size() ? args[i + 1].indexOf(u'-') : -1;
            if (!takeValue(args, i, v) || dash <= 0 || !parseInt(v.left(dash), first) || !parseInt(v.mid(dash + 1), last))
                return fail(QStringLiteral("--rows 后面应为 起-止（工作簿的行，从 1 数起）"));
        } else if (a == QLatin1String("--map")) {
            // Example: "2=B" gives eq 1 and column 2, which must be in kExcelImportColumns; a
            // later --map for the same column replaces the earlier letter.
            const qsizetype eq = i + 1 < args.size() ? args[i + 1].indexOf(u'=') : -1;
            int col = -1;
            if (!takeValue(args, i, v) || eq <= 0 || !parseInt(v.left(eq), col))
                return fail(QStringLiteral("--map 后面应为 列=字母"));
            const auto it = std::find(kExcelImportColumns.begin(), kExcelImportColumns.end(), col);
            if (it == kExcelImportColumns.end())
                return fail(QStringLiteral("--map 的列 %1 不能导入，可用的列是 %2").arg(col).arg(importColumnList()));
            QString letter;
            if (!parseColumnLetter(v.mid(eq + 1), letter))
                return fail(QStringLiteral("--map“%1”：“%2”不是工作簿的列字母（A-Z）").arg(v, v.mid(eq + 1)));
            // The mapping is indexed by the column's position in kExcelImportColumns, not by the
            // column number itself.
            mapping[size_t(it - kExcelImportColumns.begin())] = letter;
        } else if (a.startsWith(u'-') && a.size() > 1) {
            return fail(QStringLiteral("未知选项“%1”").arg(a));
        } else if (in.isEmpty()) {
            in = a;
        } else {
            return fail(QStringLiteral("只能给出一个工作簿（多出“%1”）").arg(a));
        }
    }
    if (in.isEmpty() || out.isEmpty())
        return fail(QStringLiteral("import 需要工作簿和 -o 输出文件"));
    const QStringList exts = sheetWriteExtensions();
    if (!hasExtension(out, exts))
        return fail(unsupportedOutputMessage(out, exts));

    // The dialog's checks, in its order: the mapping first, then the file.
    QString error;
    // At least one column must have a letter; the check runs before the workbook is opened, so a
    // missing --map is reported even for a file that cannot be read.
    bool any = false;
    for (const QString& m : mapping)
        any = any || !m.isEmpty();
    if (!any)
        return fail(QStringLiteral("没有给出 --map：至少用一个 --map 列=字母 指定工作簿的哪一列导入计算表的哪一列"
                                   "（例如 --map 2=B 把 B 列导入构件名称）"));
    grid::DataGrid excel;
    // --sheet counts from 1; the loader takes an index from 0.
    if (!LoadExcelSheet(in, sheetNo - 1, excel, error))
        return fail(error);

    grid::DataGrid& g = processSheet();
    if (into.isEmpty()) {
        setupNewSheet(g);  // as a new window starts it
    } else {
        // Only a clean load is accepted here: unlike loadInput, a damaged --into document stops
        // the import.
        const sheetfiles::LoadResult loaded = sheetfiles::loadSheet(into, g, error);
        if (loaded != sheetfiles::LoadResult::Ok)
            return fail(error);
    }
    // --at must name an existing row; row 0 is the title row, so with no --into rows are inserted
    // below the title of the new sheet.
    if (at >= g.rowCount())
        return fail(QStringLiteral("--at %1 超出计算表（共 %2 行）").arg(at).arg(g.rowCount()));
    // A negative result means the rows could not be imported, and `error` holds the reason.
    if (ImportExcelRows(excel, g, at, first, last, mapping, error) < 0)
        return fail(error);
    // Recalculated with the user's options (row colours), as the window would.
    TAppOptions options;
    LoadOptions(options, programFile(QStringLiteral("Config.ini")));
    TSheetCalc calc(g, options);
    calc.RefreshAll();
    // The sheet is saved only after RefreshAll, so every imported row has its computed values in
    // the file.
    if (!sheetfiles::saveSheet(out, g, error))
        return fail(error);
    return kExitOk;
}

} // namespace cli
