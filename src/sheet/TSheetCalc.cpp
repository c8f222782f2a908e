#include "sheet/TSheetCalc.h"

#include "formula/FormulaText.h"
#include "platform/NumberText.h"
#include "sheet/SheetLayout.h"
#include "platform/AppOptions.h"

#include <algorithm>
#include <climits>
#include <cmath>

using namespace numtext;

const QString TSheetCalc::kFormulaError = QStringLiteral("公式错误");
const QString TSheetCalc::kSumError = QStringLiteral("SUM中变量非法");
const QString TSheetCalc::kRefreshStatus = QStringLiteral("正在进行刷新重算......");
const QString TSheetCalc::kReadyStatus = QStringLiteral("就绪");

namespace {

// Whether put() can show the value (it throws where it cannot).
bool showable(long double v)
{
    return std::isfinite(v) && std::isfinite(double(std::fabs(v)));
}

bool isBlankText(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() > 0x20)
            return false;
    return true;
}

} // namespace

TSheetCalc::TSheetCalc(grid::DataGrid& grid, const TAppOptions& options)
    : m_grid(grid)
    , m_options(options)
    , m_connectionContext(new QObject)
{
    QObject::connect(&m_grid, &grid::DataGrid::cellValueChanged, m_connectionContext,
                     [this](int col, int row) { EGridCellValueChanged(col, row); });
}

TSheetCalc::~TSheetCalc()
{
    delete m_connectionContext;
}

long double TSheetCalc::num(int col, int row, long double def) const
{
    return toNumber(m_grid.text(col, row), def);
}

void TSheetCalc::put(int col, int row, QStringView picture, long double value)
{
    // Results are written from inside the value-changed handler or F9, where a write
    // raises no event; writing the same text again would only churn memory, so the text
    // is built on the stack and becomes a QString only when the cell changes.
    char text[kMaxNumberText];
    const int n = formatFloat(picture, value, text);
    if (n < 0)
        throw NumberError{};
    const QLatin1String latin(text, n);
    if (m_grid.text(col, row) != latin)
        m_grid.setText(col, row, QString(latin));
}

void TSheetCalc::putAmount(int col, int row, QStringView picture, long double value)
{
    put(col, row, picture, value);
    m_grid.setCellColor(col, row, m_options.Amount);
}

void TSheetCalc::clearResult(int col, int row)
{
    m_grid.setText(col, row, QString());
    m_grid.setCellColor(col, row, grid::clWindow);
}

// ---------------------------------------------------------------------------
// Indexes

void TSheetCalc::ensureMemberIndex() const
{
    const quint64 rev = m_grid.columnRevision(scPartNo);
    const quint64 st = m_grid.structureRevision();
    if (rev == m_memberRev && st == m_memberStruct)
        return;
    m_memberRows.clear();
    const int rows = m_grid.rowCount();
    for (int r = 1; r < rows; ++r)
        if (isMember(m_grid, r))
            m_memberRows.push_back(r);
    m_memberRev = rev;
    m_memberStruct = st;
}

void TSheetCalc::patchMemberIndex(int row) const
{
    // The index was current up to this one change of a marker cell: patched instead of
    // rebuilt over the whole sheet, so typing part numbers stays cheap on big sheets.
    if (m_memberRows.empty() && m_memberRev == ~quint64(0))
        return;
    if (m_memberStruct != m_grid.structureRevision() || m_memberRev + 1 != m_grid.columnRevision(scPartNo))
        return;
    auto it = std::lower_bound(m_memberRows.begin(), m_memberRows.end(), row);
    const bool was = it != m_memberRows.end() && *it == row;
    const bool now = isMember(m_grid, row);
    if (now && !was)
        m_memberRows.insert(it, row);
    else if (was && !now)
        m_memberRows.erase(it);
    m_memberRev = m_grid.columnRevision(scPartNo);
}

int TSheetCalc::memberAbove(int row) const
{
    ensureMemberIndex();
    auto it = std::lower_bound(m_memberRows.begin(), m_memberRows.end(), row);
    return it == m_memberRows.begin() ? 0 : *(it - 1);
}

int TSheetCalc::memberAfter(int row) const
{
    ensureMemberIndex();
    auto it = std::upper_bound(m_memberRows.begin(), m_memberRows.end(), row);
    return it == m_memberRows.end() ? m_grid.rowCount() : *it;
}

void TSheetCalc::ensureVariableIndex() const
{
    const quint64 rev = m_grid.columnRevision(scVariable);
    const quint64 st = m_grid.structureRevision();
    if (rev == m_varRev && st == m_varStruct)
        return;
    m_varRows.clear();
    m_varIndex.clear();
    const int rows = m_grid.rowCount();
    for (int r = 1; r < rows; ++r) {
        const QString& name = m_grid.text(scVariable, r);
        if (!name.isEmpty()) {
            m_varRows.push_back(r);
            m_varIndex[name].push_back(r);
        }
    }
    m_varRev = rev;
    m_varStruct = st;
}

// ---------------------------------------------------------------------------
// Formula text

void TSheetCalc::BuildVariableTable()
{
    // The index may have been brought up to date by a SUM term in between, so the names
    // remember which state of the index they were taken from.
    ensureVariableIndex();
    if (m_varNames.isEmpty() || m_namesRev != m_varRev || m_namesStruct != m_varStruct) {
        // Every row's variable is in the table; the evaluator takes the first entry of a
        // name, so the topmost row defining it wins.
        QStringList names;
        names.reserve(qsizetype(m_varRows.size()) + 1);
        names.append(QStringLiteral("0"));
        for (int r : m_varRows)
            names.append(m_grid.text(scVariable, r));
        m_varNames = std::move(names);
        m_namesRev = m_varRev;
        m_namesStruct = m_varStruct;
        ++m_varNamesGeneration;
    }
    m_varValues.assign(m_varRows.size() + 1, 0.0L);
    for (size_t i = 0; i < m_varRows.size(); ++i)
        m_varValues[i + 1] = num(scTotalWeight, m_varRows[i], 0);
}

QString TSheetCalc::NormaliseFormula(int col, int row)
{
    const QString& cellText = m_grid.text(col, row);
    if (cellText.isEmpty())
        return ExpandSums(QString(), row);
    QString text = formulatext::normaliseForCell(cellText);
    if (text != cellText)
        m_grid.setText(col, row, text);
    return ExpandSums(formulatext::stripForEvaluator(std::move(text)), row);
}

QString TSheetCalc::sumLookup(const QString& arg, bool prefix)
{
    ensureVariableIndex();
    std::vector<int> rows;
    if (prefix) {
        for (auto it = m_varIndex.lower_bound(arg); it != m_varIndex.end() && it->first.startsWith(arg); ++it)
            rows.insert(rows.end(), it->second.begin(), it->second.end());
        std::sort(rows.begin(), rows.end());
    } else {
        auto it = m_varIndex.find(arg);
        if (it != m_varIndex.end())
            rows = it->second;
    }
    // A member being refreshed is summed as its parts show now for the summary reading it.
    if (m_pendingMember > 0 && std::binary_search(rows.begin(), rows.end(), m_pendingMember))
        computeMember(m_pendingMember);
    QString out = QStringLiteral("0");
    for (int r : rows) {
        const QString& w = m_grid.text(scTotalWeight, r);
        if (w.isEmpty())
            continue;
        if (!w.startsWith(u'-'))
            out += u'+';
        out += w;
    }
    return out;
}

QString TSheetCalc::ExpandSums(const QString& text, int row)
{
    QString result = text;
    const bool ok = formulatext::expandSums(
        result, [this](const QString& arg, bool prefix) { return sumLookup(arg, prefix); });
    if (!ok) {
        m_grid.setText(scQuantity, row, kSumError);
        m_sumFailed = true;
        return text;
    }
    return result;
}

// ---------------------------------------------------------------------------
// Recalculation

void TSheetCalc::EGridCellValueChanged(int col, int row)
{
    if (row < 1 || row >= m_grid.rowCount())
        return;
    try {
        switch (col) {
        case scPartNo: {
            const QString& marker = m_grid.text(scPartNo, row);
            if (marker == kMemberMarker)
                m_grid.setText(scType, row, kMemberTypeText.toString());
            else if (marker == kSummaryMarker)
                m_grid.setText(scType, row, kSummaryTypeText.toString());
            patchMemberIndex(row);
            memberBoundaryChanged(row);
            break;
        }
        case scLengthFormula:
            if (isBlankText(m_grid.text(col, row))) {
                clearResult(scQuantity, row);
                clearResult(scTotalWeight, row);
                clearResult(scTotalArea, row);
                // The cleared weight leaves the member even though nothing is evaluated.
                RecalcMember(row);
            }
            RecalcCell(scLengthFormula, row);
            break;
        case scCountFormula:
            if (isBlankText(m_grid.text(col, row))) {
                // A failed length keeps its error; an empty count formula does not mend it.
                if (isMember(m_grid, row) || !lengthFailed(row))
                    clearResult(scTotalWeight, row);
                clearResult(scTotalArea, row);
                // The old count would multiply a length typed later; evaluated again below
                // where the row has one, empty (counting 1) where it has none.
                clearResult(scCountValue, row);
                RecalcMember(row);
            }
            RecalcCell(scCountFormula, row);
            break;
        case scUnitWeight:
            if (!isChapter(m_grid, row) && !isSummary(m_grid, row) && (isMember(m_grid, row) || !lengthFailed(row))) {
                putAmount(scTotalWeight, row, kWeight,
                          num(scQuantity, row, 0) * num(scCountValue, row, 1) * num(scUnitWeight, row, 0));
                RecalcMember(row);
            }
            break;
        case scSurfaceArea:
            if (!isChapter(m_grid, row) && !isSummary(m_grid, row)) {
                putAmount(scTotalArea, row, kCount,
                          num(scSurfaceArea, row, 0) * num(scQuantity, row, 0) * num(scCountValue, row, 1));
                RecalcMember(row);
            }
            break;
        case scTotalWeight:
        case scTotalArea:
        case scMemberCount:
            // A total typed over by hand is what the part shows: its member adds it up and
            // gives the row its count again, which follows the member, never the hand.
            if (!isMember(m_grid, row))
                RecalcMember(row);
            break;
        case scCountValue:
            // A member's count typed over by hand: its totals and its parts follow it.
            if (isMember(m_grid, row)) {
                if (m_clearing)
                    m_clearedMembers.insert(row);
                else
                    computeMemberSafely(row);
            }
            break;
        default:
            break;
        }
    } catch (...) {
        // A product too large to show; the row says so instead of a number.
        m_grid.setText(scTotalWeight, row, kFormulaError);
    }
}

void TSheetCalc::RecalcCell(int col, int row)
{
    m_sumFailed = false;
    try {
        recalcCellBody(col, row);
        return;
    } catch (...) {
        m_grid.setText(scTotalWeight, row, kFormulaError);
    }
    // A failed length leaves no quantity behind: an old one would turn into a weight on
    // the next count pass and hide the error. An illegal SUM term keeps its own text there.
    // The area taken from the old quantity goes with it, as the next count pass would.
    if (col == scLengthFormula && !m_sumFailed && !isMember(m_grid, row) && !isSummary(m_grid, row)) {
        m_grid.setText(scQuantity, row, QString());
        try {
            if (!m_grid.text(scSurfaceArea, row).isEmpty() && !isChapter(m_grid, row))
                putAmount(scTotalArea, row, kCount, 0);
        } catch (...) {
        }
    }
    // The member shows what its parts show now, the error counting 0.
    try {
        RecalcMember(row);
    } catch (...) {
    }
}

bool TSheetCalc::lengthFailed(int row) const
{
    // The error text tells a failed length from one not computed yet (a sheet just read
    // from CSV has formulas without quantities).
    long double quantity = 0;
    return m_grid.text(scTotalWeight, row) == kFormulaError && !isBlankText(m_grid.text(scLengthFormula, row))
        && !parseNumber(m_grid.text(scQuantity, row), quantity);
}

void TSheetCalc::recalcCellBody(int col, int row)
{
    QString formula = NormaliseFormula(col, row);
    const bool summary = isSummary(m_grid, row);
    const bool member = isMember(m_grid, row);
    if (formula.isEmpty()) {
        if (col == scLengthFormula || summary)
            return;
        // A length formula of blanks is a cleared one, as the value-changed handler treats it.
        if (!member && isBlankText(m_grid.text(scLengthFormula, row)))
            return;
        m_grid.setText(scCountValue, row, QStringLiteral("1"));
        formula = QStringLiteral("1");
    }
    if (col == scCountFormula && summary)
        return;

    m_calc.setFormula(formula);
    if (!m_refreshing && !m_clearing) {
        BuildVariableTable();
        if (m_grid.rowCount() - m_grid.currentRow() == 2)
            m_grid.insertRows(m_grid.rowCount(), 1);
    }
    // Setting the same names again would only parse the formula a second time.
    if (m_calcNamesGeneration != m_varNamesGeneration) {
        m_calc.setVariables(m_varNames);
        m_calcNamesGeneration = m_varNamesGeneration;
    }
    const int high = int(m_varValues.size()) - 1;

    bool haveNumbers = false;
    long double count = 0;
    long double unitWeight = 0;
    long double surface = 0;
    long double quantity = 0;
    if (col == scLengthFormula) {
        if (summary)
            put(scTotalWeight, row, kWeight, m_calc.Calculate(m_varValues, high));
        else if (!member)
            put(scQuantity, row, kQuantity, m_calc.Calculate(m_varValues, high));
    } else {
        put(scCountValue, row, kCount, m_calc.Calculate(m_varValues, high));
        // Nothing below writes these cells of the row again, so each is read once.
        count = num(scCountValue, row, 1);
        unitWeight = num(scUnitWeight, row, 0);
        surface = num(scSurfaceArea, row, 0);
        quantity = num(scQuantity, row, 0);
        haveNumbers = true;
        // A row whose length formula failed keeps showing the error whatever its count.
        const bool failed = !member && lengthFailed(row);
        // The totals written here are written again below from the quantity on most rows.
        // Only the last text is kept, so the first is skipped where neither write can
        // fail (then the row ends as if both had been made).
        bool weightLater = false;
        bool areaLater = false;
        if (!failed && !m_grid.text(scQuantity, row).isEmpty() && !isChapter(m_grid, row)) {
            weightLater = showable(count * unitWeight) && showable(quantity * count * unitWeight);
            areaLater = weightLater && !member && !m_grid.text(scSurfaceArea, row).isEmpty()
                && showable(count * surface) && showable(surface * quantity * count);
        }
        if (failed)
            m_grid.setText(scTotalWeight, row, kFormulaError);
        else if (!weightLater)
            put(scTotalWeight, row, kWeight, count * unitWeight);
        if (!areaLater)
            put(scTotalArea, row, kWeight, count * surface);
        if (member) {
            const QString countText = m_grid.text(scCountValue, row);
            const int end = memberAfter(row);
            for (int r = row + 1; r < end; ++r)
                giveMemberCount(r, countText);
        }
    }

    if (!m_grid.text(scQuantity, row).isEmpty() && !(col == scCountFormula && !member && lengthFailed(row))) {
        // What the count wrote above still reaches the member.
        if (isChapter(m_grid, row) || summary) {
            RecalcMember(row);
            return;
        }
        if (!haveNumbers) {
            count = num(scCountValue, row, 1);
            unitWeight = num(scUnitWeight, row, 0);
            surface = num(scSurfaceArea, row, 0);
            quantity = num(scQuantity, row, 0);
            haveNumbers = true;
        }
        putAmount(scTotalWeight, row, kWeight, quantity * count * unitWeight);
    }
    if (!m_grid.text(scSurfaceArea, row).isEmpty() && !member) {
        if (!haveNumbers) {
            count = num(scCountValue, row, 1);
            surface = num(scSurfaceArea, row, 0);
            quantity = num(scQuantity, row, 0);
        }
        putAmount(scTotalArea, row, kCount, surface * quantity * count);
    }
    RecalcMember(row);
}

void TSheetCalc::RecalcMember(int row)
{
    const int member = memberAbove(row);
    if (member <= 0)
        return;
    // During F9 the member is summed once its range is done, not once per part row.
    if (m_refreshing && member == m_pendingMember)
        return;
    if (m_clearing) {
        m_clearedMembers.insert(member);
        return;
    }
    computeMember(member);
}

void TSheetCalc::memberBoundaryChanged(int row)
{
    // The row may have opened, closed or split a member's range, or stopped counting in
    // one: the member it is now and the one above it hold what their parts show. A row
    // that became a member or a summary is computed as F9 computes such a row.
    const bool member = isMember(m_grid, row);
    if (member || isSummary(m_grid, row)) {
        if (!m_grid.text(scLengthFormula, row).isEmpty())
            EGridCellValueChanged(scLengthFormula, row);
        if (member)
            EGridCellValueChanged(scCountFormula, row);
    }
    if (member) {
        if (m_clearing)
            m_clearedMembers.insert(row);
        else
            computeMemberSafely(row);
    }
    RowsDeleted(row);
}

void TSheetCalc::RowsDeleted(int row)
{
    // Right after a deletion the member index is out of date, and rebuilding it would walk
    // the whole sheet; the member is usually a few rows up.
    int member = 0;
    if (m_memberRev == m_grid.columnRevision(scPartNo) && m_memberStruct == m_grid.structureRevision()) {
        member = memberAbove(std::min(row, m_grid.rowCount()));
    } else {
        for (int r = std::min(row, m_grid.rowCount()) - 1; r > 0 && member == 0; --r)
            if (isMember(m_grid, r))
                member = r;
    }
    if (member <= 0)
        return;
    if (m_clearing)
        m_clearedMembers.insert(member);
    else
        computeMemberSafely(member);
}

void TSheetCalc::ClearCells(const QList<grid::GridRange>& ranges)
{
    m_clearing = true;
    m_clearedMembers.clear();
    struct Finally {
        TSheetCalc& self;
        ~Finally()
        {
            self.m_clearing = false;
            std::set<int> members;
            members.swap(self.m_clearedMembers);
            for (int m : members)
                if (isMember(self.m_grid, m))
                    self.computeMemberSafely(m);
        }
    };
    Finally finally{*this};
    // Emptied cells evaluate nothing but the count "1", so one table serves them all.
    BuildVariableTable();
    // One cell after the other, left to right and top to bottom, as the user would: a cell
    // empties what an earlier one computed into it (a total), and one found empty by its
    // turn changes nothing.
    const int cols = m_grid.colCount();
    for (const grid::GridRange& r : ranges) {
        const int bottom = std::min(r.bottom, m_grid.rowCount() - 1);
        for (int row = std::max(r.top, m_grid.fixedRows()); row <= bottom; ++row) {
            for (int col = std::max(r.left, m_grid.fixedCols()); col <= std::min(r.right, cols - 1); ++col) {
                if (m_grid.text(col, row).isEmpty())
                    continue;
                // A member still to be summed whose own row is emptied further: summed
                // first, as the earlier cell would have done.
                if (auto it = m_clearedMembers.find(row); it != m_clearedMembers.end()) {
                    m_clearedMembers.erase(it);
                    if (isMember(m_grid, row))
                        computeMemberSafely(row);
                }
                m_grid.setText(col, row, QString());
                EGridCellValueChanged(col, row);
            }
        }
    }
}

void TSheetCalc::computeMember(int member)
{
    // Walked rather than looked up: the walk costs what the sums cost anyway, and it needs
    // no index, which may be out of date after rows were deleted.
    const int rows = m_grid.rowCount();
    const QString countText = m_grid.text(scCountValue, member);
    double weight = 0;
    double area = 0;
    for (int r = member + 1; r < rows && !isMember(m_grid, r); ++r) {
        // Done with the sums, so a part computed after its member's count (F9 goes top to
        // bottom) still takes it.
        giveMemberCount(r, countText);
        if (isSummary(m_grid, r))
            continue;
        weight += double(num(scTotalWeight, r, 0));
        area += double(num(scTotalArea, r, 0));
    }
    const long double count = num(scCountValue, member, 1);
    put(scUnitWeight, member, kWeight, weight);
    // A member whose count formula failed keeps showing the error, not a weight from its old count.
    const bool countFailed = m_grid.text(scTotalWeight, member) == kFormulaError
        && !isBlankText(m_grid.text(scCountFormula, member));
    if (!countFailed)
        put(scTotalWeight, member, kWeight, count * num(scUnitWeight, member, 0));
    put(scSurfaceArea, member, kWeight, area);
    put(scTotalArea, member, kWeight, count * num(scSurfaceArea, member, 0));
}

void TSheetCalc::giveMemberCount(int row, const QString& count)
{
    // A row with a weight counts for as many members as its member stands for. One without
    // keeps no count: it adds nothing, and what it shows then depends on the sheet alone,
    // not on the order in which rows were computed.
    const QString& now = m_grid.text(scMemberCount, row);
    if (!m_grid.text(scTotalWeight, row).isEmpty()) {
        if (now != count)
            m_grid.setText(scMemberCount, row, count);
    } else if (!now.isEmpty()) {
        m_grid.setText(scMemberCount, row, QString());
    }
}

void TSheetCalc::flushPendingMember()
{
    if (m_pendingMember <= 0)
        return;
    const int member = m_pendingMember;
    m_pendingMember = 0;
    computeMemberSafely(member);
}

void TSheetCalc::computeMemberSafely(int member)
{
    try {
        computeMember(member);
    } catch (...) {
        // A total too large to show.
        m_grid.setText(scTotalWeight, member, kFormulaError);
    }
}

void TSheetCalc::RefreshAll()
{
    if (m_reporter) {
        m_reporter->showStatus(kRefreshStatus);
        m_reporter->showProgress(std::max(m_grid.rowCount() - 1, 0));
    }
    m_refreshing = true;
    m_pendingMember = 0;
    struct Finally {
        TSheetCalc& self;
        ~Finally()
        {
            self.flushPendingMember();
            self.m_grid.endUpdate();
            if (self.m_reporter)
                self.m_reporter->hideProgress();
            self.m_refreshing = false;
            if (self.m_reporter)
                self.m_reporter->showStatus(kReadyStatus);
        }
    };
    m_grid.beginUpdate();
    Finally finally{*this};
    BuildVariableTable();
    const int rows = m_grid.rowCount();
    for (int r = 1; r < rows; ++r) {
        // Every member is summed when its range is done, so after F9 each one holds what
        // its parts show, whether they were computed, cleared or failed.
        if (isMember(m_grid, r)) {
            flushPendingMember();
            m_pendingMember = r;
        }
        if (!m_grid.text(scLengthFormula, r).isEmpty())
            EGridCellValueChanged(scLengthFormula, r);
        if (!isSummary(m_grid, r))
            EGridCellValueChanged(scCountFormula, r);
        if (m_reporter)
            m_reporter->setProgress(r);
    }
}
