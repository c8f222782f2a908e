// varnek-cli summary: the steel summary window's table without the window, also as its printout.

#include "cli/CliCommands.h"

#include "platform/AppOptions.h"
#include "platform/AtomicFile.h"
#include "platform/FileFormat.h"
#include "platform/widgets/GridPainter.h"
#include "sheet/TSheetCalc.h"
#include "summary/SteelSummary.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace cli {

namespace {

using namespace steelsummary;

// Row 0 is the heading and the last row is the total. Only rows 1 to last-1 become groups, and the
// total's weight and area are read from the last row.
QByteArray summaryJson(const grid::DataGrid& sum)
{
    QJsonArray groups;
    const int last = sum.rowCount() - 1;
    for (int r = 1; r < last; ++r) {
        QJsonObject g;
        g.insert(QStringLiteral("typeSpec"), sum.text(smTypeSpec, r));
        g.insert(QStringLiteral("grade"), sum.text(smGrade, r));
        g.insert(QStringLiteral("length"), sum.text(smLength, r));
        g.insert(QStringLiteral("weight"), sum.text(smWeight, r));
        g.insert(QStringLiteral("area"), sum.text(smArea, r));
        groups.append(g);
    }
    QJsonObject total;
    total.insert(QStringLiteral("weight"), sum.text(smWeight, last));
    total.insert(QStringLiteral("area"), sum.text(smArea, last));
    QJsonObject root;
    root.insert(QStringLiteral("groups"), groups);
    root.insert(QStringLiteral("total"), total);
    return QJsonDocument(root).toJson(QJsonDocument::Compact) + '\n';
}

// Columns a terminal lines up: Chinese characters take two places.
int displayWidth(const QString& text)
{
    // Each UTF-16 unit at or above U+1100 counts as two places: "钢材A" gives 2+2+1 = 5.
    int w = 0;
    for (QChar ch : text)
        w += ch.unicode() >= 0x1100 ? 2 : 1;
    return w;
}

QByteArray summaryText(const grid::DataGrid& sum)
{
    // Hidden columns are left out of the text table.
    QList<int> cols;
    for (int c = 0; c < sum.colCount(); ++c)
        if (sum.colVisible(c))
            cols << c;
    // Widths are taken over every row, heading included, so each column is as wide as its widest
    // text.
    QList<int> widths(cols.size(), 0);
    for (int r = 0; r < sum.rowCount(); ++r)
        for (qsizetype i = 0; i < cols.size(); ++i)
            widths[i] = std::max(widths[i], displayWidth(sum.text(cols[i], r)));
    QString out;
    for (int r = 0; r < sum.rowCount(); ++r) {
        QString line;
        for (qsizetype i = 0; i < cols.size(); ++i) {
            const QString& t = sum.text(cols[i], r);
            // Never negative, since each width is the maximum over its column.
            const QString pad(widths[i] - displayWidth(t), u' ');
            // Numbers right, texts left, as the window shows them.
            const bool right = r > 0 && sum.colAlign(cols[i]) == grid::HAlign::Right;
            line += (i ? QStringLiteral("  ") : QString()) + (right ? pad + t : t + pad);
        }
        // Trailing padding from a left-aligned last column is removed from every line.
        while (line.endsWith(u' '))
            line.chop(1);
        out += line + u'\n';
    }
    return out.toUtf8();
}

} // namespace

int runSummary(const QStringList& args)
{
    if (wantsHelp(args))
        return printUsage();
    QString in, out;
    bool refresh = false;
    bool json = false;
    // Passed to parseInOut for arguments it does not know. Returns true only when it consumed
    // --refresh or --json.
    const auto option = [&](const QString& a) {
        if (a == QLatin1String("--refresh"))
            refresh = true;
        else if (a == QLatin1String("--json"))
            json = true;
        else
            return false;
        return true;
    };
    if (!parseInOut(args, in, out, option))
        return kExitUsage;
    if (in.isEmpty())
        return fail(QStringLiteral("summary 缺少输入文件"));
    if (json && !out.isEmpty())
        return fail(QStringLiteral("--json 写到标准输出，不能与 -o 同用（-o 的文件格式由扩展名决定）"));
    // Decided before any work, as for `sheet`.
    const QStringList exts{QStringLiteral("xls"), QStringLiteral("xlsx"), QStringLiteral("csv"), QStringLiteral("pdf")};
    if (!out.isEmpty() && !hasExtension(out, exts))
        return fail(unsupportedOutputMessage(out, exts));

    grid::DataGrid sheet;
    const int loaded = loadInput(in, sheet);
    if (loaded == kExitUsage)
        return loaded;
    // The recalculation uses default options, since the command line reads no Config.ini.
    if (refresh) {
        const TAppOptions options;
        TSheetCalc calc(sheet, options);
        calc.RefreshAll();
    }
    grid::DataGrid sum;
    // The summary table is built from the sheet, recalculated or as loaded.
    aggregate(sheet, sum);
    QString error;

    // The extension was already checked against the allowed list. The case-insensitive test picks
    // PDF output, and every other extension goes to exportSummary.
    if (out.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        // The pages a preview shows, with its page header.
        gridprint::GridReport report(sum, printSettings(sum, projectName(in), true), printColor);
        report.build();
        if (!gridprint::writePdf(report, out, error, kPrintTitle.toString()))
            return fail(error);
    } else if (!out.isEmpty()) {
        if (!exportSummary(sum, out, error))
            return fail(error);
    } else {
        printOut(json ? summaryJson(sum) : summaryText(sum));
        std::fflush(stdout);
    }
    // Returns the load status, so a damaged input still gets its output but reports it in the exit
    // code.
    return loaded;
}

} // namespace cli
