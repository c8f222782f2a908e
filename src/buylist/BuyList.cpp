/*
 * Turns a calculation sheet into a purchase list. compute groups the sheet's rows by type,
 * specification, grade and weight unit, and classifies each group by its unit. Groups bought by
 * length get their pieces in millimetres, a cutting plan from cutting::solve (or one bar per piece
 * when no stock is offered), weights and notes; groups bought by area or by weight only get a
 * weight. The groups are then sorted into the summary's order. toJson, fillTable, printSettings
 * and exportTable present a computed BuyList as JSON, as a grid table, for printing and as a file.
 */
#include "buylist/BuyList.h"

#include "platform/AtomicFile.h"
#include "platform/CsvText.h"
#include "platform/FileFormat.h"
#include "platform/NumberText.h"
#include "platform/TextCodec.h"
#include "platform/XlsFile.h"
#include "sheet/SheetLayout.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringEncoder>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

namespace buylist {

namespace {

// The default is what numtext::toNumber is given for the cell's text, so callers choose what an
// empty or unreadable cell counts as.
double number(const grid::DataGrid& sheet, int col, int row, double def)
{
    return double(numtext::toNumber(sheet.text(col, row), def));
}

// Formats with the weight picture unless another is given, and gives an empty string when
// formatFloat refuses. toJson parses this text back, so a refused value comes out as 0 there.
QString shown(double v, QStringView picture = numtext::kWeight)
{
    QString out;
    return numtext::formatFloat(picture, v, out) ? out : QString();
}

// Trims and lower-cases first, so " KG/M" is nested by length. Every other unit, the empty one
// included, is Other. compute may later turn a Nested group into MadeToLength or Other.
Kind unitKind(const QString& unit)
{
    const QString u = unit.trimmed().toLower();
    if (u == u"kg/m")
        return Kind::Nested;
    if (u == u"kg/m2" || u == u"kg/m²" || u == u"kg/㎡")
        return Kind::Area;
    return Kind::Other;
}

// Millimetres, rounded up: a piece is never bought shorter than the sheet says.
cutting::Length toMM(double metres)
{
    // The small epsilon keeps a product landing a hair above a whole millimetre from gaining one.
    // For example, 6 m gives 5999.999999 and rounds up to 6000, while 6.0004 m gives 6001.
    return cutting::Length(std::ceil(metres * 1000.0 - 1e-6));
}

// Fills g.plan. A made-to-length group gets a plan built here, without the solver; every other
// group is passed to cutting::solve with its stock.
void solveGroup(Group& g)
{
    if (g.kind == Kind::MadeToLength) {
        // Each piece is its own bar: nothing to nest, nothing left over.
        cutting::Plan& plan = g.plan;
        // Bar lengths are keyed longest first, so plan.bars lists them in descending order. Pieces
        // of equal length from different parts share one bar entry but keep their own patterns.
        // For example, 3000×2, 1500×1 and 3000×1 give bars 3000×3 and 1500×1, and partLength
        // 10500.
        std::map<cutting::Length, cutting::Length, std::greater<>> bars;
        for (const cutting::Piece& p : g.pieces) {
            // Pieces with no positive count add nothing to the plan.
            if (p.count <= 0)
                continue;
            plan.pieces += p.count;
            plan.partLength += p.length * p.count;
            bars[p.length] += p.count;
            plan.patterns.push_back({p.length, p.count, {{p.length, p.tag}}, 0});
        }
        for (auto [l, n] : bars)
            plan.bars.push_back({l, n});
        // With no offcuts, the bought length, the bound and the first-fit length all equal the
        // part length. This is why gapPercent is 0 and utilisation is 1 for these groups.
        plan.boughtLength = plan.lowerBound = plan.firstFitLength = plan.partLength;
        return;
    }
    g.plan = cutting::solve(g.pieces, g.stock);
}

} // namespace

// Groups bought by length compare lengths; the others compare weights. A group with nothing bought
// gives 0 rather than dividing by zero.
double Group::utilisation() const
{
    if (kind == Kind::Nested || kind == Kind::MadeToLength)
        return plan.boughtLength > 0 ? double(plan.partLength) / double(plan.boughtLength) : 0;
    return boughtWeight > 0 ? netWeight / boughtWeight : 0;
}

// The percentage by which the plan buys more than its lower bound. For example, 12600 bought
// against a bound of 12000 gives 5. Without a bound the result is 0.
double Group::gapPercent() const
{
    return plan.lowerBound > 0 ? (double(plan.boughtLength) / double(plan.lowerBound) - 1) * 100 : 0;
}

// Groups not bought by length always count as covered. The 1e-9 slack keeps rounding in the metre
// conversion from flagging a plan that buys exactly the summary's length.
bool Group::coversSummary() const
{
    if (kind != Kind::Nested && kind != Kind::MadeToLength)
        return true;
    return boughtLengthM() + 1e-9 >= summaryLength;
}

// The 0x1f separator keeps "A"+"BC" and "AB"+"C" apart. Area allowances in Overrides are looked up
// by this same key.
QString groupKey(const Group& g)
{
    return g.type + u'\x1f' + g.spec + u'\x1f' + g.grade + u'\x1f' + g.unit;
}

BuyList compute(const grid::DataGrid& sheet, const StockSettings& settings, const Overrides& overrides)
{
    BuyList list;
    std::map<QString, size_t> index;
    std::vector<Group>& groups = list.groups;
    // Row 0 is never read.
    for (int r = 1; r < sheet.rowCount(); ++r) {
        // The rows the summary counts, read as it reads them.
        const QString& partNo = sheet.text(scPartNo, r);
        if (partNo == kMemberMarker || partNo == kSummaryMarker)
            continue;
        // The emptiness test uses the untrimmed text, so a type of blanks passes and is grouped
        // under an empty trimmed type.
        if (sheet.text(scType, r).isEmpty() || sheet.text(scSpec, r).isEmpty())
            continue;
        Group key;
        key.type = sheet.text(scType, r).trimmed();
        key.spec = sheet.text(scSpec, r).trimmed();
        key.grade = sheet.text(scGrade, r).trimmed();
        key.unit = sheet.text(scWeightUnit, r).trimmed();
        // The first row of a key creates its group, and that row's unit alone decides the kind.
        auto [it, added] = index.try_emplace(groupKey(key), groups.size());
        if (added) {
            groups.push_back(std::move(key));
            Group& g = groups.back();
            g.kind = unitKind(g.unit);
            // A length-priced type with no stock configured and no stock override is bought as
            // cut-to-size pieces instead of being nested.
            if (g.kind == Kind::Nested && settings.stockFor(g.type).empty() && !overrides.stockM)
                g.kind = Kind::MadeToLength;
        }
        Group& g = groups[it->second];
        // An unreadable member count counts as 1, while an unreadable quantity or count counts as
        // 0.
        const double members = number(sheet, scMemberCount, r, 1);
        const double quantity = number(sheet, scQuantity, r, 0);
        const double count = number(sheet, scCountValue, r, 0);
        ++g.rows;
        g.sheetRows << r;
        // For area groups this sum is an area, which toJson reports as netArea.
        g.summaryLength += quantity * count * members;
        g.netWeight += number(sheet, scTotalWeight, r, 0) * members;
        // The first row with a non-zero unit weight sets it. compute replaces it later for groups
        // bought by length.
        if (g.unitWeight == 0)
            g.unitWeight = number(sheet, scUnitWeight, r, 0);
        if (g.kind != Kind::Nested && g.kind != Kind::MadeToLength)
            continue;
        const double pieces = count * members;
        // The negated tests also reject NaN. Skipped rows still add to summaryLength and netWeight
        // above, which is what coversSummary then compares against.
        if (!(quantity > 0) || !(pieces > 0) || !std::isfinite(quantity * pieces)) {
            ++g.skippedRows;
            continue;
        }
        const QString name = partNo.trimmed().isEmpty() ? QStringLiteral("行%1").arg(r) : partNo.trimmed();
        // Fractional piece counts round up, so 2.5 becomes 3, and 2.0000000001 stays 2 because of
        // the epsilon. The tag is the index the name gets on the next line, which patternText and
        // toJson rely on.
        g.pieces.push_back({toMM(quantity), cutting::Length(std::ceil(pieces - 1e-9)), int(g.partNames.size())});
        g.partNames << name;
    }

    for (Group& g : groups) {
        if (g.kind == Kind::Nested) {
            // A stock override replaces the configured lengths for every nested group, whatever
            // its type.
            std::vector<double> offer = overrides.stockM ? *overrides.stockM : settings.stockFor(g.type);
            for (double m : offer)
                g.stock.lengths.push_back(toMM(m));
            // Kerf and trim are rounded to whole millimetres. The minimum remnant is rounded up
            // like a piece length.
            g.stock.kerf = cutting::Length(std::llround(overrides.kerfMM.value_or(settings.kerfMM)));
            g.stock.trim = cutting::Length(std::llround(overrides.trimMM.value_or(settings.trimMM)));
            g.stock.remnantMin = toMM(overrides.remnantM.value_or(settings.remnantM));
            const QString why = cutting::validate(g.pieces, g.stock);
            // A group the cutter rejects is treated as Other, and the reason becomes its note. The
            // Other branch below keeps that note.
            if (!why.isEmpty()) {
                g.kind = Kind::Other;
                g.note = why;
            }
        }
        if (g.kind == Kind::Nested || g.kind == Kind::MadeToLength) {
            solveGroup(g);
            // Weight per metre from the sheet's own totals, so the net weight is the summary's.
            const double perMetre = g.summaryLength > 0 && g.netWeight > 0 ? g.netWeight / g.summaryLength : g.unitWeight;
            g.unitWeight = perMetre;
            g.boughtWeight = g.boughtLengthM() * perMetre;
            QStringList notes;
            if (g.kind == Kind::MadeToLength)
                notes << QStringLiteral("按需定尺，不套料");
            if (g.plan.splices > 0)
                notes << QStringLiteral("需拼接 %1 处").arg(g.plan.splices);
            if (g.skippedRows > 0)
                notes << QStringLiteral("%1 行无长度或个数，未计").arg(g.skippedRows);
            if (!g.plan.boundProven)
                notes << QStringLiteral("下限为估计值");
            if (!g.coversSummary())
                notes << QStringLiteral("采购长度小于汇总长度，请核对");
            g.note = notes.join(QStringLiteral("；"));
        } else if (g.kind == Kind::Area) {
            // The allowance is a percentage with a default of 0. For example, 5 turns a 200 kg net
            // weight into 210 kg bought.
            g.allowancePercent = overrides.allowances.value(groupKey(g), 0);
            g.boughtWeight = g.netWeight * (1 + g.allowancePercent / 100);
            g.note = QStringLiteral("按面积采购，不套料");
        } else {
            g.boughtWeight = g.netWeight;
            if (g.note.isEmpty())
                g.note = g.unit.isEmpty() ? QStringLiteral("没有单重单位，不套料")
                                          : QStringLiteral("单位“%1”不是长度或面积，不套料").arg(g.unit);
        }
        // The price is per 1000 weight units. The list's cost stays empty until some group has a
        // price, so a list with no prices has no cost at all.
        g.price = settings.priceFor(g.type, g.grade);
        if (g.price)
            g.cost = g.boughtWeight / 1000 * *g.price;
        list.boughtWeight += g.boughtWeight;
        list.netWeight += g.netWeight;
        if (g.cost)
            list.cost = list.cost.value_or(0) + *g.cost;
    }

    // The summary's order: GBK bytes of type and specification, then the grade, empty last.
    QStringEncoder gbk("GBK");
    // The GBK encoder is used when Qt provides one; otherwise textcodec::toGbk does the encoding.
    auto bytes = [&gbk](const QString& t) { return gbk.isValid() ? QByteArray(gbk.encode(t)) : textcodec::toGbk(t); };
    std::vector<std::pair<std::tuple<QByteArray, bool, QByteArray, QByteArray>, size_t>> order;
    for (size_t i = 0; i < groups.size(); ++i)
        order.push_back({{bytes(groups[i].type + groups[i].spec), groups[i].grade.isEmpty(), bytes(groups[i].grade),
                          bytes(groups[i].unit)}, i});
    // In the tuple, false sorts before true, so groups without a grade come after those with one.
    // The stable sort keeps ties in the order they first appeared on the sheet. The index map is
    // stale after the move and is not used again.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Group> sorted;
    for (auto& [k, i] : order)
        sorted.push_back(std::move(groups[i]));
    groups = std::move(sorted);
    return list;
}

// Builds a nested group straight from pieces and stock, without a sheet. Its part names are all
// empty, so patternText and toJson show bare lengths.
Group rawGroup(const std::vector<cutting::Piece>& pieces, const cutting::Stock& stock)
{
    Group g;
    g.kind = Kind::Nested;
    g.pieces = pieces;
    g.stock = stock;
    g.partNames.resize(qsizetype(pieces.size()));
    g.plan = cutting::solve(pieces, stock);
    if (g.plan.splices > 0)
        g.note = QStringLiteral("需拼接 %1 处").arg(g.plan.splices);
    return g;
}

// Each bar is shown as its length divided by unit, then the suffix after a blank when one is
// given, then × and its count. The entries are joined by a full-width comma.
QString barsText(const cutting::Plan& plan, double unit, QStringView suffix)
{
    QStringList out;
    for (const cutting::BarCount& b : plan.bars)
        out << QStringLiteral("%1%2 × %3").arg(shown(double(b.length) / unit), suffix.isEmpty() ? QString() : u' ' + suffix.toString()).arg(b.count);
    return out.join(QStringLiteral("，"));
}

QString remnantsText(const cutting::Plan& plan, double unit)
{
    QStringList out;
    for (const cutting::BarCount& b : plan.remnants)
        out << QStringLiteral("%1 × %2").arg(shown(double(b.length) / unit)).arg(b.count);
    return out.join(QStringLiteral("，"));
}

// Lengths stay in millimetres as stored, and a cut with a known part name shows it in brackets.
// For example, a pattern could read "12000 × 2：6000(A1) + 5990，余 10".
QString patternText(const Group& g, const cutting::Pattern& p)
{
    QStringList cuts;
    for (const cutting::Cut& c : p.cuts) {
        const QString name = c.tag >= 0 && c.tag < g.partNames.size() ? g.partNames[c.tag] : QString();
        cuts << (name.isEmpty() ? QString::number(c.length) : QStringLiteral("%1(%2)").arg(c.length).arg(name));
    }
    return QStringLiteral("%1 × %2：%3，余 %4").arg(p.stock).arg(p.times).arg(cuts.join(QStringLiteral(" + "))).arg(p.remnant);
}

// In raw mode, names, weights and notes are left out and only the plan numbers are written. The
// total then describes the first group alone. Otherwise the total carries the list's weights,
// utilisation and cost. A missing cost is written as JSON null.
QByteArray toJson(const BuyList& list, bool raw)
{
    QJsonArray groups;
    auto counts = [](const std::vector<cutting::BarCount>& v) {
        QJsonArray a;
        for (const cutting::BarCount& b : v)
            a.append(QJsonObject{{QStringLiteral("length"), qint64(b.length)}, {QStringLiteral("count"), qint64(b.count)}});
        return a;
    };
    auto weight = [](double v) { return shown(v).toDouble(); };
    for (const Group& g : list.groups) {
        QJsonObject o;
        if (!raw) {
            o.insert(QStringLiteral("type"), g.type);
            o.insert(QStringLiteral("spec"), g.spec);
            o.insert(QStringLiteral("grade"), g.grade);
            o.insert(QStringLiteral("unit"), g.unit);
            static const char* kinds[] = {"nested", "madeToLength", "area", "other"};
            o.insert(QStringLiteral("kind"), QLatin1String(kinds[int(g.kind)]));
        }
        if (g.kind == Kind::Nested || g.kind == Kind::MadeToLength) {
            o.insert(QStringLiteral("pieces"), qint64(g.plan.pieces));
            o.insert(QStringLiteral("partLength"), qint64(g.plan.partLength));
            o.insert(QStringLiteral("bars"), counts(g.plan.bars));
            o.insert(QStringLiteral("boughtLength"), qint64(g.plan.boughtLength));
            o.insert(QStringLiteral("lowerBound"), qint64(g.plan.lowerBound));
            o.insert(QStringLiteral("boundProven"), g.plan.boundProven);
            o.insert(QStringLiteral("firstFitLength"), qint64(g.plan.firstFitLength));
            o.insert(QStringLiteral("splices"), qint64(g.plan.splices));
            o.insert(QStringLiteral("remnants"), counts(g.plan.remnants));
            QJsonArray patterns;
            for (const cutting::Pattern& p : g.plan.patterns) {
                QJsonArray cuts, parts;
                for (const cutting::Cut& c : p.cuts) {
                    cuts.append(qint64(c.length));
                    if (!raw)
                        parts.append(c.tag >= 0 && c.tag < g.partNames.size() ? g.partNames[c.tag] : QString());
                }
                QJsonObject po{{QStringLiteral("stock"), qint64(p.stock)},
                               {QStringLiteral("times"), qint64(p.times)},
                               {QStringLiteral("cuts"), cuts},
                               {QStringLiteral("remnant"), qint64(p.remnant)}};
                if (!raw)
                    po.insert(QStringLiteral("parts"), parts);
                patterns.append(po);
            }
            o.insert(QStringLiteral("patterns"), patterns);
        }
        if (!raw) {
            if (g.kind == Kind::Area) {
                o.insert(QStringLiteral("netArea"), weight(g.summaryLength));
                o.insert(QStringLiteral("allowance"), g.allowancePercent);
            }
            o.insert(QStringLiteral("netWeight"), weight(g.netWeight));
            o.insert(QStringLiteral("boughtWeight"), weight(g.boughtWeight));
            o.insert(QStringLiteral("cost"), g.cost ? QJsonValue(weight(*g.cost)) : QJsonValue());
            o.insert(QStringLiteral("coversSummary"), g.coversSummary());
            if (!g.note.isEmpty())
                o.insert(QStringLiteral("note"), g.note);
        }
        groups.append(o);
    }
    QJsonObject total;
    if (raw && !list.groups.empty()) {
        const Group& g = list.groups.front();
        // Sums the bar counts. For example, 6000×3 and 9000×2 give 5.
        total.insert(QStringLiteral("bars"), qint64(std::accumulate(g.plan.bars.begin(), g.plan.bars.end(), cutting::Length(0),
                                                                    [](cutting::Length a, const cutting::BarCount& b) { return a + b.count; })));
        total.insert(QStringLiteral("boughtLength"), qint64(g.plan.boughtLength));
        total.insert(QStringLiteral("lowerBound"), qint64(g.plan.lowerBound));
        total.insert(QStringLiteral("firstFitLength"), qint64(g.plan.firstFitLength));
    } else {
        total.insert(QStringLiteral("boughtWeight"), weight(list.boughtWeight));
        total.insert(QStringLiteral("netWeight"), weight(list.netWeight));
        total.insert(QStringLiteral("utilisation"), weight(list.utilisation()));
        total.insert(QStringLiteral("cost"), list.cost ? QJsonValue(weight(*list.cost)) : QJsonValue());
    }
    QJsonObject root{{QStringLiteral("groups"), groups}, {QStringLiteral("total"), total}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact) + '\n';
}

// Lays out a header in row 0, one line per group from row 1, and the total line after them. One
// empty row follows, then a caption row and one row per pattern for each nested group. For
// example, three groups put the total in row 4 and the plans from row 6. Returns the total row's
// index. The cost column is hidden when the list has no cost.
int fillTable(const BuyList& list, grid::DataGrid& g)
{
    static const struct {
        const char16_t* title;
        int width;
        grid::HAlign align;
    } columns[kColCount] = {
        {u"序号", 30, grid::HAlign::General},          {u"类型规格", 160, grid::HAlign::Left},
        {u"材料牌号", 60, grid::HAlign::Center},       {u"件数", 50, grid::HAlign::Right},
        {u"零件总长(m)或面积(m2)", 90, grid::HAlign::Right}, {u"采购定尺", 150, grid::HAlign::Left},
        {u"采购长度(m)", 80, grid::HAlign::Right},     {u"采购重量(Kg)", 90, grid::HAlign::Right},
        {u"净重(Kg)", 90, grid::HAlign::Right},         {u"利用率(%)", 60, grid::HAlign::Right},
        {u"余料(m)", 100, grid::HAlign::Left},         {u"下限(m)", 80, grid::HAlign::Right},
        {u"差距(%)", 55, grid::HAlign::Right},          {u"金额(元)", 80, grid::HAlign::Right},
        {u"备注", 160, grid::HAlign::Left},
    };
    g.beginUpdate();
    g.setColCount(kColCount);
    g.setRowCount(1);
    g.setFixedRows(1);
    g.setFixedCols(1);
    for (int c = 0; c < kColCount; ++c) {
        g.setText(c, 0, QString::fromUtf16(columns[c].title));
        g.setColWidth(c, columns[c].width);
        g.setColAlign(c, columns[c].align);
        g.setColVisible(c, c != bcCost || list.cost.has_value());
    }
    int row = 1;
    const int lines = int(list.groups.size());
    // The header, the group lines and the total line. Growing to take the plans happens further
    // on.
    g.setRowCount(lines + 2);
    for (const Group& grp : list.groups) {
        g.setText(bcNo, row, QString::number(row));
        g.setText(bcTypeSpec, row, grp.type + grp.spec);
        g.setText(bcGrade, row, grp.grade);
        // This is the summary's length or area. For groups bought by length it is replaced below
        // by the plan's part length in metres.
        g.setText(bcPartLength, row, shown(grp.summaryLength));
        g.setText(bcNetWeight, row, shown(grp.netWeight));
        g.setText(bcBoughtWeight, row, shown(grp.boughtWeight));
        g.setText(bcUtilisation, row, shown(grp.utilisation() * 100, u"0.#"));
        if (grp.kind == Kind::Nested || grp.kind == Kind::MadeToLength) {
            g.setText(bcPieces, row, QString::number(grp.plan.pieces));
            g.setText(bcPartLength, row, shown(double(grp.plan.partLength) / 1000));
            g.setText(bcBars, row, grp.kind == Kind::Nested ? barsText(grp.plan) : QStringLiteral("按需"));
            g.setText(bcBoughtLength, row, shown(grp.boughtLengthM()));
            g.setText(bcRemnants, row, remnantsText(grp.plan));
            g.setText(bcLowerBound, row, shown(double(grp.plan.lowerBound) / 1000));
            g.setText(bcGap, row, shown(grp.gapPercent(), u"0.#"));
        } else if (grp.kind == Kind::Area) {
            g.setText(bcBars, row, QStringLiteral("加放 %1%").arg(shown(grp.allowancePercent, u"0.##")));
        }
        if (grp.cost)
            g.setText(bcCost, row, shown(*grp.cost, u"0.##"));
        g.setText(bcNote, row, grp.note);
        ++row;
    }
    const int total = row;
    g.setText(bcTypeSpec, total, kTotalCaption.toString());
    g.setText(bcBoughtWeight, total, shown(list.boughtWeight));
    g.setText(bcNetWeight, total, shown(list.netWeight));
    g.setText(bcUtilisation, total, shown(list.utilisation() * 100, u"0.#"));
    if (list.cost)
        g.setText(bcCost, total, shown(*list.cost, u"0.##"));
    // The cutting plans below the lines: what the cutting shop works from.
    int plans = 0;
    // Only nested groups get cutting plans; made-to-length groups already show "按需" in the bars
    // column.
    for (const Group& grp : list.groups)
        if (grp.kind == Kind::Nested)
            plans += 1 + int(grp.plan.patterns.size());
    if (plans > 0) {
        g.setRowCount(total + 2 + plans);
        row = total + 2;
        for (const Group& grp : list.groups) {
            if (grp.kind != Kind::Nested)
                continue;
            g.setText(bcTypeSpec, row, QStringLiteral("切割方案：") + grp.type + grp.spec + u' ' + grp.grade);
            ++row;
            for (const cutting::Pattern& p : grp.plan.patterns) {
                g.setText(bcBars, row, patternText(grp, p));
                ++row;
            }
        }
    }
    g.setCurrentCell(bcTypeSpec, 1);
    g.endUpdate();
    return total;
}

// A landscape A4 page in millimetres, with the project name on the left and page numbers on the
// right of the header. The table is fitted to the page width, and its row 0 and column 0 serve as
// the title row and column.
gridprint::PrintSettings printSettings(const grid::DataGrid& table, const QString& projectName)
{
    gridprint::PrintSettings s;
    s.paperWidthMM = 296.93;
    s.paperHeightMM = 209.97;
    s.portrait = false;
    s.topMM = 12;
    s.leftMM = 12;
    s.rightMM = 12;
    s.bottomMM = 8;
    s.headerMM = 20;
    s.footerMM = 6;
    s.title = kTitle.toString();
    s.titleFont.name = QStringLiteral("黑体");
    s.titleFont.height = -19;
    s.titleAlign = grid::HAlign::Center;
    const grid::GridFont font = table.font();
    s.headers = {{QStringLiteral("工程名称：") + projectName, grid::HAlign::Left, 2, 0, font},
                 {QStringLiteral("第&[Page]页 共&[Pages]页"), grid::HAlign::Right, 2, 3, font}};
    s.heavyBorder = true;
    s.gridLines = true;
    s.lineTwips = 8;
    s.fitToPageWidth = true;
    s.titleRow = 0;
    s.titleRowCount = 1;
    s.titleCol = 0;
    s.titleColCount = 1;
    s.printAll = true;
    return s;
}

QString exportFilter()
{
    return QStringLiteral("Excel文件(*.xls);;Excel 2007文件(*.xlsx);;CSV文件(*.csv)");
}

// The format is chosen by the case-insensitive suffix of the path. An unknown suffix fails without
// writing anything, and any writer's reason is wrapped by cannotSaveMessage.
bool exportTable(const grid::DataGrid& table, const QString& path, QString& error)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    QString why;
    bool ok = false;
    if (suffix == u"xls") {
        ok = xls::writeXls(table, kTitle.toString(), path, why);
    } else if (suffix == u"xlsx") {
        ok = xls::writeXlsx(table, kTitle.toString(), path, why);
    } else if (suffix == u"csv") {
        // The CSV starts with a UTF-8 byte order mark. Hidden columns, such as the cost column
        // when there is no cost, are left out of every record.
        QByteArray out("\xEF\xBB\xBF");
        for (int r = 0; r < table.rowCount(); ++r) {
            QStringList fields;
            for (int c = 0; c < table.colCount(); ++c)
                if (table.colVisible(c))
                    fields << table.text(c, r);
            csv::appendRecord(out, fields);
        }
        ok = AtomicFile::writeFile(path, out, &why);
    } else {
        error = QStringLiteral("无法保存文件“%1”：不支持的文件类型，可用的扩展名是 .xls、.xlsx、.csv、.pdf").arg(path);
        return false;
    }
    if (!ok)
        error = fileformats::cannotSaveMessage(path, why);
    return ok;
}

} // namespace buylist
