#pragma once

#include "platform/grid/DataGrid.h"

#include <QString>

struct TAppOptions;

// The 21 fixed columns of a take-off sheet. The index is the grid column.
enum TSheetCol : int {
    scNo = 0,
    scQuotaNo,
    scMemberName,
    scPartNo,
    scType,
    scSpec,
    scGrade,
    scLengthFormula,
    scQuantity,
    scCountFormula,
    scCountValue,
    scUnitWeight,
    scWeightUnit,
    scTotalWeight,
    scSurfaceArea,
    scTotalArea,
    scVariable,
    scRemark,
    scID,
    scSID,
    scMemberCount,
};

inline constexpr int kSheetColCount = 21;
inline constexpr int kNewSheetRows = 51;

enum TRowKind { rkItem, rkChapter, rkMember, rkSummary };

struct TSheetColumnInfo {
    const char16_t* title;
    int width;          // pixels; 0 = the grid's default
    grid::HAlign align;
    bool visible;
    bool wrap;
};

const TSheetColumnInfo& sheetColumn(int col);

// Marker texts.
inline constexpr QStringView kChapterMarker = u"#";
inline constexpr QStringView kMemberMarker = u"*";
inline constexpr QStringView kSummaryMarker = u"**";
inline constexpr QStringView kMemberTypeText = u"【构件】";
inline constexpr QStringView kSummaryTypeText = u"【汇总】";
inline constexpr grid::Color kChapterColor = 0x00FFFF00;

bool isChapter(const grid::DataGrid& g, int row);
bool isMember(const grid::DataGrid& g, int row);
bool isSummary(const grid::DataGrid& g, int row);
TRowKind rowKind(const grid::DataGrid& g, int row);  // member/summary first, then chapter

// Applies the column layout (titles, widths, alignments, visibility, wrap) to a grid
// that already has 21 columns.
void applySheetLayout(grid::DataGrid& g);
// A new document's sheet: 51 rows, 21 columns and the layout, in one update bracket.
void setupNewSheet(grid::DataGrid& g);

// The colour a cell is painted with: chapter, member and summary rows get their row
// colours (column 0 never), every other cell its own colour.
grid::Color sheetCellColor(const grid::DataGrid& g, int col, int row, const TAppOptions& options);
// Every cell may be edited except the quantity cells, which only the recalculation writes.
bool sheetCellEditable(int col, int row);
