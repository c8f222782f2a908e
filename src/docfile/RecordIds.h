#pragma once

#include <QtGlobal>

// Record numbers of the sheet document stream. docs/document-format.md describes every body.
namespace docfile::rec {

inline constexpr quint16 TERMINATOR = 0x0000;
inline constexpr quint16 INTEGER = 0x0002;
inline constexpr quint16 FORMULA = 0x0006;
inline constexpr quint16 EOF_ = 0x000A;
inline constexpr quint16 FONT = 0x0031;
inline constexpr quint16 COLINFO = 0x007D;
inline constexpr quint16 BOUNDSHEET = 0x0085;
inline constexpr quint16 XF = 0x00E0;
inline constexpr quint16 MERGEDCELLS = 0x00E5;
inline constexpr quint16 LABELSST = 0x00FD;
inline constexpr quint16 DIMENSIONS = 0x0200;
inline constexpr quint16 BLANK = 0x0201;
inline constexpr quint16 NUMBER = 0x0203;
inline constexpr quint16 LABEL = 0x0204;
inline constexpr quint16 ROW = 0x0208;
inline constexpr quint16 DEFAULTROWHEIGHT = 0x0225;
inline constexpr quint16 FORMAT = 0x041E;
inline constexpr quint16 BOF = 0x0809;
inline constexpr quint16 IMAGE = 0x2000;
inline constexpr quint16 CHECKBOXCELL = 0x2001;
inline constexpr quint16 CELLNOTE = 0x2002;
inline constexpr quint16 CELLHINT = 0x2003;
inline constexpr quint16 CELLPOSTIL = 0x2004;
inline constexpr quint16 PAGEMARGIN = 0x2005;
inline constexpr quint16 REPORTTITLE = 0x2006;
inline constexpr quint16 PAGEHEADER = 0x2007;
inline constexpr quint16 PAGEFOOTER = 0x2008;
inline constexpr quint16 PAGESETUP = 0x2009;
inline constexpr quint16 PRINTRANGE = 0x200A;
inline constexpr quint16 COMBOBOXDATA = 0x200B;
inline constexpr quint16 CHECKBOXDATA = 0x200C;
inline constexpr quint16 RADIOBOXDATA = 0x200D;
inline constexpr quint16 SHARESTRING = 0x200F;
inline constexpr quint16 CELLNAME = 0x2010;
inline constexpr quint16 COLNAME = 0x2011;
inline constexpr quint16 COLTAG = 0x2022;
inline constexpr quint16 COLFORMULA = 0x2023;
inline constexpr quint16 VIEWLOCK = 0x2024;
inline constexpr quint16 SHAPEIMAGE = 0x2025;
inline constexpr quint16 IMAGESHAPE = 0x2026;
inline constexpr quint16 CELLFIELDNAME = 0x2027;
inline constexpr quint16 SHEETNOTE = 0x2028;
inline constexpr quint16 COLFIELDNAME = 0x2029;
inline constexpr quint16 CELLIMAGEINDEX = 0x2030;
inline constexpr quint16 SHEETXF = 0x2031;
inline constexpr quint16 BOOLEAN = 0x2032;
// Records of this program's own; readers that do not know them skip them.
inline constexpr quint16 SHARESTRINGTAIL = 0x2100;  // the rest of a share string longer than 65535 units

inline constexpr quint16 kBofGlobals = 0x0005;
inline constexpr quint16 kBofSheet = 0x0010;
inline constexpr quint16 kBofChart = 0x0020;
inline constexpr quint16 kVersion = 0x0900;          // written into both BOFs
inline constexpr quint16 kWideVersion = 0x0900;      // from here on: 32-bit rows and columns
inline constexpr quint16 kCellTypeVersion = 0x0800;  // from here on: cell types applied
inline constexpr quint16 kValueVersion = 0x0700;     // from here on: every kind of cell value

// The record's name for listings, or null for a number this program does not know.
const char* name(quint16 id);
// Inline: the reader asks this for every record of a sheet.
inline bool isCell(quint16 id)
{
    switch (id) {
    case BLANK: case LABELSST: case NUMBER: case INTEGER: case BOOLEAN: case FORMULA: case LABEL:
        return true;
    default:
        return false;
    }
}
// Records that start with a row and a column and need at least 4 bytes.
inline bool isRowCol(quint16 id)
{
    switch (id) {
    case CELLNOTE: case CELLHINT: case CELLPOSTIL: case CELLNAME: case CELLFIELDNAME: case CELLIMAGEINDEX:
    case CHECKBOXDATA: case RADIOBOXDATA: case COMBOBOXDATA:
        return true;
    default:
        return isCell(id);
    }
}

} // namespace docfile::rec
