// varnek-cli export and import: what the window's Excel commands do, without the window.

#include "cli/CliCommands.h"

#include "platform/FileFormat.h"
#include "platform/ProgramFolder.h"
#include "sheet/SheetFiles.h"
#include "sheet/SheetLayout.h"
#include "sheet/TSheetCalc.h"
#include "platform/AppOptions.h"
#include "shell/ExcelImport.h"
#include "shell/PrintCopy.h"

#include <cstdio>

namespace cli {

namespace {

void err(const QString& text)
{
    std::fputs(text.toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
}

int fail(const QString& text)
{
    err(QStringLiteral("varnek-cli: ") + text);
    return kExitUsage;
}

bool takeValue(const QStringList& args, qsizetype& i, QString& value)
{
    if (i + 1 >= args.size())
        return false;
    value = args[++i];
    return true;
}

bool parseInt(const QString& text, int& out)
{
    bool ok = false;
    out = text.toInt(&ok);
    return ok;
}

} // namespace

int runExport(const QStringList& args)
{
    if (wantsHelp(args))
        return printUsage();
    QString in, out;
    if (!parseInOut(args, in, out))
        return kExitUsage;
    if (in.isEmpty() || out.isEmpty())
        return fail(QStringLiteral("export needs an input document and -o OUT.xls|.xlsx|.csv"));
    grid::DataGrid g;
    const int loaded = loadInput(in, g);
    if (loaded == kExitUsage)
        return loaded;
    QString error;
    // The print options and the layout come from the program folder, as for the window.
    TAppOptions options;
    LoadOptions(options, programFile(QStringLiteral("Config.ini")));
    if (!ExportSheet(g, options, in, programFile(QStringLiteral("Report.ini")), out, error))
        return fail(error);
    return loaded;
}

int runImport(const QStringList& args)
{
    if (wantsHelp(args))
        return printUsage();
    QString in, into, out;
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
                return fail(QStringLiteral("-o needs a file name"));
        } else if (a == QLatin1String("--into")) {
            if (!takeValue(args, i, into))
                return fail(QStringLiteral("--into needs a document"));
        } else if (a == QLatin1String("--at")) {
            if (!takeValue(args, i, v) || !parseInt(v, at) || at < 0)
                return fail(QStringLiteral("--at needs a row number of 0 or more"));
        } else if (a == QLatin1String("--sheet")) {
            if (!takeValue(args, i, v) || !parseInt(v, sheetNo) || sheetNo < 1)
                return fail(QStringLiteral("--sheet needs a worksheet number from 1"));
        } else if (a == QLatin1String("--rows")) {
            const qsizetype dash = i + 1 < args.size() ? args[i + 1].indexOf(u'-') : -1;
            if (!takeValue(args, i, v) || dash <= 0 || !parseInt(v.left(dash), first) || !parseInt(v.mid(dash + 1), last))
                return fail(QStringLiteral("--rows needs A-B (workbook rows from 1)"));
        } else if (a == QLatin1String("--map")) {
            const qsizetype eq = i + 1 < args.size() ? args[i + 1].indexOf(u'=') : -1;
            int col = -1;
            if (!takeValue(args, i, v) || eq <= 0 || !parseInt(v.left(eq), col))
                return fail(QStringLiteral("--map needs COL=LETTER"));
            const auto it = std::find(kExcelImportColumns.begin(), kExcelImportColumns.end(), col);
            if (it == kExcelImportColumns.end())
                return fail(QStringLiteral("--map column %1 is not one of 1,2,3,4,5,6,7,9,11,12,17").arg(col));
            mapping[size_t(it - kExcelImportColumns.begin())] = v.mid(eq + 1);
        } else if (a.startsWith(u'-') && a.size() > 1) {
            return fail(QStringLiteral("unknown option '%1'").arg(a));
        } else if (in.isEmpty()) {
            in = a;
        } else {
            return fail(QStringLiteral("only one input file may be given"));
        }
    }
    if (in.isEmpty() || out.isEmpty())
        return fail(QStringLiteral("import needs a workbook and -o OUT.VKD"));
    sheetfiles::registerBuiltinFormats();
    if (!fileformats::formatForFile(out, SheetFileFormat::Write))
        return fail(fileformats::unknownTypeMessage(out, SheetFileFormat::Write));

    // The dialog's checks, in its order: the mapping first, then the file.
    QString error;
    bool any = false;
    for (const QString& m : mapping)
        any = any || !m.trimmed().isEmpty();
    if (!any)
        return fail(noMappingMessage());
    grid::DataGrid excel;
    if (!LoadExcelSheet(in, sheetNo - 1, excel, error))
        return fail(error);

    grid::DataGrid g;
    if (into.isEmpty()) {
        setupNewSheet(g);  // as a new window starts it
    } else {
        const sheetfiles::LoadResult loaded = sheetfiles::loadSheet(into, g, error);
        if (loaded != sheetfiles::LoadResult::Ok)
            return fail(error);
    }
    if (at >= g.rowCount())
        return fail(QStringLiteral("--at %1 is outside the sheet (%2 rows)").arg(at).arg(g.rowCount()));
    if (ImportExcelRows(excel, g, at, first, last, mapping, error) < 0)
        return fail(error);
    // Recalculated with the user's options (row colours), as the window would.
    TAppOptions options;
    LoadOptions(options, programFile(QStringLiteral("Config.ini")));
    TSheetCalc calc(g, options);
    calc.RefreshAll();
    if (!sheetfiles::saveSheet(out, g, error))
        return fail(error);
    return kExitOk;
}

} // namespace cli
