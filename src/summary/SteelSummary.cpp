#include "summary/SteelSummary.h"

#include "platform/AtomicFile.h"
#include "platform/CsvText.h"
#include "platform/FileFormat.h"
#include "platform/NumberText.h"
#include "platform/TextCodec.h"
#include "platform/XlsFile.h"
#include "sheet/SheetLayout.h"
#include "sheet/TSheetCalc.h"

#include <QByteArray>
#include <QFileInfo>
#include <QStringList>
#include <QHashFunctions>
#include <QStringEncoder>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace steelsummary {

namespace {

struct ColumnLayout {
    const char16_t* title;
    int width;              // 0: the grid's default width; -1: hidden
    grid::HAlign align;
};

constexpr ColumnLayout kSumColumns[kSumColCount] = {
    {u"序号", 30, grid::HAlign::General},
    {u"类型规格", 200, grid::HAlign::Left},
    {u"材料牌号", 80, grid::HAlign::Center},
    {u"总长(m)或面积(m2)", 120, grid::HAlign::Right},
    {u"总重量(Kg)", 100, grid::HAlign::Right},
    {u"总面积(m2)", 100, grid::HAlign::Right},
    {u"类型", -1, grid::HAlign::General},
    {u"规格", -1, grid::HAlign::General},
};

// The detail copies the sheet's columns under the sheet's titles, with its own widths.
constexpr ColumnLayout kDetailColumns[kDetailColCount] = {
    {u"序号", 35, grid::HAlign::General},
    {nullptr, 55, grid::HAlign::Center},    // 定额编号
    {nullptr, 120, grid::HAlign::Left},     // 构件名称
    {nullptr, 55, grid::HAlign::Center},    // 零件编号
    {nullptr, 70, grid::HAlign::Center},    // 类型
    {nullptr, 70, grid::HAlign::Center},    // 规格
    {nullptr, 50, grid::HAlign::Center},    // 牌号
    {nullptr, 180, grid::HAlign::Left},     // 长度m(面积m2)计算公式
    {nullptr, 65, grid::HAlign::Right},     // 数量
    {nullptr, 80, grid::HAlign::Center},    // 个数计算式
    {nullptr, -1, grid::HAlign::Right},     // 个数值
    {nullptr, 65, grid::HAlign::Right},     // 单重
    {nullptr, 70, grid::HAlign::Center},    // 单重(单位)
    {nullptr, 80, grid::HAlign::Right},     // 总重量(Kg)
    {nullptr, 70, grid::HAlign::Right},     // 表面积(m2)
    {nullptr, 80, grid::HAlign::Right},     // 总面积(m2)
    {nullptr, 50, grid::HAlign::Center},    // 变量
    {nullptr, 80, grid::HAlign::Left},      // 备注
    {nullptr, -1, grid::HAlign::General},   // ID
    {nullptr, -1, grid::HAlign::General},   // SID
    {nullptr, 0, grid::HAlign::General},    // 构件数
};

void applyColumns(grid::DataGrid& g, const ColumnLayout* columns, int count, int rowHeight)
{
    g.setColCount(count);
    g.setRowCount(std::max(g.rowCount(), 1));
    g.setFixedRows(1);
    g.setFixedCols(1);
    for (int c = 0; c < count; ++c) {
        const ColumnLayout& l = columns[c];
        g.setText(c, 0, l.title ? QString::fromUtf16(l.title) : QString::fromUtf16(sheetColumn(c).title));
        g.setColVisible(c, l.width >= 0);
        g.setColWidth(c, l.width > 0 ? l.width : g.defaultColWidth());
        g.setColAlign(c, l.align);
    }
    // Headings centred, also on paper and in workbooks, as the window's header shows them.
    grid::GridStyle heading;
    heading.hAlign = grid::HAlign::Center;
    const quint32 headingStyle = g.addStyle(heading);
    for (int c = 0; c < count; ++c)
        g.setCellStyle(c, 0, headingStyle);
    g.setDefaultRowHeight(rowHeight);
    g.setRowHeight(0, rowHeight);
}

// A group: trimmed type, specification and grade. The views point into the sheet's own
// texts, so finding a row's group costs no allocation.
struct Key {
    QStringView type;
    QStringView spec;
    QStringView grade;
    bool operator==(const Key&) const = default;
};

struct KeyHash {
    size_t operator()(const Key& k) const noexcept
    {
        size_t seed = qHash(k.type);
        seed = seed * 31 + qHash(k.spec);
        return seed * 31 + qHash(k.grade);
    }
};

struct Group {
    Key key;
    int firstRow = 0;       // the row whose untrimmed type and specification the summary keeps
    double length = 0;
    double weight = 0;
    double area = 0;
    QByteArray typeSpecBytes;   // GBK, for the order
    QByteArray gradeBytes;
    QByteArray typeBytes;
};

// The texts of one sheet row, read straight from the row: the scan reads nine cells of every
// row, and going through the grid's lookup for each was most of its time.
class RowTexts {
public:
    RowTexts(const grid::DataGrid& sheet, int r)
        : m_cells(sheet.row(r).cells)
        , m_cols(size_t(sheet.colCount()))
    {
    }
    const QString& operator[](int c) const
    {
        static const QString empty;
        return size_t(c) < m_cells.size() && size_t(c) < m_cols ? m_cells[size_t(c)].text : empty;
    }

private:
    const std::vector<grid::GridCell>& m_cells;
    size_t m_cols;
};

// The rows that can make up a group: no member or summary row, type and specification
// present (a cell of blanks counts as present and gives an empty part).
bool qualifies(const RowTexts& row)
{
    // "*" or "**" exactly; most part numbers are longer or not a star, so the length goes first.
    const QString& partNo = row[scPartNo];
    if (partNo.size() <= 2 && (partNo == kMemberMarker || partNo == kSummaryMarker))
        return false;
    return !row[scType].isEmpty() && !row[scSpec].isEmpty();
}

Key keyOf(const RowTexts& row)
{
    return Key{QStringView(row[scType]).trimmed(), QStringView(row[scSpec]).trimmed(), QStringView(row[scGrade]).trimmed()};
}

double number(const RowTexts& row, int col, double def)
{
    return double(numtext::toNumber(row[col], def));
}

QString shown(double value)
{
    QString out;
    // A sum beyond what a double holds shows the sheet's own error text and adds nothing to the total.
    if (!numtext::formatFloat(numtext::kWeight, value, out))
        return TSheetCalc::kFormulaError;
    return out;
}

// Ordinal GBK order of type + specification, then of the grade with an empty grade after
// the others; the type alone parts groups whose joined texts happen to be equal.
bool groupBefore(const Group* a, const Group* b)
{
    if (int c = a->typeSpecBytes.compare(b->typeSpecBytes); c != 0)
        return c < 0;
    if (a->gradeBytes.isEmpty() != b->gradeBytes.isEmpty())
        return b->gradeBytes.isEmpty();
    if (int c = a->gradeBytes.compare(b->gradeBytes); c != 0)
        return c < 0;
    if (int c = a->typeBytes.compare(b->typeBytes); c != 0)
        return c < 0;
    // Texts GBK cannot hold all become '?': their own order keeps the result stable.
    const QString ta = a->key.type.toString() + a->key.spec.toString() + a->key.grade.toString();
    const QString tb = b->key.type.toString() + b->key.spec.toString() + b->key.grade.toString();
    return ta < tb;
}

} // namespace

void setupSumGrid(grid::DataGrid& sum)
{
    applyColumns(sum, kSumColumns, kSumColCount, 22);
    // The grade wraps, and rows grow to fit it.
    sum.setColWordWrap(smGrade, true);
    sum.setAutoRowHeight(true);
}

void setupReGrid(grid::DataGrid& detail)
{
    applyColumns(detail, kDetailColumns, kDetailColCount, 20);
}

int aggregate(const grid::DataGrid& sheet, grid::DataGrid& sum, IRefreshReporter* reporter)
{
    const int n = sheet.rowCount();
    if (reporter)
        reporter->showProgress(std::max(n - 1, 0));

    std::vector<Group> groups;
    std::unordered_map<Key, int, KeyHash> index;
    for (int r = 1; r < n; ++r) {
        // A rare report keeps the progress bar from costing more than the scan.
        if (reporter && (r & 1023) == 0)
            reporter->setProgress(r);
        const RowTexts row(sheet, r);
        if (!qualifies(row))
            continue;
        const Key key = keyOf(row);
        auto [it, added] = index.try_emplace(key, int(groups.size()));
        if (added) {
            groups.push_back(Group{});
            groups.back().key = key;
            groups.back().firstRow = r;
        }
        Group& g = groups[size_t(it->second)];
        const double members = number(row, scMemberCount, 1);
        g.length += number(row, scQuantity, 0) * number(row, scCountValue, 0) * members;
        g.weight += number(row, scTotalWeight, 0) * members;
        g.area += number(row, scTotalArea, 0) * members;
    }
    if (reporter)
        reporter->setProgress(std::max(n - 1, 0));

    std::vector<const Group*> order;
    order.reserve(groups.size());
    // One encoder for all the keys: opening a converter costs more than a key's text.
    QStringEncoder gbk("GBK");
    auto bytes = [&gbk](QStringView text) -> QByteArray {
        return gbk.isValid() ? QByteArray(gbk.encode(text)) : textcodec::toGbk(text.toString());
    };
    for (Group& g : groups) {
        g.typeBytes = bytes(g.key.type);
        g.typeSpecBytes = g.typeBytes + bytes(g.key.spec);
        g.gradeBytes = bytes(g.key.grade);
        order.push_back(&g);
    }
    std::sort(order.begin(), order.end(), groupBefore);

    sum.beginUpdate();
    setupSumGrid(sum);
    sum.setRowCount(1);
    sum.setRowCount(int(order.size()) + 2);
    double totalWeight = 0;
    double totalArea = 0;
    int row = 1;
    for (const Group* g : order) {
        sum.setText(smNo, row, QString::number(row));
        sum.setText(smTypeSpec, row, g->key.type.toString() + g->key.spec.toString());
        sum.setText(smGrade, row, g->key.grade.toString());
        sum.setText(smLength, row, shown(g->length));
        const QString weight = shown(g->weight);
        const QString area = shown(g->area);
        sum.setText(smWeight, row, weight);
        sum.setText(smArea, row, area);
        sum.setText(smType, row, sheet.text(scType, g->firstRow));
        sum.setText(smSpec, row, sheet.text(scSpec, g->firstRow));
        // The total adds what the rows show, so it agrees with a sum made by hand.
        totalWeight += double(numtext::toNumber(weight, 0));
        totalArea += double(numtext::toNumber(area, 0));
        ++row;
    }
    sum.setText(smTypeSpec, row, kTotalCaption.toString());
    sum.setText(smWeight, row, shown(totalWeight));
    sum.setText(smArea, row, shown(totalArea));
    sum.setCurrentCell(smTypeSpec, 1);
    sum.endUpdate();

    if (reporter)
        reporter->hideProgress();
    return int(order.size());
}

bool isTotalRow(const grid::DataGrid& sum, int row)
{
    return row > 0 && row == sum.rowCount() - 1 && sum.text(smTypeSpec, row) == kTotalCaption;
}

int fillDetail(const grid::DataGrid& sheet, const grid::DataGrid& sum, int sumRow, grid::DataGrid& detail)
{
    detail.beginUpdate();
    setupReGrid(detail);
    detail.setRowCount(1);
    int added = 0;
    if (sumRow > 0 && sumRow < sum.rowCount() && !isTotalRow(sum, sumRow)) {
        const Key want{QStringView(sum.text(smType, sumRow)).trimmed(), QStringView(sum.text(smSpec, sumRow)).trimmed(),
                       QStringView(sum.text(smGrade, sumRow)).trimmed()};
        std::vector<int> rows;
        for (int r = 1; r < sheet.rowCount(); ++r)
            if (const RowTexts row(sheet, r); qualifies(row) && keyOf(row) == want)
                rows.push_back(r);
        detail.setRowCount(int(rows.size()) + 1);
        for (int r : rows) {
            ++added;
            detail.setText(0, added, QString::number(r));
            for (int c = 1; c < kDetailColCount; ++c)
                detail.setText(c, added, sheet.text(c, r));
        }
    }
    detail.setCurrentCell(1, 1);
    detail.endUpdate();
    return added;
}

int detailSheetRow(const grid::DataGrid& detail, int detailRow, const grid::DataGrid& sheet)
{
    if (detailRow < 1 || detailRow >= detail.rowCount())
        return -1;
    bool ok = false;
    const int r = detail.text(0, detailRow).toInt(&ok);
    return ok && r >= 1 && r < sheet.rowCount() ? r : -1;
}

QByteArray summaryCsv(const grid::DataGrid& sum)
{
    QByteArray out("\xEF\xBB\xBF");
    for (int r = 0; r < sum.rowCount(); ++r) {
        QStringList fields;
        for (int c = 0; c < sum.colCount(); ++c)
            if (sum.colVisible(c))
                fields << sum.text(c, r);
        csv::appendRecord(out, fields);
    }
    return out;
}

QString exportFilter()
{
    return QStringLiteral("Excel文件(*.xls);;Excel 2007文件(*.xlsx);;CSV文件(*.csv)");
}

QString unsupportedExportMessage(const QString& path)
{
    return QStringLiteral("无法保存文件“%1”：不支持的文件类型，可用的扩展名是 .xls、.xlsx、.csv").arg(path);
}

bool exportSummary(const grid::DataGrid& sum, const QString& path, QString& error)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    // The sums are numbers a workbook can add up; names, grades and specifications ("-10")
    // stay texts.
    xls::ColumnKinds kinds(kSumColCount, xls::ColumnKind::Text);
    for (int c : {int(smNo), int(smLength), int(smWeight), int(smArea)})
        kinds[size_t(c)] = xls::ColumnKind::Number;
    QString why;
    bool ok = false;
    if (suffix == u"xls")
        ok = xls::writeXls(sum, kSheetName.toString(), path, why, kinds);
    else if (suffix == u"xlsx")
        ok = xls::writeXlsx(sum, kSheetName.toString(), path, why, kinds);
    else if (suffix == u"csv")
        ok = AtomicFile::writeFile(path, summaryCsv(sum), &why);
    else {
        error = unsupportedExportMessage(path);
        return false;
    }
    if (!ok)
        error = fileformats::cannotSaveMessage(path, why);
    return ok;
}

QString projectName(const QString& caption)
{
    const qsizetype slash = std::max(caption.lastIndexOf(u'/'), caption.lastIndexOf(u'\\'));
    const QString file = caption.mid(slash + 1);
    // The document types all have a point and three letters; a name without any keeps all of it.
    if (file.size() >= 4 && file[file.size() - 4] == u'.')
        return file.left(file.size() - 4);
    const qsizetype dot = file.lastIndexOf(u'.');
    return dot > 0 ? file.left(dot) : file;
}

gridprint::PrintSettings printSettings(const grid::DataGrid& sum, const QString& projectName, bool withHeader)
{
    gridprint::PrintSettings s;
    s.paperWidthMM = 209.97;
    s.paperHeightMM = 296.93;
    s.portrait = true;
    s.topMM = 15;
    s.leftMM = 12;
    s.rightMM = 12;
    s.bottomMM = 6;
    s.headerMM = 20;
    s.footerMM = 6;
    s.title = kPrintTitle.toString();
    s.titleFont.name = QStringLiteral("黑体");
    s.titleFont.height = -19;
    s.titleAlign = grid::HAlign::Center;
    if (withHeader) {
        const grid::GridFont font = sum.font();
        s.headers = {{QStringLiteral("工程名称：") + projectName, grid::HAlign::Left, 2, 0, font},
                     {QStringLiteral("第&[Page]页 共&[Pages]页"), grid::HAlign::Right, 2, 3, font}};
    }
    s.heavyBorder = true;
    s.gridLines = true;
    s.lineTwips = 8;    // the printer's own line: the summary has no Report.ini of its own
    s.extendToPageHeight = true;
    s.fitToPageWidth = true;
    s.titleRow = 0;
    s.titleRowCount = 1;
    s.titleCol = 0;
    s.titleColCount = 1;
    s.printAll = true;
    return s;
}

grid::Color printColor(int col, int row)
{
    Q_UNUSED(col)
    Q_UNUSED(row)
    // Monochrome: no cell prints a background.
    return grid::clWindow;
}

} // namespace steelsummary
