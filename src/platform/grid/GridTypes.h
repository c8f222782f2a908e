#pragma once

#include <QString>
#include <QtGlobal>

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

} // namespace grid
