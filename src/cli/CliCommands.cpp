// What every varnek-cli command shares: its messages, the usage, the input sheet and the
// print settings.

#include "cli/CliCommands.h"

#include "platform/FileFormat.h"
#include "platform/ProgramFolder.h"
#include "platform/Version.h"
#include "sheet/SheetFiles.h"

#include <QFileInfo>

#include <cstdio>

namespace cli {

// Writes the bytes exactly as given, with no newline added, so callers supply their own line ends;
// the explicit size keeps any zero bytes in the output.
void printOut(const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

// Encodes as UTF-8 before writing, so the Chinese usage text and results reach standard output as
// UTF-8.
void printOut(const QString& text)
{
    printOut(text.toUtf8());
}

void printErr(const QString& line)
{
    // The newline is appended before encoding so each message goes out in a single fwrite; a text
    // that already holds several lines still gets only one trailing newline.
    const QByteArray bytes = (line + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

// Returning the code lets a command write `return fail(...)` in one step; parseInOut and
// CliPicker::apply call it only for the message and drop the returned code.
int fail(const QString& text, int code)
{
    printErr(QStringLiteral("varnek-cli: ") + text);
    return code;
}

QString usage()
{
    // The formats are registered first because the %1 to %3 lists below are read from the
    // registered formats.
    sheetfiles::registerBuiltinFormats();
    // %1 is the readable sheet extensions, %2 every writable extension with its point, %3 only the
    // writable exchange extensions that export accepts.
    return QStringLiteral(
        "varnek-cli " VARNEK_VERSION_TEXT "：Varnek钢结构算量的命令行工具\n"
        "\n"
        "用法：\n"
        "  varnek-cli eval [--raw] [--var 名称=数值]... [--] 公式\n"
        "  varnek-cli new 输出文件 [--rows 行数]\n"
        "  varnek-cli sheet 输入文件 [--edit 行,列=文本]... [--pick 行,种类=代号]... [--refresh] [--json] [-o 输出文件]\n"
        "  varnek-cli dump 文档\n"
        "  varnek-cli tool unit-weight|surface|area|template ...\n"
        "  varnek-cli library [钢材库文件] [--json] [--add-type 代号 名称]\n"
        "             [--add-spec 类型ID 代号 规格 单重 单位 表面积] [--add-grade 代号 名称]\n"
        "             [--export 文件.GCK] [--import 文件.GCK]\n"
        "  varnek-cli export 输入文件 -o 输出文件.xls|.xlsx|.csv\n"
        "  varnek-cli import 工作簿.xls|.xlsx|.ods --map 列=字母 [--map 列=字母]... [--into 文档] [--at 行] [--sheet 序号]\n"
        "             [--rows 起-止] -o 输出文件\n"
        "  varnek-cli print 输入文件 -o 输出文件.pdf\n"
        "  varnek-cli summary 输入文件 [--refresh] [--json] [-o 输出文件.xls|.xlsx|.csv|.pdf]\n"
        "  varnek-cli buy 输入文件 [--refresh] [--stock 12,9,6] [--kerf 毫米] [--trim 毫米] [--remnant 米] [--json]\n"
        "             [-o 输出文件.xls|.xlsx|.csv|.pdf]；buy --pieces 零件表 --stock 长度[,长度...]\n"
        "  varnek-cli --help | --version\n"
        "\n"
        "eval     计算一个公式，输出结果。公式先按计算表单元格的规则整理（全角括号和句号、\n"
        "         补齐括号、百分号、pi、[注释]、SUM 项），在单元格里能算的式子这里也能算；\n"
        "         --var 给出变量的值（SUM 按 --var 的名称求和）；--raw 不整理，原样交给计算器\n"
        "new      新建一张标准格式的空白计算表（标题行和 --rows 行数据行，默认 50 行），\n"
        "         按输出文件的扩展名保存（%2）\n"
        "sheet    读入计算表（%1），按顺序执行修改，--refresh 时全部刷新重算（同 F9），\n"
        "         以 CSV（--json 时为 JSON）写到标准输出，或按 -o 文件的扩展名保存（%2）。\n"
        "         --edit 修改一个单元格：行从 1 数起（0 是标题行），列从 0 数起（0 是序号列），\n"
        "         标题行、序号列和数量列（8）由程序填写，不能修改；\n"
        "         --pick 按代号从程序目录的钢材库中选取，同选材窗口：种类 1 类型、2 规格、3 牌号。\n"
        "         CSV 每行 21 列，按位置对应计算表的列 0-20，第一行是标题行\n"
        "dump     列出文档的记录，用于检查文件\n"
        "tool     钢材单重、表面积计算，截面面积查询，面积公式模板（varnek-cli tool --help）\n"
        "library  列出钢材库（默认为程序目录的 GcData.XML），添加类型、规格、牌号，\n"
        "         导出到或合并交换文件（.GCK）\n"
        "export   按打印设置（Config.ini 的打印选项、Report.ini）把计算表写成工作簿或 CSV\n"
        "         （%3）\n"
        "print    把打印预览中的各页写入 PDF 文件（A4，Report.ini，Config.ini 的打印选项）\n"
        "summary  计算表的钢材汇总（按类型、规格、牌号；--refresh 时先刷新重算），输出文字表格、\n"
        "         JSON，或写入 -o 文件（.pdf 为其打印稿）\n"
        "buy      材料采购清单：每种型材应采购的定尺根数和切割方案（varnek-cli buy --help）\n"
        "import   把工作簿的行插入到 --into 文档的第 --at 行之下（不给 --into 时为新计算表），然后重算。\n"
        "         --map 至少给出一个：列为计算表的列 1、2、3、4、5、6、7、9、11、12、17，\n"
        "         字母为工作簿的列 A-Z\n"
        "\n"
        "退出码：0 完成；1 公式错误（eval 的公式、tool 的公式，或 --edit 改到的行算不出，计算表照样写出）；\n"
        "2 用法或文件错误（什么也不写）；3 输入文件已损坏（读到的部分照样使用）\n")
        .arg(fileformats::extensionList(SheetFileFormat::Read), dottedExtensions(sheetWriteExtensions()),
             dottedExtensions(sheetWriteExtensions(true)));
}

// Scanning stops at "--", so a "--help" after it is left as an operand such as a formula or file
// name; eval passes shortFlag false so that "-h" stays a formula.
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

// Returns kExitOk so that a command can end with `return printUsage();`.
int printUsage()
{
    printOut(usage());
    return kExitOk;
}

// An empty list gives an empty string; points are added in front, never checked for, so "xls" and
// ".xls" would come out as ".xls" and "..xls".
QString dottedExtensions(const QStringList& extensions)
{
    QStringList dotted;
    for (const QString& e : extensions)
        dotted << u'.' + e;
    return dotted.join(u'、');
}

QString unsupportedOutputMessage(const QString& path, const QStringList& extensions)
{
    return QStringLiteral("无法保存文件“%1”：不支持的文件类型，可用的扩展名是 %2").arg(path, dottedExtensions(extensions));
}

// QFileInfo::suffix is the text after the last point, so "a.b.XLSX" gives "XLSX" and matches
// "xlsx"; a name without a point has an empty suffix and matches none of the usual extensions.
bool hasExtension(const QString& path, const QStringList& extensions)
{
    const QString suffix = QFileInfo(path).suffix();
    for (const QString& e : extensions)
        if (suffix.compare(e, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Extensions follow the order of the registered formats, each format adding all of its own;
// formats without the Write capability are skipped, and with exchangeOnly so is any format whose
// kind is not Exchange.
QStringList sheetWriteExtensions(bool exchangeOnly)
{
    sheetfiles::registerBuiltinFormats();
    QStringList exts;
    for (const SheetFileFormat* f : fileformats::formats()) {
        if (!f->capabilities().testFlag(SheetFileFormat::Write))
            continue;
        if (exchangeOnly && f->kind() != SheetFileFormat::Kind::Exchange)
            continue;
        exts << f->extensions();
    }
    return exts;
}

// One pass over the arguments, so -o may come before or after the input; a repeated -o keeps the
// last name, and a lone "-" counts as the input name because of the size check. Emptiness of IN
// and OUT is left to the caller.
bool parseInOut(const QStringList& args, QString& in, QString& out, const std::function<bool(const QString&)>& option)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("-o")) {
            if (i + 1 >= args.size()) {
                fail(QStringLiteral("-o 后面缺少文件名"));
                return false;
            }
            // The pre-increment also moves the loop past the file name, so it is not read again as
            // an option or as the input.
            out = args[++i];
        } else if (a.startsWith(u'-') && a.size() > 1) {
            if (!option || !option(a)) {
                fail(QStringLiteral("未知选项“%1”").arg(a));
                return false;
            }
        } else if (in.isEmpty()) {
            in = a;
        } else {
            fail(QStringLiteral("只能给出一个输入文件（多出“%1”）").arg(a));
            return false;
        }
    }
    return true;
}

grid::DataGrid& processSheet()
{
    // Held by a static so that the leak checker sees it reachable.
    static grid::DataGrid* const sheet = new grid::DataGrid;
    return *sheet;
}

// Failed goes through fail() with the "varnek-cli: " prefix and exit 2; Damaged prints the
// loader's message without the prefix and keeps whatever part of the sheet was read.
int loadInput(const QString& path, grid::DataGrid& sheet)
{
    QString error;
    const sheetfiles::LoadResult loaded = sheetfiles::loadSheet(path, sheet, error);
    if (loaded == sheetfiles::LoadResult::Failed)
        return fail(error);
    if (loaded == sheetfiles::LoadResult::Damaged) {
        printErr(error);
        return kExitDamaged;
    }
    return kExitOk;
}

int loadPrintSource(const QString& in, PrintSource& source)
{
    const int loaded = loadInput(in, source.sheet);
    // Only an unreadable file stops here; a damaged sheet still gets its settings, so the command
    // can finish its work and then return kExitDamaged.
    if (loaded == kExitUsage)
        return loaded;
    // Both settings files are taken from the program folder, not from the folder of the input
    // sheet.
    LoadOptions(source.options, programFile(QStringLiteral("Config.ini")));
    source.reportIni = programFile(QStringLiteral("Report.ini"));
    return loaded;
}

} // namespace cli
