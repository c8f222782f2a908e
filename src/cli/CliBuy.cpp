// varnek-cli buy: the buy list of a sheet (stock bars per section and their cutting plans),
// or of a plain list of pieces for tests and benchmarks.

#include "cli/CliBuy.h"
#include "cli/CliCommands.h"

#include "buylist/BuyList.h"
#include "buylist/paint/CuttingPlanPaint.h"
#include "platform/AppOptions.h"
#include "platform/NumberText.h"
#include "platform/ProgramFolder.h"
#include "platform/widgets/GridPainter.h"
#include "sheet/TSheetCalc.h"
#include "summary/SteelSummary.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <optional>

namespace cli {

namespace {

// This usage text goes to stdout when help is asked for, and the command then exits successfully.
const char kBuyUsage[] =
    "用法：\n"
    "  varnek-cli buy IN [--refresh] [--stock 12,9,6] [--kerf MM] [--trim MM] [--remnant M] [--json]\n"
    "                    [-o OUT.xls|OUT.xlsx|OUT.csv|OUT.pdf]\n"
    "  varnek-cli buy --pieces FILE --stock L[,L...] [--kerf K] [--trim K] [--json]\n"
    "\n"
    "材料采购清单：按类型、规格、牌号给出应采购的定尺根数和切割方案。未给出的参数取程序目录\n"
    "Stock.ini 的设置。--pieces 读取每行“长度 个数”的零件表（整数，不换算单位，锯缝默认 0）。\n";

// Every error message is prefixed with "buy：", and the function returns the exit code from
// cli::fail.
int failBuy(const QString& text)
{
    return cli::fail(QStringLiteral("buy：") + text);
}

void out(const QByteArray& bytes)
{
    // The bytes are written raw and flushed at once, so the output is complete when the command
    // returns.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

bool wholeNumber(const QString& text, cutting::Length& v)
{
    bool ok = false;
    // toLongLong fails on empty text and on non-integers such as "12.5". Surrounding spaces are
    // trimmed first.
    v = text.trimmed().toLongLong(&ok);
    return ok;
}

// "L,L,L" in whole units: positive, no duplicates.
bool wholeLengths(const QString& text, std::vector<cutting::Length>& lengths, QString& error)
{
    lengths.clear();
    // Blank text gets its own message here. Otherwise it would be reported as an empty length that
    // is not an integer.
    if (text.trimmed().isEmpty()) {
        error = QStringLiteral("没有可用的定尺长度");
        return false;
    }
    for (const QString& part : text.split(u',')) {
        cutting::Length v = 0;
        // Zero, negative values and empty parts all fail, so "12000,,9000" is rejected at the
        // empty part.
        if (!wholeNumber(part, v) || v <= 0) {
            error = QStringLiteral("定尺长度“%1”不是正整数").arg(part.trimmed());
            return false;
        }
        // Example: "12000,9000,12000" fails on the third length as a duplicate.
        if (std::find(lengths.begin(), lengths.end(), v) != lengths.end()) {
            error = QStringLiteral("定尺长度 %1 重复").arg(v);
            return false;
        }
        lengths.push_back(v);
    }
    return true;
}

bool readPieces(const QString& path, std::vector<cutting::Piece>& pieces, QString& error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("无法读取文件“%1”").arg(path);
        return false;
    }
    // Lines are split on '\n' only. A trailing '\r' goes away with trimmed().
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString line = QString::fromUtf8(lines[n]).trimmed();
        // Blank lines and lines starting with '#' are skipped, but they still count in the line
        // number given in error messages.
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // simplified() folds tabs and runs of spaces into single spaces, so "6000   4" splits into
        // exactly two fields.
        const QStringList fields = line.simplified().split(u' ');
        cutting::Piece p;
        // The tag is a placeholder here. runRaw gives each piece its line's index once the whole
        // file has been read.
        p.tag = -1;
        if (fields.size() != 2 || !wholeNumber(fields[0], p.length) || !wholeNumber(fields[1], p.count)) {
            error = QStringLiteral("%1 第 %2 行：应为“长度 个数”两个整数").arg(path).arg(n + 1);
            return false;
        }
        if (p.length <= 0) {
            error = QStringLiteral("%1 第 %2 行：零件长度必须大于零").arg(path).arg(n + 1);
            return false;
        }
        if (p.count <= 0) {
            error = QStringLiteral("%1 第 %2 行：个数必须大于零").arg(path).arg(n + 1);
            return false;
        }
        pieces.push_back(p);
    }
    return true;
}

int displayWidth(const QString& text)
{
    int w = 0;
    // Characters from U+1100 up count as two columns, which keeps Chinese headers aligned in a
    // terminal. For example, "重量" counts as 4.
    for (QChar ch : text)
        w += ch.unicode() >= 0x1100 ? 2 : 1;
    return w;
}

QByteArray tableText(const grid::DataGrid& g, int lastRow)
{
    QList<int> cols;
    // Hidden columns are left out of the text table.
    for (int c = 0; c < g.colCount(); ++c)
        if (g.colVisible(c))
            cols << c;
    QList<int> widths(cols.size(), 0);
    // Widths are taken from rows 0 to lastRow only. The plan lines after that row do not widen the
    // columns.
    for (int r = 0; r <= lastRow; ++r)
        for (qsizetype i = 0; i < cols.size(); ++i)
            widths[i] = std::max(widths[i], displayWidth(g.text(cols[i], r)));
    QString text;
    for (int r = 0; r <= lastRow; ++r) {
        QString line;
        for (qsizetype i = 0; i < cols.size(); ++i) {
            const QString& t = g.text(cols[i], r);
            const QString pad(widths[i] - displayWidth(t), u' ');
            // Row 0 is the header and is always left-aligned. Right-aligned columns get their
            // padding in front.
            const bool right = r > 0 && g.colAlign(cols[i]) == grid::HAlign::Right;
            line += (i ? QStringLiteral("  ") : QString()) + (right ? pad + t : t + pad);
        }
        // Trailing spaces from padding the last column are cut off.
        while (line.endsWith(u' '))
            line.chop(1);
        text += line + u'\n';
    }
    // The plans below, one per line.
    for (int r = lastRow + 1; r < g.rowCount(); ++r) {
        // Rows after lastRow carry the plan text in the type/spec and bars columns. They are
        // printed indented, and an empty row becomes an empty line.
        const QString line = (g.text(buylist::bcTypeSpec, r) + QStringLiteral("  ") + g.text(buylist::bcBars, r)).trimmed();
        text += line.isEmpty() ? QString(u'\n') : QStringLiteral("  ") + line + u'\n';
    }
    return text.toUtf8();
}

int runRaw(const QString& file, const std::optional<QString>& stockText, const QString& kerfText, const QString& trimText, bool json)
{
    // --pieces needs stock lengths. The optional separates a missing --stock from one given an
    // empty value, which wholeLengths then rejects.
    if (!stockText)
        return failBuy(QStringLiteral("--pieces 需要 --stock 给出定尺长度"));
    cutting::Stock stock;
    QString error;
    if (!wholeLengths(*stockText, stock.lengths, error))
        return failBuy(error);
    // When --kerf or --trim is not given, the value cutting::Stock starts with is kept.
    if (!kerfText.isEmpty() && (!wholeNumber(kerfText, stock.kerf) || stock.kerf < 0))
        return failBuy(QStringLiteral("锯缝“%1”不是非负整数").arg(kerfText));
    if (!trimText.isEmpty() && (!wholeNumber(trimText, stock.trim) || stock.trim < 0))
        return failBuy(QStringLiteral("端头切除“%1”不是非负整数").arg(trimText));
    std::vector<cutting::Piece> pieces;
    if (!readPieces(file, pieces, error))
        return failBuy(error);
    // Numbering by index gives each input line its own tag.
    for (size_t i = 0; i < pieces.size(); ++i)
        pieces[i].tag = int(i);
    // validate returns an empty string when the pieces fit the stock, and a reason otherwise.
    if (const QString why = cutting::validate(pieces, stock); !why.isEmpty())
        return failBuy(why);
    buylist::BuyList list;
    list.groups.push_back(buylist::rawGroup(pieces, stock));
    if (json) {
        out(buylist::toJson(list, true));
        return kExitOk;
    }
    const buylist::Group& g = list.groups.front();
    // The summary gives the piece count and total length, the bars bought and their length, the
    // lower bound with the gap in per cent, and the first-fit-decreasing length for comparison.
    QString text = QStringLiteral("零件 %1 件，总长 %2\n采购 %3，共 %4\n下限 %5，差距 %6%\n首次适应递减法 %7\n")
                       .arg(g.plan.pieces)
                       .arg(g.plan.partLength)
                       .arg(buylist::barsText(g.plan, 1, u""))
                       .arg(g.plan.boughtLength)
                       .arg(g.plan.lowerBound)
                       .arg(numtext::formatFloat(u"0.##", g.gapPercent()))
                       .arg(g.plan.firstFitLength);
    if (!g.note.isEmpty())
        text += g.note + u'\n';
    for (const cutting::Pattern& p : g.plan.patterns)
        text += QStringLiteral("  ") + buylist::patternText(g, p) + u'\n';
    out(text.toUtf8());
    return kExitOk;
}

} // namespace

int runBuy(const QStringList& args)
{
    if (wantsHelp(args)) {
        std::fputs(kBuyUsage, stdout);
        return kExitOk;
    }
    QString in, outPath, piecesFile, stockText, kerfText, trimText, remnantText;
    bool refresh = false, json = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // value() takes the next argument as the option's value and advances i past it. It fails
        // when the option is the last argument.
        auto value = [&](QString& target) {
            if (i + 1 >= args.size())
                return false;
            target = args[++i];
            return true;
        };
        if (a == u"--refresh")
            refresh = true;
        else if (a == u"--json")
            json = true;
        else if (a == u"-o" || a == u"--pieces" || a == u"--stock" || a == u"--kerf" || a == u"--trim" || a == u"--remnant") {
            // Only one option is left when the chain reaches its end, so remnantText is the
            // fallback.
            QString& target = a == u"-o" ? outPath : a == u"--pieces" ? piecesFile : a == u"--stock" ? stockText
                            : a == u"--kerf" ? kerfText : a == u"--trim" ? trimText : remnantText;
            if (!value(target))
                return failBuy(QStringLiteral("%1 后面缺少参数").arg(a));
        } else if (a.startsWith(u'-') && a.size() > 1)
            return failBuy(QStringLiteral("未知选项“%1”").arg(a));
        else if (in.isEmpty())
            in = a;
        else
            return failBuy(QStringLiteral("只能给出一个输入文件"));
    }
    if (!piecesFile.isEmpty()) {
        if (!in.isEmpty() || !outPath.isEmpty() || refresh || !remnantText.isEmpty())
            return failBuy(QStringLiteral("--pieces 不能与输入文件、-o、--refresh 或 --remnant 同用"));
        // Checking for the flag itself rather than for non-empty text tells an empty --stock value
        // apart from no --stock at all.
        return runRaw(piecesFile, args.contains(QStringLiteral("--stock")) ? std::optional<QString>(stockText) : std::nullopt,
                      kerfText, trimText, json);
    }
    if (in.isEmpty())
        return failBuy(QStringLiteral("缺少输入文件"));
    if (json && !outPath.isEmpty())
        return failBuy(QStringLiteral("--json 写到标准输出，不能与 -o 同用"));
    // With no -o the suffix is empty, which leads to text output below.
    const QString suffix = QFileInfo(outPath).suffix().toLower();
    if (!outPath.isEmpty() && suffix != u"xls" && suffix != u"xlsx" && suffix != u"csv" && suffix != u"pdf")
        return cli::fail(unsupportedOutputMessage(outPath, {QStringLiteral("xls"), QStringLiteral("xlsx"), QStringLiteral("csv"), QStringLiteral("pdf")}));

    buylist::Overrides over;
    // The target is set only when the text is a non-negative number. An option that is not given
    // leaves its override empty.
    auto decimal = [](const QString& text, std::optional<double>& target) {
        long double v = 0;
        if (!numtext::parseNumber(text.trimmed(), v) || v < 0)
            return false;
        target = double(v);
        return true;
    };
    // Lengths given with --stock are in metres and replace the lengths from Stock.ini.
    if (args.contains(QStringLiteral("--stock"))) {
        std::vector<double> lengths;
        QString error;
        if (!StockSettings::parseLengths(stockText, lengths, &error))
            return failBuy(error);
        over.stockM = lengths;
    }
    if (!kerfText.isEmpty() && !decimal(kerfText, over.kerfMM))
        return failBuy(QStringLiteral("锯缝“%1”不是非负数").arg(kerfText));
    if (!trimText.isEmpty() && !decimal(trimText, over.trimMM))
        return failBuy(QStringLiteral("端头切除“%1”不是非负数").arg(trimText));
    if (!remnantText.isEmpty() && !decimal(remnantText, over.remnantM))
        return failBuy(QStringLiteral("余料长度“%1”不是非负数").arg(remnantText));

    grid::DataGrid sheet;
    // A load failure returns kExitUsage and stops here. Any other value becomes the command's exit
    // code once the output is written.
    const int loaded = loadInput(in, sheet);
    if (loaded == kExitUsage)
        return loaded;
    // --refresh recalculates the whole sheet with default options before the buy list is computed.
    if (refresh) {
        const TAppOptions options;
        TSheetCalc calc(sheet, options);
        calc.RefreshAll();
    }
    StockSettings settings;
    // Stock.ini in the program folder supplies the defaults. The command-line values take part as
    // overrides.
    settings.load(programFile(QString::fromUtf16(StockSettings::kFileName)));
    const buylist::BuyList list = buylist::compute(sheet, settings, over);
    if (json) {
        out(buylist::toJson(list));
        return loaded;
    }
    grid::DataGrid table;
    // fillTable returns the last row of the table proper. tableText uses it to separate the table
    // from the plan lines.
    const int total = buylist::fillTable(list, table);
    QString error;
    // Only a PDF gets the cutting-plan pages after the table. The other suffixes go to
    // exportTable.
    if (suffix == u"pdf") {
        gridprint::GridReport report(table, buylist::printSettings(table, steelsummary::projectName(in)), steelsummary::printColor);
        report.setExtraPages(std::make_shared<planpaint::PlanPages>(list));
        report.build();
        if (!gridprint::writePdf(report, outPath, error, buylist::kTitle.toString()))
            return failBuy(error);
    } else if (!outPath.isEmpty()) {
        if (!buylist::exportTable(table, outPath, error))
            return failBuy(error);
    } else {
        // Without -o, the table is printed to stdout as aligned text.
        out(tableText(table, total));
    }
    return loaded;
}

} // namespace cli
