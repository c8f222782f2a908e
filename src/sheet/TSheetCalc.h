#pragma once

#include "formula/TCalcClass.h"
#include "platform/grid/DataGrid.h"

#include <QString>
#include <QStringList>

#include <map>
#include <set>
#include <vector>

struct TAppOptions;

// What a full recalculation tells the user while it runs. The main window implements
// it with its status bar and progress bar; tools and tests may ignore it.
class IRefreshReporter {
public:
    virtual ~IRefreshReporter() = default;
    virtual void showStatus(const QString& text) = 0;
    virtual void showProgress(int maximum) = 0;
    virtual void setProgress(int value) = 0;
    virtual void hideProgress() = 0;
};

// The computing half of a sheet: listens to the grid's value-changed event, evaluates
// the length and count formulas of a row, fills the derived cells and keeps member rows
// summed. One per open sheet.
class TSheetCalc {
public:
    TSheetCalc(grid::DataGrid& grid, const TAppOptions& options);
    ~TSheetCalc();
    TSheetCalc(const TSheetCalc&) = delete;
    TSheetCalc& operator=(const TSheetCalc&) = delete;

    void setReporter(IRefreshReporter* reporter) { m_reporter = reporter; }

    // The grid's value-changed event; also called directly by RefreshAll.
    void EGridCellValueChanged(int col, int row);
    void RecalcCell(int col, int row);
    void RecalcMember(int row);
    void RefreshAll();
    // Rows were deleted at `row`: the member whose range closes over the gap is summed again
    // (parts of a deleted member row join it).
    void RowsDeleted(int row);
    // Empties the cells of the ranges (清除, 剪切) one after the other, each with the
    // consequences of the user emptying it; every member touched is summed once, at the end.
    // Call inside an update.
    void ClearCells(const QList<grid::GridRange>& ranges);

    void BuildVariableTable();
    QString NormaliseFormula(int col, int row);
    QString ExpandSums(const QString& text, int row);

    const QStringList& variableNames() const { return m_varNames; }
    const std::vector<long double>& variableValues() const { return m_varValues; }
    bool refreshing() const { return m_refreshing; }

    static const QString kFormulaError;   // "公式错误"
    static const QString kSumError;       // "SUM中变量非法"
    static const QString kRefreshStatus;  // "正在进行刷新重算......"
    static const QString kReadyStatus;    // "就绪"

private:
    long double num(int col, int row, long double def) const;
    void put(int col, int row, QStringView picture, long double value);
    void putAmount(int col, int row, QStringView picture, long double value);
    void clearResult(int col, int row);
    void recalcCellBody(int col, int row);
    void computeMember(int member);
    void computeMemberSafely(int member);
    void memberBoundaryChanged(int row);
    void patchMemberIndex(int row) const;
    void giveMemberCount(int row, const QString& count);
    void flushPendingMember();
    bool lengthFailed(int row) const;

    // Indexes over the marker and variable columns, rebuilt when those columns change.
    void ensureMemberIndex() const;
    void ensureVariableIndex() const;
    int memberAbove(int row) const;   // nearest member row above, or 0
    int memberAfter(int row) const;   // next member row below, or rowCount()
    QString sumLookup(const QString& arg, bool prefix);

    grid::DataGrid& m_grid;
    const TAppOptions& m_options;
    TCalcClass m_calc;
    IRefreshReporter* m_reporter = nullptr;
    QStringList m_varNames;
    std::vector<long double> m_varValues;
    quint64 m_varNamesGeneration = 0;
    quint64 m_namesRev = ~quint64(0);    // index state the names were built from
    quint64 m_namesStruct = ~quint64(0);
    quint64 m_calcNamesGeneration = ~quint64(0);
    bool m_refreshing = false;
    bool m_sumFailed = false;   // the SUM terms of the formula being evaluated were illegal

    mutable std::vector<int> m_memberRows;
    mutable quint64 m_memberRev = ~quint64(0);
    mutable quint64 m_memberStruct = ~quint64(0);
    mutable std::vector<int> m_varRows;                     // rows with a variable, in order
    mutable std::map<QString, std::vector<int>> m_varIndex; // name -> rows, case-sensitive
    mutable quint64 m_varRev = ~quint64(0);
    mutable quint64 m_varStruct = ~quint64(0);

    // The member whose range RefreshAll is in; summed when the range is done.
    int m_pendingMember = 0;
    // While ClearCells runs: the members to sum when it is done.
    bool m_clearing = false;
    std::set<int> m_clearedMembers;

    QObject* m_connectionContext = nullptr;
};
