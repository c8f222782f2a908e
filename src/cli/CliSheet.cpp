// varnek-cli sheet and new: a sheet read, edited as in its window and written out.

#include "cli/CliCommands.h"
#include "cli/CliLibrary.h"

#include "platform/AtomicFile.h"
#include "platform/FileFormat.h"
#include "sheet/SheetFiles.h"
#include "sheet/SheetLayout.h"
#include "sheet/TSheetCalc.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <set>
#include <vector>

namespace cli {

namespace {

// The command line has no Config.ini of its own: it colours and computes with the defaults.
const TAppOptions kDefaultOptions;

// Only cells with text or a background other than clWindow are emitted, and "bg" appears only for
// the latter, so a missing bg means the window colour. Colours use the default options. colCount
// is always kSheetColCount, not the grid's own column count, and rowCount includes the heading
// row.
QByteArray sheetJson(const grid::DataGrid& g)
{
    QJsonArray cells;
    for (int r = 0; r < g.rowCount(); ++r) {
        for (int c = 0; c < kSheetColCount; ++c) {
            const QString& text = g.text(c, r);
            const grid::Color color = sheetCellColor(g, c, r, kDefaultOptions);
            if (text.isEmpty() && color == grid::clWindow)
                continue;
            QJsonObject o;
            o.insert(QStringLiteral("row"), r);
            o.insert(QStringLiteral("col"), c);
            o.insert(QStringLiteral("text"), text);
            if (color != grid::clWindow)
                o.insert(QStringLiteral("bg"), grid::colorToText(color));
            cells.append(o);
        }
    }
    QJsonObject root;
    root.insert(QStringLiteral("rowCount"), g.rowCount());
    root.insert(QStringLiteral("colCount"), kSheetColCount);
    root.insert(QStringLiteral("cells"), cells);
    return QJsonDocument(root).toJson(QJsonDocument::Compact) + '\n';
}

// One --edit or --pick, kept in command-line order so picks and edits are applied in the sequence
// given. A pick has col -1 and a nonzero pickKind.
struct Edit {
    int row;
    int col;
    QString text;
    int pickKind = 0;  // a --pick of this kind (text is the code), in order with the edits
    QString spec;      // the argument as given, for messages
};

// Splits at the first '=', so the text may contain '=' itself: "3,2=a=b" gives row 3, col 2, text
// "a=b". The fields are filled even on failure, and only the return says whether both numbers
// parsed. Range checks are left to the caller.
bool parseEdit(const QString& spec, Edit& e)
{
    const qsizetype eq = spec.indexOf(u'=');
    if (eq < 0)
        return false;
    const QStringList rc = spec.left(eq).split(u',');
    if (rc.size() != 2)
        return false;
    bool okRow = false;
    bool okCol = false;
    e.row = rc[0].trimmed().toInt(&okRow);
    e.col = rc[1].trimmed().toInt(&okCol);
    e.text = spec.mid(eq + 1);
    e.spec = spec;
    return okRow && okCol;
}

// The window's rule: its view shows row 0 and column 0 as headings (a file may claim fewer
// fixed ones), and what only the recalculation writes cannot be typed into. Empty when the
// cell may be edited.
QString refusedEdit(const grid::DataGrid& g, const Edit& e)
{
    // max(1, …) refuses row 0 even when the file declares no fixed rows. With fixedRows 2, rows 0
    // and 1 are refused.
    if (e.row < std::max(1, g.fixedRows()))
        return QStringLiteral("--edit“%1”：第 %2 行是标题行，不能修改").arg(e.spec).arg(e.row);
    if (e.col < std::max(1, g.fixedCols()) || !sheetCellEditable(e.col, e.row))
        return QStringLiteral("--edit“%1”：第 %2 列（%3）由程序填写，不能修改")
            .arg(e.spec)
            .arg(e.col)
            .arg(QString::fromUtf16(sheetColumn(e.col).title));
    return QString();
}

// The failure a row shows after its formulas were evaluated, or nothing.
QString formulaFailure(const grid::DataGrid& g, int row)
{
    // The quantity error is checked before the total-weight error, so a row reports at most one
    // failure.
    if (g.text(scQuantity, row) == TSheetCalc::kSumError)
        return TSheetCalc::kSumError;
    if (g.text(scTotalWeight, row) == TSheetCalc::kFormulaError)
        return TSheetCalc::kFormulaError;
    return QString();
}

// With --json, the JSON goes to stdout, or with -o to out through AtomicFile. Otherwise stdout
// gets CSV and a named file is written by saveSheet. Returns kExitOk or fail()'s code.
int writeSheet(const grid::DataGrid& g, const QString& out, bool json)
{
    if (json) {
        const QByteArray bytes = sheetJson(g);
        if (out.isEmpty()) {
            printOut(bytes);
        } else {
            QString why;
            if (!AtomicFile::writeFile(out, bytes, &why))
                return fail(fileformats::cannotSaveMessage(out, why));
        }
    } else if (out.isEmpty()) {
        printOut(sheetfiles::sheetToCsv(g, false));
    } else {
        QString error;
        if (!sheetfiles::saveSheet(out, g, error))
            return fail(error);
    }
    // Flushed so the sheet reaches stdout before the caller writes any row failures to stderr.
    std::fflush(stdout);
    return kExitOk;
}

// A sheet this large is as much as the document reader reads back.
constexpr int kMaxNewRows = (1 << 20) - 1;

} // namespace

int runNew(const QStringList& args)
{
    if (wantsHelp(args))
        return printUsage();
    QString out;
    // The grid's row count includes heading row 0, which is why one is subtracted here and added
    // back when the grid is sized.
    int rows = kNewSheetRows - 1;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--rows")) {
            bool ok = false;
            // A missing value or a non-number leaves ok false, so both fail with the range
            // message.
            rows = i + 1 < args.size() ? args[++i].toInt(&ok) : 0;
            if (!ok || rows < 1 || rows > kMaxNewRows)
                return fail(QStringLiteral("--rows 后面应为数据行数（1 到 %1）").arg(kMaxNewRows));
        } else if (a.startsWith(u'-') && a.size() > 1) {
            return fail(QStringLiteral("未知选项“%1”").arg(a));
        } else if (out.isEmpty()) {
            out = a;
        } else {
            return fail(QStringLiteral("只能给出一个输出文件（多出“%1”）").arg(a));
        }
    }
    if (out.isEmpty())
        return fail(QStringLiteral("new 缺少输出文件（%1）").arg(QStringLiteral("例如 varnek-cli new 工程.VKD")));
    const QStringList exts = sheetWriteExtensions();
    if (!hasExtension(out, exts))
        return fail(unsupportedOutputMessage(out, exts));
    grid::DataGrid& g = processSheet();
    setupNewSheet(g);
    // One more for heading row 0: --rows 10 gives a grid of 11 rows.
    g.setRowCount(rows + 1);
    QString error;
    if (!sheetfiles::saveSheet(out, g, error))
        return fail(error);
    return kExitOk;
}

int runSheet(const QStringList& args)
{
    if (wantsHelp(args))
        return printUsage();
    QString in;
    QString out;
    bool refresh = false;
    bool json = false;
    std::vector<Edit> edits;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--edit")) {
            if (i + 1 >= args.size())
                return fail(QStringLiteral("--edit 后面缺少 行,列=文本"));
            Edit e;
            if (!parseEdit(args[++i], e))
                return fail(QStringLiteral("--edit“%1”有误，应为 行,列=文本").arg(args[i]));
            // The column can be range-checked while parsing. The row's upper bound can only be
            // checked after loading, when the row count is known.
            if (e.col < 0 || e.col >= kSheetColCount)
                return fail(QStringLiteral("--edit 的列 %1 超出范围（0-%2）").arg(e.col).arg(kSheetColCount - 1));
            if (e.row < 0)
                return fail(QStringLiteral("--edit 的行 %1 不能为负数").arg(e.row));
            edits.push_back(e);
        } else if (a == QLatin1String("--pick")) {
            if (i + 1 >= args.size())
                return fail(QStringLiteral("--pick 后面缺少 行,种类=代号"));
            PickArg p;
            QString why;
            if (!parsePickArg(args[++i], p, why))
                return fail(why);
            // A pick is stored as an Edit with col -1 and its code in text, so it runs in order
            // among the edits.
            edits.push_back(Edit{p.row, -1, p.code, p.kind, args[i]});
        } else if (a == QLatin1String("--refresh")) {
            refresh = true;
        } else if (a == QLatin1String("--json")) {
            json = true;
        } else if (a == QLatin1String("-o")) {
            if (i + 1 >= args.size())
                return fail(QStringLiteral("-o 后面缺少文件名"));
            out = args[++i];
        } else if (a.startsWith(u'-') && a.size() > 1) {
            return fail(QStringLiteral("未知选项“%1”").arg(a));
        } else if (in.isEmpty()) {
            in = a;
        } else {
            return fail(QStringLiteral("只能给出一个输入文件（多出“%1”）").arg(a));
        }
    }
    if (in.isEmpty())
        return fail(QStringLiteral("sheet 缺少输入文件"));
    // Decided before any work: a name no format writes is a mistake, not a request for CSV.
    if (!out.isEmpty() && !json && !hasExtension(out, sheetWriteExtensions()))
        return fail(unsupportedOutputMessage(out, sheetWriteExtensions()));

    grid::DataGrid& g = processSheet();
    // kExitUsage stops the command. kExitDamaged lets the command continue and is returned after
    // the sheet is written.
    const int loaded = loadInput(in, g);
    if (loaded == kExitUsage)
        return loaded;

    TSheetCalc calc(g, kDefaultOptions);
    // Picks do not add to editedRows, so formula failures are only reported for rows changed by
    // --edit.
    CliPicker picker;
    std::set<int> editedRows;
    for (const Edit& e : edits) {
        QString error;
        if (e.pickKind) {
            if (!picker.apply(g, PickArg{e.row, e.pickKind, e.text}, error))
                return fail(error);
            continue;
        }
        // Rows are checked against the loaded grid one edit at a time, so an earlier pick or edit
        // is already applied when a later one fails.
        if (e.row >= g.rowCount())
            return fail(QStringLiteral("--edit 的行 %1 超出计算表（共 %2 行）").arg(e.row).arg(g.rowCount()));
        if (const QString why = refusedEdit(g, e); !why.isEmpty())
            return fail(why);
        // The current cell is moved before the text is set, as typing in the window would do.
        g.setCurrentCell(e.col, e.row);
        g.setText(e.col, e.row, e.text);
        // A std::set means a row edited twice is checked once, and rows are reported in ascending
        // order.
        editedRows.insert(e.row);
    }
    if (refresh)
        calc.RefreshAll();

    if (const int written = writeSheet(g, out, json); written != kExitOk)
        return written;
    // The sheet is written as the window would show it, formula errors included; a script
    // still learns that a row it edited does not compute.
    bool failed = false;
    for (int row : editedRows) {
        // Rows at or beyond the grid's current row count are skipped.
        if (row >= g.rowCount())
            continue;
        if (const QString why = formulaFailure(g, row); !why.isEmpty()) {
            printErr(QStringLiteral("第 %1 行：%2").arg(row).arg(why));
            failed = true;
        }
    }
    // A damaged input outranks a formula failure as the exit code.
    if (loaded == kExitDamaged)
        return loaded;
    return failed ? kExitFormula : kExitOk;
}

} // namespace cli
