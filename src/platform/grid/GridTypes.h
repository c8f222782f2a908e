#pragma once

#include <QString>
#include <QtGlobal>

#include <QByteArray>
#include <QList>

#include <array>
#include <cstddef>
#include <functional>

// Basic value types of the data grid: colours, alignments, fonts and cell styles.
// Everything here is plain data so that the document stream, printing and the
// Excel exchange can read and write it without knowing about the view.

namespace grid {

// 32-bit colour: 0x00BBGGRR for an RGB colour, 0xFF0000nn for the system colour nn,
// 0x1FFFFFFF for "no colour".
using Color = quint32;

constexpr Color clNone = 0x1FFFFFFF;
constexpr Color clWindow = 0xFF000005;
constexpr Color clWindowText = 0xFF000008;
constexpr Color clBtnFace = 0xFF00000F;
constexpr Color clBlack = 0x00000000;
constexpr Color clSilver = 0x00C0C0C0;

constexpr bool isSystemColor(Color c) { return (c & 0xFF000000u) == 0xFF000000u; }

// Renders a colour the way Config.ini and the command-line tool show it: "$" and eight hex digits.
QString colorToText(Color c);

enum class HAlign : quint8 { General = 0, Left = 1, Center = 2, Right = 3, Fill = 4, Justify = 5, CenterAcross = 6 };
enum class VAlign : quint8 { Top = 0, Center = 1, Bottom = 2, Justify = 3 };

struct GridFont {
    QString name = QStringLiteral("宋体");
    qint32 height = -12;   // negative: character height in pixels, as the stream stores it
    quint8 pitch = 0;
    quint8 charset = 134;  // GB2312
    quint16 styleBits = 0; // bit 0 bold, 1 italic, 2 underline, 3 strike-out
    Color color = clWindowText;

    bool operator==(const GridFont&) const = default;
};

enum FontStyleBit : quint16 { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// Option bits of a style.
enum CellOptionBit : quint16 {
    coLocked = 1,
    coHidden = 2,
    coWrapText = 4,
    coShrinkToFit = 8,
    coNotPrint = 16,
    coDisableEditBox = 32,
};

// The editor kind of a cell or column; the numbers are the ones documents store.
enum class CellType : quint8 {
    Default = 0,
    TextBox = 1,
    CheckBox = 2,
    RadioBox = 3,
    ComboBox = 4,
    NumberSpin = 5,
    Chart = 6,
    EllipsisButton = 7,
    ImageBox = 8,
    Calendar = 9,
    Currency = 10,
    DropDownList = 11,
    CalendarTime = 12,
    Button = 13,
};

// What a cell holds. A text cell with an empty text holds no value.
enum class CellValueType : quint8 { Text = 0, Number, Integer, Boolean, Formula };
// The kind of a formula's stored result.
enum class FormulaResultType : quint8 { None = 0, Number, Text, Boolean };

// One cell style. Index 0 of a grid's style table is the default style and means
// "no style of its own".
struct GridStyle {
    // Borders: left, top, right, bottom, the two diagonals and the four inner edges of a range.
    std::array<Color, 10> borderColor{};
    std::array<quint8, 10> borderLine{};
    HAlign hAlign = HAlign::General;
    VAlign vAlign = VAlign::Center;
    quint16 options = 0;      // option bits (wrap, shrink, locked, hidden ...), stored as-is
    quint32 styleWord = 0;    // stored as-is
    Color background = clWindow;
    QString numberFormat;     // "" is general
    Color fontColor = clWindowText;
    quint8 pictureAlign = 0;
    quint32 setMask = 0;      // which attributes are set explicitly, stored as-is

    bool operator==(const GridStyle&) const = default;
};

size_t qHash(const GridStyle& s, size_t seed = 0) noexcept;
size_t qHash(const GridFont& f, size_t seed = 0) noexcept;

// A rectangle of cells, inclusive on both ends.
struct GridRange {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool contains(int col, int row) const { return col >= left && col <= right && row >= top && row <= bottom; }
    bool operator==(const GridRange&) const = default;
};

// Screen pixels and twips (1/1440 inch). Conversions use the display's logical pixels
// per inch, which the window layer sets once it knows the screen; 96 until then.
int logicalDpi();
void setLogicalDpi(int dpi);
// Both round to the nearest integer, halves away from zero.
qint64 pixelsToTwips(qint64 pixels, int dpi);
qint64 twipsToPixels(qint64 twips, int dpi);
inline qint64 pixelsToTwips(qint64 pixels) { return pixelsToTwips(pixels, logicalDpi()); }
inline qint64 twipsToPixels(qint64 twips) { return twipsToPixels(twips, logicalDpi()); }

// A picture kept as the bytes of its own file format; decoding is the view's business.
struct GridPicture {
    enum Kind : quint16 { None = 0, Bitmap = 1, Jpeg = 2, Metafile = 3, Icon = 4 };
    quint16 kind = None;   // None (or anything unknown): an empty place in the picture list
    QByteArray bytes;

    bool isValid() const { return kind >= Bitmap && kind <= Icon; }
    bool operator==(const GridPicture&) const = default;
};

// A picture floating over the sheet. The state, placement and value are the view's;
// the model carries them unchanged.
struct GridShape {
    GridPicture picture;
    quint8 state = 0;
    std::array<qint32, 8> placement{};
    qint32 value = 0;

    bool operator==(const GridShape&) const = default;
};

// One report title line printed above the sheet.
struct PrintTitle {
    QString caption;
    HAlign align = HAlign::Center;
    GridFont font;
    qint32 height = 0;
    bool printOnAllPages = false;

    bool operator==(const PrintTitle&) const = default;
};

// One item of the page header or footer, laid out in rows and columns.
struct PrintHeaderItem {
    QString caption;
    GridStyle style;       // its horizontal alignment places the caption
    GridFont font;
    qint32 row = 0;
    qint32 col = 0;
    qint32 height = 0;     // pixels of the item's layout row; 0 automatic
    qint32 width = 0;      // pixels; not kept in documents
    bool printOnAllPages = false;

    bool operator==(const PrintHeaderItem&) const = default;
};

struct PrintSetup {
    double topMarginMM = 12.7;
    double bottomMarginMM = 12.7;
    double leftMarginMM = 12.7;
    double rightMarginMM = 12.7;
    double headerMarginMM = 12.7;
    double footerMarginMM = 12.7;

    QList<PrintTitle> titles;
    QList<PrintHeaderItem> headers;
    QList<PrintHeaderItem> footers;

    bool isPrintAll = true;
    qint32 topRow = 1;
    qint32 rowCount = -1;   // -1: to the last row
    qint32 leftCol = 1;
    qint32 colCount = -1;   // -1: to the last column
    qint32 topTitleRow = 0;
    qint32 topTitleRowCount = 0;
    qint32 leftTitleCol = 0;
    qint32 leftTitleColCount = 0;
    qint32 bottomTitleRow = 0;
    qint32 bottomTitleRowCount = 0;
    qint32 rightTitleCol = 0;
    qint32 rightTitleColCount = 0;

    quint16 paperSize = 9;  // printer paper code; 9 is A4
    quint16 zoom = 100;
    qint32 firstPageNumber = 1;
    bool portrait = true;
    bool monochrome = false;
    bool spareFlag = false; // kept for the sheet, no meaning here
    bool print3DControls = false;
    bool printAllCell = false;
    bool printBgImage = false;
    bool isAutoPageHeight = false;
    bool isFitGridToPageWidth = false;
    bool isExtendGridToPageHeight = false;
    bool isPrintGridLines = true;
    bool isPrintGridBorders = false;
    double paperWidthMM = 210;
    double paperHeightMM = 297;
    qint32 pageRowCount = 0;
    qint32 pageColCount = 0;
    quint16 gridLineTwips = 8;

    bool operator==(const PrintSetup&) const = default;
};

} // namespace grid
