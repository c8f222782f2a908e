#include "cli/CliCommands.h"
#include "cli/CliLibrary.h"

#include "formula/TCalcClass.h"
#include "platform/AtomicFile.h"
#include "platform/FileFormat.h"
#include "platform/NumberText.h"
#include "sheet/SheetFiles.h"
#include "sheet/SheetLayout.h"
#include "sheet/TSheetCalc.h"
#include "platform/AppOptions.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdio>
#include <vector>

namespace cli {

namespace {

// The command line has no Config.ini of its own: it colours and computes with the defaults.
const TAppOptions kDefaultOptions;

void err(const QString& text)
{
    std::fputs(text.toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
}

int usageError(const QString& text)
{
    err(QStringLiteral("varnek-cli: ") + text);
    return kExitUsage;
}

} // namespace

QString usage()
{
    sheetfiles::registerBuiltinFormats();
    return QStringLiteral(
        "usage:\n"
        "  varnek-cli eval [--var NAME=VALUE]... [--] FORMULA\n"
        "  varnek-cli sheet IN [--edit ROW,COL=TEXT]... [--pick ROW,KIND=CODE]... [--refresh] [--json] [-o OUT]\n"
        "  varnek-cli dump FILE\n"
        "  varnek-cli tool unit-weight|surface|area|template ...\n"
        "  varnek-cli library [FILE] [--json] [--add-type CODE NAME]\n"
        "             [--add-spec TYPEID CODE SPEC HEFT UNITS AREA] [--add-grade CODE NAME]\n"
        "             [--export FILE.GCK] [--import FILE.GCK]\n"
        "  varnek-cli export IN -o OUT.xls|OUT.xlsx|OUT.csv\n"
        "  varnek-cli import IN.xls [--into DOC] [--at ROW] [--sheet N] [--rows A-B] [--map COL=LETTER]... -o OUT\n"
        "  varnek-cli print IN -o OUT.pdf\n"
        "  varnek-cli summary IN [--refresh] [--json] [-o OUT.xls|OUT.xlsx|OUT.csv|OUT.pdf]\n"
        "  varnek-cli --help\n"
        "\n"
        "eval     evaluates one formula and prints the result\n"
        "sheet    reads a sheet (%1), applies the edits, recalculates with --refresh,\n"
        "         and writes CSV (or JSON with --json) to standard output, or to OUT in the\n"
        "         format its extension names (%2); --pick takes a type (KIND 1), specification (2)\n"
        "         or grade (3) by its code from the program folder's steel library, in order\n"
        "         with the edits\n"
        "dump     lists the records of a document, for diagnosing files\n"
        "tool     the engineering calculators and lookups (varnek-cli tool --help)\n"
        "library  lists the steel library (default: the program folder's GcData.XML), adds\n"
        "         entries, exports it to or merges it with an exchange file\n"
        "export   writes the print copy of a sheet (print options of Config.ini, Report.ini)\n"
        "print    writes the pages the print preview shows into a PDF file (A4, Report.ini,\n"
        "         print options of Config.ini)\n"
        "summary  the steel summary of a sheet by type, specification and grade (after F9 with\n"
        "         --refresh), as text columns, JSON, or written to OUT (.pdf: its printout)\n"
        "import   inserts workbook rows below row ROW of DOC (or a new sheet) and recalculates;\n"
        "         COL is a sheet column 1,2,3,4,5,6,7,9,11,12,17, LETTER a workbook column\n"
        "\n"
        "exit codes: 0 done, 1 formula error, 2 usage or file error, 3 damaged input\n")
        .arg(fileformats::extensionList(SheetFileFormat::Read), fileformats::extensionList(SheetFileFormat::Write));
}

bool wantsHelp(const QStringList& args, bool shortFlag)
{
    for (const QString& a : args) {
        if (a == QLatin1String("--"))
            return false;
        if (a == QLatin1String("--help") || (shortFlag && a == QLatin1String("-h")))
            return true;
    }
    return false;
}

int printUsage()
{
    std::fputs(usage().toUtf8().constData(), stdout);
    return kExitOk;
}

bool parseInOut(const QStringList& args, QString& in, QString& out, const std::function<bool(const QString&)>& option)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("-o")) {
            if (i + 1 >= args.size()) {
                usageError(QStringLiteral("-o needs a file name"));
                return false;
            }
            out = args[++i];
        } else if (a.startsWith(u'-') && a.size() > 1) {
            if (!option || !option(a)) {
                usageError(QStringLiteral("unknown option '%1'").arg(a));
                return false;
            }
        } else if (in.isEmpty()) {
            in = a;
        } else {
            usageError(QStringLiteral("only one input file may be given"));
            return false;
        }
    }
    return true;
}

int loadInput(const QString& path, grid::DataGrid& sheet)
{
    QString error;
    const sheetfiles::LoadResult loaded = sheetfiles::loadSheet(path, sheet, error);
    if (loaded == sheetfiles::LoadResult::Failed)
        return usageError(error);
    if (loaded == sheetfiles::LoadResult::Damaged) {
        err(error);
        return kExitDamaged;
    }
    return kExitOk;
}

int runEval(const QStringList& args)
{
    // Not -h: that is a formula negating the variable h.
    if (wantsHelp(args, false))
        return printUsage();
    QStringList names;
    std::vector<long double> values;
    QString formula;
    bool haveFormula = false;
    bool optionsDone = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (!optionsDone && a == QLatin1String("--")) {
            optionsDone = true;
        } else if (!optionsDone && a == QLatin1String("--var")) {
            if (i + 1 >= args.size())
                return usageError(QStringLiteral("--var needs NAME=VALUE"));
            const QString spec = args[++i];
            const qsizetype eq = spec.indexOf(u'=');
            long double v = 0;
            if (eq <= 0 || !numtext::parseNumber(QStringView(spec).mid(eq + 1), v))
                return usageError(QStringLiteral("bad --var '%1' (expected NAME=NUMBER)").arg(spec));
            names.append(spec.left(eq));
            values.push_back(v);
        } else if (!optionsDone && a.startsWith(QLatin1String("--"))) {
            return usageError(QStringLiteral("unknown option '%1'").arg(a));
        } else {
            if (haveFormula)
                return usageError(QStringLiteral("only one formula may be given"));
            formula = a;
            haveFormula = true;
            optionsDone = true;
        }
    }
    if (!haveFormula)
        return usageError(QStringLiteral("eval needs a formula"));

    TCalcClass calc;
    calc.setFormula(formula);
    calc.setVariables(names);
    if (calc.failed()) {
        err(calc.errorText());
        return kExitFormula;
    }
    long double result = 0;
    try {
        result = calc.Calculate(values, int(values.size()) - 1);
    } catch (...) {
        err(TSheetCalc::kFormulaError);
        return kExitFormula;
    }
    if (result == 0)
        result = 0; // no "-0"
    std::printf("%.15Lg\n", result);
    return kExitOk;
}

namespace {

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

struct Edit {
    int row;
    int col;
    QString text;
    int pickKind = 0;  // a --pick of this kind (text is the code), in order with the edits
};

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
    return okRow && okCol;
}

} // namespace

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
                return usageError(QStringLiteral("--edit needs ROW,COL=TEXT"));
            Edit e;
            if (!parseEdit(args[++i], e))
                return usageError(QStringLiteral("malformed --edit '%1' (expected ROW,COL=TEXT)").arg(args[i]));
            if (e.col < 0 || e.col >= kSheetColCount)
                return usageError(QStringLiteral("--edit column %1 is outside 0-%2").arg(e.col).arg(kSheetColCount - 1));
            if (e.row < 0)
                return usageError(QStringLiteral("--edit row %1 is negative").arg(e.row));
            edits.push_back(e);
        } else if (a == QLatin1String("--pick")) {
            if (i + 1 >= args.size())
                return usageError(QStringLiteral("--pick needs ROW,KIND=CODE"));
            PickArg p;
            QString why;
            if (!parsePickArg(args[++i], p, why))
                return usageError(why);
            edits.push_back(Edit{p.row, -1, p.code, p.kind});
        } else if (a == QLatin1String("--refresh")) {
            refresh = true;
        } else if (a == QLatin1String("--json")) {
            json = true;
        } else if (a == QLatin1String("-o")) {
            if (i + 1 >= args.size())
                return usageError(QStringLiteral("-o needs a file name"));
            out = args[++i];
        } else if (a.startsWith(u'-') && a.size() > 1) {
            return usageError(QStringLiteral("unknown option '%1'").arg(a));
        } else if (in.isEmpty()) {
            in = a;
        } else {
            return usageError(QStringLiteral("only one input file may be given"));
        }
    }
    if (in.isEmpty())
        return usageError(QStringLiteral("sheet needs an input file"));
    // Decided before any work: a name no format writes is a mistake, not a request for CSV.
    sheetfiles::registerBuiltinFormats();
    if (!out.isEmpty() && !json && !fileformats::formatForFile(out, SheetFileFormat::Write))
        return usageError(fileformats::unknownTypeMessage(out, SheetFileFormat::Write));

    grid::DataGrid g;
    const int loaded = loadInput(in, g);
    if (loaded == kExitUsage)
        return loaded;
    QString error;
    using namespace sheetfiles;

    TSheetCalc calc(g, kDefaultOptions);
    CliPicker picker;
    for (const Edit& e : edits) {
        if (e.pickKind) {
            if (!picker.apply(g, PickArg{e.row, e.pickKind, e.text}, error))
                return usageError(error);
            continue;
        }
        if (e.row >= g.rowCount())
            return usageError(QStringLiteral("--edit row %1 is outside the sheet (%2 rows)").arg(e.row).arg(g.rowCount()));
        g.setCurrentCell(e.col, e.row);
        g.setText(e.col, e.row, e.text);
    }
    if (refresh)
        calc.RefreshAll();

    if (json) {
        const QByteArray bytes = sheetJson(g);
        if (out.isEmpty()) {
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        } else {
            QString why;
            if (!AtomicFile::writeFile(out, bytes, &why))
                return usageError(fileformats::cannotSaveMessage(out, why));
        }
    } else if (out.isEmpty()) {
        const QByteArray bytes = sheetToCsv(g, false);
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    } else if (!saveSheet(out, g, error)) {
        return usageError(error);
    }
    std::fflush(stdout);
    return loaded;
}

} // namespace cli
