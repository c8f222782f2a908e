/*
 * Writes a grid as an .xls workbook (records built here, wrapped in a compound file by libgsf) or
 * as an .xlsx one through libxlsxwriter. It also reads .xls worksheets back as cell texts and
 * passes zip workbooks to workbookzip. Both writers run each cell through cellOut and one Layout,
 * which numbers fonts, fills and number formats as cells are met: xf i is record 16 + i in .xls
 * and formats[i] in .xlsx. Reading runs openWorkbookStream, readGlobals, then readSheet for one
 * sheet, and formatNumber turns each stored number into the text its format shows.
 */
#include "platform/XlsFile.h"

#include "platform/WorkbookZip.h"

#include "platform/AtomicFile.h"
#include "platform/InputFile.h"
#include "platform/grid/GridExtent.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>
#include <xlsxwriter.h>

#include <signal.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>

namespace xls {

namespace {

// Record ids used here.
enum : quint16 {
    // Every record is a 4-byte header (16-bit id, then 16-bit body length) followed by its body,
    // and both the writer and the reader key on these ids.
    rFormula = 0x0006, rEof = 0x000A, rFilePass = 0x002F, rContinue = 0x003C, rCodePage = 0x0042,
    rWindow1 = 0x003D, rColInfo = 0x007D, rBoundSheet = 0x0085, rPalette = 0x0092, rMulRk = 0x00BD,
    rRString = 0x00D6, rXf = 0x00E0, rMergedCells = 0x00E5, rSst = 0x00FC, rLabelSst = 0x00FD,
    rDimensions = 0x0200, rBlank = 0x0201, rNumber = 0x0203, rLabel = 0x0204, rBoolErr = 0x0205,
    rString = 0x0207, rWindow2 = 0x023E, rRk = 0x027E, rStyle = 0x0293, rFormat = 0x041E,
    rFont = 0x0031, rDateMode = 0x0022, rBof = 0x0809,
};

// The largest body one record may carry; writeSst moves on to a CONTINUE record before passing it.
constexpr int kMaxRecordData = 8224;
// One worksheet of this format holds this many rows and columns. gridToXls spreads extra rows over
// further worksheets and drops columns past 256.
constexpr int kXlsMaxRows = 65536;
constexpr int kXlsMaxCols = 256;

void initGsf()
{
    // call_once keeps gsf_init and the log handler to a single run, even when the reader and the
    // writer are first used from different threads.
    static std::once_flag once;
    std::call_once(once, [] {
        gsf_init();
        // A damaged container makes the library complain on stderr; the reader reports it.
        g_log_set_handler("libgsf:msole", GLogLevelFlags(G_LOG_LEVEL_MASK), [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
    });
}

// ---------------------------------------------------------------------------------------------
// Writing

void put16(QByteArray& b, quint16 v)
{
    // Little-endian, low byte first: 0x0809 becomes the bytes 09 08.
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}
void put32(QByteArray& b, quint32 v)
{
    put16(b, quint16(v & 0xFFFF));
    put16(b, quint16(v >> 16));
}
// The length goes in 16 bits, so every caller keeps a body below 65536 bytes. The SST chunks stay
// within 8224 bytes and the merged-cell records within 2 + 1026 × 8 = 8210.
void record(QByteArray& out, quint16 id, const QByteArray& data)
{
    put16(out, id);
    put16(out, quint16(data.size()));
    out += data;
}

// An empty string fits, so it is written in the one-byte form.
bool fitsLatin1(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

// With high set, each character is written as a 16-bit code unit. Otherwise only its low byte is
// written, so the caller must already know every character fits (fitsLatin1).
void putChars(QByteArray& b, const QString& s, bool high)
{
    for (QChar c : s) {
        if (high)
            put16(b, c.unicode());
        else
            b.append(char(c.unicode()));
    }
}

// XLUnicodeString: 16-bit length, flags, characters (compressed when every one fits a byte).
QByteArray unicodeString(const QString& s, bool shortLength)
{
    // The length counts UTF-16 code units. The 8-bit form is used for font and sheet names, and
    // callers cut those to 255 and 31 characters first.
    QByteArray b;
    const bool high = !fitsLatin1(s);
    if (shortLength)
        b.append(char(quint8(s.size())));
    else
        put16(b, quint16(s.size()));
    b.append(char(high ? 1 : 0));
    putChars(b, s, high);
    return b;
}

// The shared string table, cut into CONTINUE records where it outgrows one record; a string
// cut in two goes on with a fresh flags byte, as readers expect.
void writeSst(QByteArray& out, const QStringList& strings, quint32 total)
{
    // Each chunk becomes one record body. The first chunk starts with the total number of LABELSST
    // cells and the number of unique strings.
    std::vector<QByteArray> chunks;
    QByteArray cur;
    put32(cur, total);
    put32(cur, quint32(strings.size()));
    for (const QString& s : strings) {
        const bool high = !fitsLatin1(s);
        const int cw = high ? 2 : 1;
        // A string's 3-byte header (length and flags) plus its first character must fit in the
        // current record, otherwise a new record starts, so a header is never split. At 8221
        // bytes, a one-byte string needs 3 + 1 = 4 and would reach 8225, which is over 8224, so it
        // starts the next record.
        if (cur.size() + 3 + (s.isEmpty() ? 0 : cw) > kMaxRecordData) {
            chunks.push_back(cur);
            cur.clear();
        }
        put16(cur, quint16(s.size()));
        cur.append(char(high ? 1 : 0));
        qsizetype i = 0;
        while (i < s.size()) {
            // Room is counted in characters: (8224 − size) / 2 for two-byte text, so a two-byte
            // character is never split across records.
            const qsizetype room = (kMaxRecordData - cur.size()) / cw;
            // A full record starts a continuation, and that continuation opens with the flags byte
            // before the rest of the characters.
            if (room <= 0) {
                chunks.push_back(cur);
                cur.clear();
                cur.append(char(high ? 1 : 0));
                continue;
            }
            const qsizetype n = std::min(room, s.size() - i);
            putChars(cur, s.mid(i, n), high);
            i += n;
        }
    }
    // The last chunk is always written, so a workbook with no texts still gets an SST holding two
    // zero counts.
    chunks.push_back(cur);
    for (size_t k = 0; k < chunks.size(); ++k)
        record(out, k == 0 ? rSst : rContinue, chunks[k]);
}

// type is 0x0005 for the globals and 0x0010 for a worksheet; readGlobals and readSheet check these
// same values and version 0x0600.
QByteArray bof(quint16 type)
{
    QByteArray b;
    put16(b, 0x0600);
    put16(b, type);
    put16(b, 0x0DBB);
    put16(b, 0x07CC);
    put32(b, 0);
    put32(b, 0x06);
    return b;
}

// What makes two font records the same: Layout::fontIndex compares whole keys with ==. colorIndex
// stays 0x7FFF when fontKeyOf finds a system colour or black.
struct FontKey {
    QString name;
    int twips = 200;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int colorIndex = 0x7FFF;
    bool operator==(const FontKey&) const = default;
};

// The ordering lets std::map in Layout merge cells with equal formats that came from different
// style and font pairs.
struct XfKey {
    int font = 0;
    int fill = -1;       // palette index, -1 none
    int hAlign = 0;
    bool wrap = false;
    int numFmt = 0;      // index into NumberFormats, 0 General
    bool operator<(const XfKey& o) const
    {
        return std::tie(font, fill, hAlign, wrap, numFmt) < std::tie(o.font, o.fill, o.hAlign, o.wrap, o.numFmt);
    }
};

// The number formats cells are written with: 0 is General, the others are the pictures
// number texts were shown with ("0.000" for "78.500").
class NumberFormats {
public:
    // Index 0 is always General, so numFmt 0 in an XfKey means no number format of its own.
    NumberFormats() { m_codes.append(QStringLiteral("General")); }
    // Each distinct code gets the next index. The first call with "0.000" returns 1, and a
    // repeated code returns the index it already has.
    int indexOf(const QString& code)
    {
        if (code.isEmpty())
            return 0;
        const auto it = m_index.constFind(code);
        if (it != m_index.constEnd())
            return *it;
        m_codes.append(code);
        return *m_index.insert(code, int(m_codes.size()) - 1);
    }
    const QStringList& codes() const { return m_codes; }
    // The .xls format's index: the built-in ones where there is one, ours from 164.
    static int xlsIndex(int i, const QString& code)
    {
        // i is the code's position in codes(). For ["General", "0.000", "0"], "0.000" gets 164 and
        // "0" gets built-in 1. gridToXls writes FORMAT records only for indexes of 164 and up.
        if (i == 0)
            return 0;
        if (code == u"0")
            return 1;
        if (code == u"0.00")
            return 2;
        return 163 + i;
    }

private:
    QStringList m_codes;
    QHash<QString, int> m_index;
};

int fontTwips(const grid::GridFont& f)
{
    // Negative heights are character heights in pixels; positive ones include the leading.
    const int px = f.height < 0 ? -f.height : std::max(1, f.height * 3 / 4);
    const int points = std::max(1, (px * 72 + grid::logicalDpi() / 2) / grid::logicalDpi());
    return points * 20;
}

// Drops the top byte and keeps the three colour bytes.
quint32 rgbOf(grid::Color c) { return c & 0x00FFFFFFu; }  // $00BBGGRR, as the palette stores it

class Palette {
public:
    // Excel's palette index for a plain colour; -1 for system colours.
    int index(grid::Color c)
    {
        // clNone and system colours never take a palette slot. The caller writes them as no fill,
        // or as the automatic font colour.
        if (grid::isSystemColor(c) || c == grid::clNone)
            return -1;
        const quint32 rgb = rgbOf(c);
        const auto it = m_index.constFind(rgb);
        if (it != m_index.constEnd())
            return *it;
        // The palette has 56 user slots, numbered 8 to 63. Once they are full, a new colour gets
        // the slot with the smallest sum of squared channel differences, and ties keep the earlier
        // slot. The hash is not updated, so the same colour is searched again next time.
        if (m_colors.size() >= 56) {
            // Full: the nearest colour already there.
            int best = 8;
            long bestDist = LONG_MAX;
            for (int i = 0; i < m_colors.size(); ++i) {
                const quint32 o = m_colors[i];
                long d = 0;
                for (int sh = 0; sh < 24; sh += 8) {
                    const long x = long((o >> sh) & 0xFF) - long((rgb >> sh) & 0xFF);
                    d += x * x;
                }
                if (d < bestDist) {
                    bestDist = d;
                    best = 8 + i;
                }
            }
            return best;
        }
        m_colors.push_back(rgb);
        const int idx = 8 + int(m_colors.size()) - 1;
        m_index.insert(rgb, idx);
        return idx;
    }
    // Unused slots are written white. Each entry goes out red, green, blue and a zero byte, taken
    // from the $00BBGGRR value. gridToXls only writes this record when some colour was added.
    QByteArray record() const
    {
        QByteArray b;
        put16(b, 56);
        for (int i = 0; i < 56; ++i) {
            const quint32 rgb = i < m_colors.size() ? m_colors[i] : 0x00FFFFFFu;
            b.append(char(rgb & 0xFF));         // red
            b.append(char((rgb >> 8) & 0xFF));  // green
            b.append(char((rgb >> 16) & 0xFF)); // blue
            b.append(char(0));
        }
        return b;
    }
    bool isEmpty() const { return m_colors.isEmpty(); }

private:
    QList<quint32> m_colors;
    QHash<quint32, int> m_index;
};

QByteArray fontRecord(const FontKey& f)
{
    QByteArray b;
    put16(b, quint16(f.twips));
    // Bit 0x01 bold, 0x02 italic, 0x08 struck out. The weight field below repeats bold as 700
    // against 400.
    put16(b, quint16((f.bold ? 0x01 : 0) | (f.italic ? 0x02 : 0) | (f.strike ? 0x08 : 0)));
    put16(b, quint16(f.colorIndex));
    put16(b, f.bold ? 700 : 400);
    put16(b, 0);
    b.append(char(f.underline ? 1 : 0));
    b.append(char(0));
    // The charset byte is set only when the name has a character outside ASCII; all-ASCII names
    // get 0.
    b.append(char(f.name.contains(QRegularExpression(QStringLiteral("[^\\x00-\\x7f]"))) ? 134 : 0));
    b.append(char(0));
    b += unicodeString(f.name.left(255), true);
    return b;
}

// style picks between the 15 style XFs and a cell XF. hAlign is one of excelHAlign's codes and is
// kept to 3 bits. fill is a palette index, −1 for none. format is the .xls number format index
// from NumberFormats::xlsIndex.
QByteArray xfRecord(int font, bool style, int hAlign, bool wrap, int fill, int format = 0)
{
    QByteArray b;
    put16(b, quint16(font));
    put16(b, quint16(format));
    put16(b, style ? quint16(0xFFF5) : quint16(0x0001));  // style: parent 0xFFF, locked; cell: parent 0
    b.append(char((hAlign & 7) | (wrap ? 0x08 : 0) | (2 << 4)));  // vertical: bottom
    b.append(char(0));
    b.append(char(0));
    b.append(char(style ? 0 : (format ? 0xFC : 0xF8)));  // cell XF: its own number format, font, alignment, fill...
    put32(b, 0);                                    // no borders
    // A fill pattern is set only when a fill index is given; otherwise the pattern stays 0.
    const quint32 pattern = fill >= 0 ? 1u : 0u;
    put32(b, pattern << 26);
    const quint16 fore = quint16(fill >= 0 ? fill : 64);
    put16(b, quint16(fore | (65 << 7)));
    return b;
}

int excelHAlign(grid::HAlign a)
{
    // These codes are also the positions in writeXlsx's aligns array. Anything not listed here is
    // 0, which both writers leave unset.
    switch (a) {
    case grid::HAlign::Left: return 1;
    case grid::HAlign::Center: return 2;
    case grid::HAlign::Right: return 3;
    case grid::HAlign::Fill: return 4;
    case grid::HAlign::Justify: return 5;
    case grid::HAlign::CenterAcross: return 6;
    default: return 0;
    }
}

FontKey fontKeyOf(const grid::GridFont& f, bool bold, Palette& palette)
{
    FontKey k;
    k.name = f.name;
    k.twips = fontTwips(f);
    k.bold = bold || (f.styleBits & grid::fsBold);
    k.italic = f.styleBits & grid::fsItalic;
    k.underline = f.styleBits & grid::fsUnderline;
    k.strike = f.styleBits & grid::fsStrikeOut;
    const int ci = palette.index(f.color);
    // Black (rgb 0) and colours with no palette index are written as 0x7FFF rather than as a
    // palette entry.
    k.colorIndex = ci < 0 || rgbOf(f.color) == 0 ? 0x7FFF : ci;
    return k;
}

QString pictureCode(int picture);

// The fonts and cell formats both writers need, found as the cells are written: a grid may
// declare far more cells than it holds, so nothing here is sized by its dimensions.
class Layout {
public:
    explicit Layout(const grid::DataGrid& g)
        : m_g(g)
    {
        fonts.push_back(fontKeyOf(g.font(), false, palette));
    }

    // The format of cell (col, row) written with number format `numFmt`.
    int xf(int col, int row, int numFmt)
    {
        // The font comes from the cell if it has one, else from the column. The style comes from
        // the cell, else the row, else the column.
        const grid::GridRow& gr = m_g.row(row);
        const grid::GridCell* cell = size_t(col) < gr.cells.size() ? &gr.cells[size_t(col)] : nullptr;
        const quint16 fref = cell && cell->font ? cell->font : m_g.column(col).font;
        const quint32 sidx = cell && cell->style ? cell->style : (gr.style ? gr.style : m_g.column(col).style);
        const bool heading = row == 0;
        // Most cells share a handful of (style, font) pairs: look each one up once.
        const quint64 key = (quint64(sidx) << 32) | (quint64(fref) << 16) | (quint64(numFmt & 0x7FFF) << 1) | (heading ? 1 : 0);
        const auto known = m_cellXf.constFind(key);
        if (known != m_cellXf.constEnd())
            return *known;
        int fi;
        // Fonts are cached separately for heading and ordinary rows, because the heading row
        // forces bold and so can map the same reference to a different font.
        const auto cached = m_fontCache[heading].constFind(fref);
        if (cached != m_fontCache[heading].constEnd()) {
            fi = *cached;
        } else {
            fi = fontIndex(fontKeyOf(m_g.fontRef(fref), heading, palette));
            m_fontCache[heading].insert(fref, fi);
        }
        const grid::GridStyle& st = m_g.style(sidx);
        XfKey k;
        k.font = fi;
        k.fill = palette.index(st.background);
        k.hAlign = excelHAlign(st.hAlign);
        k.wrap = st.options & grid::coWrapText;
        k.numFmt = numFmt;
        // New formats are appended, so indexes run 0, 1, 2 … in the order cells first need them;
        // writeXlsx's formatOf depends on that.
        auto [it, added] = m_xfIndex.try_emplace(k, int(xfs.size()));
        if (added) {
            xfs.push_back(k);
            // The grid colour itself is kept, not the palette index, because writeXlsx needs the
            // exact RGB and a full palette only gives the nearest slot.
            fillColor.push_back(k.fill >= 0 ? st.background : grid::clNone);
        }
        m_cellXf.insert(key, it->second);
        return it->second;
    }
    // Empty cells get a record only when this is true, so unstyled blanks add nothing to either
    // file.
    bool filled(int xfIndex) const { return fillColor[size_t(xfIndex)] != grid::clNone; }
    // The number format of a cell's picture (CellOut::picture).
    int numberFormat(int picture)
    {
        // Picture 0 means General. Every other picture is turned into a code once and its
        // NumberFormats index is cached.
        if (picture == 0)
            return 0;
        const auto it = m_pictures.constFind(picture);
        if (it != m_pictures.constEnd())
            return *it;
        return *m_pictures.insert(picture, numberFormats.indexOf(pictureCode(picture)));
    }

    std::vector<FontKey> fonts;          // index 0 the grid's font
    std::vector<XfKey> xfs;
    std::vector<grid::Color> fillColor;  // per xf: the fill colour, clNone when none
    Palette palette;
    NumberFormats numberFormats;

private:
    // A linear search, fine for the small number of distinct fonts a grid uses; a new key is
    // appended at the end.
    int fontIndex(const FontKey& k)
    {
        for (size_t i = 0; i < fonts.size(); ++i)
            if (fonts[i] == k)
                return int(i);
        fonts.push_back(k);
        return int(fonts.size()) - 1;
    }
    const grid::DataGrid& m_g;
    std::map<XfKey, int> m_xfIndex;
    QHash<quint64, int> m_cellXf;
    QHash<int, int> m_pictures;
    QHash<quint32, int> m_fontCache[2];  // by font ref, for ordinary and heading rows
};

bool hasFill(const grid::DataGrid& g, quint32 style)
{
    // System colours and clNone paint nothing in either file, so they do not count as a fill.
    const grid::Color c = g.style(style).background;
    return !grid::isSystemColor(c) && c != grid::clNone;
}

// The columns of row `r` that may need a record, 0 to the returned one: its stored cells, and
// where a row or column style paints empty cells, those cells too.
int lastColumnToVisit(const grid::DataGrid& g, int r, int lastCol, int lastFilledCol)
{
    // A row style with a fill paints the whole row up to lastCol. Otherwise the row runs to its
    // last stored cell or the last column with a filled style, whichever is further, capped at
    // lastCol. With 3 stored cells, lastFilledCol 5 and lastCol 10, that gives 5.
    const grid::GridRow& row = g.row(r);
    if (row.style && hasFill(g, row.style))
        return lastCol;
    return std::min(lastCol, std::max(int(row.cells.size()) - 1, lastFilledCol));
}

int lastFilledColumn(const grid::DataGrid& g, int lastCol)
{
    // Searches from the right, so the first filled column found is the last one. Columns past the
    // stored ones have no style to look at, and −1 means none.
    for (int c = std::min(lastCol, g.storedColCount() - 1); c >= 0; --c)
        if (g.column(c).style && hasFill(g, g.column(c).style))
            return c;
    return -1;
}

// What one cell becomes in a workbook.
struct CellOut {
    // number is only meaningful for Number. picture stays 0 (General) for numbers that plainNumber
    // accepts.
    enum Kind { Empty, Number, Text } kind = Empty;
    double number = 0;
    // The picture of the digits: 0 General, else 1 + decimals + 32 × the integer digits when
    // they start with a zero that shows ("007"). A number, not a text: this runs per cell.
    int picture = 0;
};

QString pictureCode(int picture)
{
    // Picture 4 gives 3 decimals and no integer digits, so "0.000". Picture 1 + 32 × 3 = 97 gives
    // "000". One integer digit or none gives "0".
    const int decimals = (picture - 1) % 32;
    const int intDigits = (picture - 1) / 32;
    QString f = intDigits > 1 ? QString(intDigits, u'0') : QStringLiteral("0");
    if (decimals > 0)
        f += u'.' + QString(decimals, u'0');
    return f;
}

// A decimal as the sheet writes its figures: "-", digits, "." and digits. The picture that
// shows the number with the same digits comes with it ("78.500": 0.000, "007": 000).
bool decimalNumber(const QString& text, double& value, int& picture)
{
    const qsizetype n = text.size();
    // At most 40 characters, so every character copied fits in the 48-byte buffer.
    if (n == 0 || n > 40)
        return false;
    char a[48];
    qsizetype intDigits = 0, decimals = 0;
    bool point = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        // A '-' is accepted only as the first character. It still falls through to be copied, so
        // from_chars sees the sign.
        if (u == '-' && i == 0) {
        } else if (u == '.' && !point && intDigits > 0) {
            point = true;
        } else if (u >= '0' && u <= '9') {
            (point ? decimals : intDigits) += 1;
        } else {
            return false;
        }
        a[i] = char(u);
    }
    // "-" alone, "5." and more than 30 decimals are refused. The 30-decimal cap keeps 1 + decimals
    // below 32, so it cannot spill into the integer-digit part of the picture.
    if (intDigits == 0 || (point && decimals == 0) || decimals > 30)
        return false;
    double d = 0;
    const auto res = std::from_chars(a, a + n, d);
    if (res.ec != std::errc() || res.ptr != a + n || !std::isfinite(d))
        return false;
    const qsizetype first = text.startsWith(u'-') ? 1 : 0;
    value = d;
    // Integer digits enter the picture only when the first one is a 0 and there are more. "78.500"
    // gives 1 + 3 = 4, "-007" gives 1 + 0 + 96 = 97, and "0.5" gives 2.
    picture = 1 + int(decimals) + (text[first] == u'0' && intDigits > 1 ? 32 * int(intDigits) : 0);
    return true;
}

CellOut cellOut(const QString& text, ColumnKind kind)
{
    CellOut o;
    if (text.isEmpty())
        return o;
    o.kind = CellOut::Text;
    if (kind == ColumnKind::Number) {
        if (decimalNumber(text, o.number, o.picture))
            o.kind = CellOut::Number;
    } else if (kind == ColumnKind::Auto && plainNumber(text, o.number)) {
        o.kind = CellOut::Number;
    }
    return o;
}

ColumnKind kindOf(const ColumnKinds& kinds, int col)
{
    // Columns past the end of kinds, and every column when kinds is empty, are Auto.
    return size_t(col) < kinds.size() ? kinds[size_t(col)] : ColumnKind::Auto;
}

// The grid font fills Excel's slots 0-3 (the standard fonts); index 4 does not exist, so our
// font i >= 1, written after them, is Excel's i + 4.
int excelFontIndex(int i) { return i == 0 ? 0 : i + 4; }

// Column widths: pixels to 1/256 of the width of "0" in the standard font (7 pixels).
int colWidth256(int px) { return std::clamp(px * 256 / 7, 0, 255 * 256); }

} // namespace

bool plainNumber(const QString& text, double& value)
{
    // 24 characters at most, so they fit the 32-byte buffer, and only digits, '-' and '.' are
    // copied; "1e5" and "+1" are refused here.
    const qsizetype n = text.size();
    if (n == 0 || n > 24)
        return false;
    char a[32];
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (!((u >= '0' && u <= '9') || u == '-' || u == '.'))
            return false;
        a[i] = char(u);
    }
    const char* b = a;
    const char* e = a + n;
    double d = 0;
    const auto res = std::from_chars(b, e, d);
    if (res.ec != std::errc() || res.ptr != e || !std::isfinite(d))
        return false;
    // Kept as a number only when the number is shown the same way: "007", "1.50", "-0", "5."
    // stay texts.
    char buf[64];
    const auto back = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
    // The parsed value is printed back in fixed notation and must match the input byte for byte.
    // "12.5" matches and becomes a number, "1.50" prints as "1.5" and stays text, and −0 is
    // refused by its sign bit.
    if (back.ec != std::errc() || back.ptr - buf != n || std::memcmp(buf, a, size_t(n)) != 0 || (d == 0 && std::signbit(d)))
        return false;
    value = d;
    return true;
}

QByteArray gridToXls(const grid::DataGrid& g, const QString& sheetName, const ColumnKinds& kinds)
{
    Layout l(g);
    const grid::GridExtent used = grid::usedExtent(g);
    // Columns past 256 are not written.
    const int lastCol = std::min(used.cols, kXlsMaxCols) - 1;
    const int lastFilledCol = lastFilledColumn(g, lastCol);

    // A worksheet holds 65536 rows: the rows after them go on in further worksheets, each
    // starting with the heading row again, so that nothing is cut off.
    std::vector<std::vector<int>> pages;
    {
        // Each worksheet holds 65536 rows counting its heading. 70000 used rows give a first sheet
        // with rows 0–65535 and a second with row 0 followed by 65536–69999, which is 4465 rows.
        // An empty grid still gives one empty sheet.
        std::vector<int> cur;
        for (int r = 0; r < used.rows; ++r) {
            if (int(cur.size()) == kXlsMaxRows) {
                pages.push_back(std::move(cur));
                cur = {0};
            }
            cur.push_back(r);
        }
        pages.push_back(std::move(cur));
    }

    // Shared strings of the texts that are not numbers.
    QStringList strings;
    // One shared string table serves every worksheet, and stringTotal counts each LABELSST cell
    // written, repeats included.
    QHash<QString, quint32> stringIndex;
    quint32 stringTotal = 0;

    std::vector<QByteArray> sheets;
    for (const std::vector<int>& rows : pages) {
        QByteArray sheet;
        record(sheet, rBof, bof(0x0010));
        // One COLINFO per column. XF 15 is the default cell XF the globals write, and the field
        // after it is 1 for a hidden column.
        for (int c = 0; c <= lastCol; ++c) {
            QByteArray d;
            put16(d, quint16(c));
            put16(d, quint16(c));
            put16(d, quint16(colWidth256(g.colWidth(c))));
            put16(d, 15);
            put16(d, g.colVisible(c) ? 0 : 1);
            put16(d, 0);
            record(sheet, rColInfo, d);
        }
        {
            // Rows run from 0 to one past the last row of this sheet, columns from 0 to lastCol +
            // 1.
            QByteArray d;
            put32(d, 0);
            put32(d, quint32(rows.size()));
            put16(d, 0);
            put16(d, quint16(lastCol + 1));
            put16(d, 0);
            record(sheet, rDimensions, d);
        }
        sheet.reserve(sheet.size() + qsizetype(rows.size()) * 160);
        for (size_t outRow = 0; outRow < rows.size(); ++outRow) {
            const int r = rows[outRow];
            const int last = lastColumnToVisit(g, r, lastCol, lastFilledCol);
            for (int c = 0; c <= last; ++c) {
                const QString& text = g.text(c, r);
                // The heading row is always Auto, so a heading that looks like a number but sits
                // in a Number column keeps its digits as plainNumber reads them.
                const CellOut o = cellOut(text, r == 0 ? ColumnKind::Auto : kindOf(kinds, c));
                const int xi = l.xf(c, r, o.kind == CellOut::Number ? l.numberFormat(o.picture) : 0);
                // The globals write 16 fixed XFs before Layout's, so Layout's xf i is record 16 +
                // i.
                const int xf = 16 + xi;
                // One append per record: this loop writes millions of them.
                char rec[18];
                auto set16 = [&rec](int at, quint32 v) {
                    rec[at] = char(v & 0xFF);
                    rec[at + 1] = char((v >> 8) & 0xFF);
                };
                set16(4, quint32(outRow));
                set16(6, quint32(c));
                set16(8, quint32(xf));
                if (o.kind == CellOut::Empty) {
                    // An empty cell gets a BLANK record only when its format paints a fill;
                    // otherwise nothing is written for it.
                    if (l.filled(xi)) {
                        set16(0, rBlank);
                        set16(2, 6);
                        sheet.append(rec, 10);
                    }
                    continue;
                }
                if (o.kind == CellOut::Number) {
                    set16(0, rNumber);
                    set16(2, 14);
                    std::memcpy(rec + 10, &o.number, 8);  // little-endian, as the format stores it
                    sheet.append(rec, 18);
                    continue;
                }
                // Texts are cut to 32767 characters before lookup, so two texts that agree up to
                // there share one SST entry.
                const QString s = text.size() > 32767 ? text.left(32767) : text;
                auto it = stringIndex.constFind(s);
                if (it == stringIndex.constEnd()) {
                    it = stringIndex.insert(s, quint32(strings.size()));
                    strings.append(s);
                }
                ++stringTotal;
                set16(0, rLabelSst);
                set16(2, 10);
                // The 32-bit SST index is split into its two 16-bit halves, low half first.
                set16(10, *it & 0xFFFF);
                set16(12, *it >> 16);
                sheet.append(rec, 14);
            }
        }
        {
            QByteArray d;
            put16(d, sheets.empty() ? 0x06B6 : 0x04B6);  // the first worksheet is the selected one
            put16(d, 0);
            put16(d, 0);
            put32(d, 64);
            put16(d, 0);
            put16(d, 0);
            put32(d, 0);
            record(sheet, rWindow2, d);
        }
        // Merged ranges inside this worksheet's rows (rows are consecutive after the heading).
        QList<grid::GridRange> merges;
        // firstData is the first grid row after the heading, and offset turns a grid row into a
        // row of this sheet: grid row − firstData + 1. On the second sheet, a merge over grid rows
        // 65540–65541 lands on rows 5–6.
        const int firstData = rows.size() > 1 ? rows[1] : 0;
        const int offset = sheets.empty() ? 0 : firstData - 1;
        for (const grid::GridRange& m : g.mergedRanges()) {
            // Single cells, merges past the last written column and merges with a negative start
            // are skipped.
            if (m.left < 0 || m.top < 0 || m.right > lastCol || (m.right == m.left && m.bottom == m.top))
                continue;
            // On later sheets a merge must lie wholly within this sheet's data rows, so merges
            // that include the heading row or cross a sheet boundary are dropped there.
            const bool inside = sheets.empty() ? m.bottom <= rows.back()
                                               : (m.top >= firstData && m.bottom <= rows.back());
            if (inside)
                merges.append({m.left, m.top - offset, m.right, m.bottom - offset});
        }
        // At most 1026 ranges per record, which keeps the body at 2 + 1026 × 8 = 8210 bytes,
        // within one record.
        for (qsizetype i = 0; i < merges.size(); i += 1026) {
            const qsizetype n = std::min<qsizetype>(1026, merges.size() - i);
            QByteArray d;
            put16(d, quint16(n));
            for (qsizetype k = i; k < i + n; ++k) {
                put16(d, quint16(merges[k].top));
                put16(d, quint16(merges[k].bottom));
                put16(d, quint16(merges[k].left));
                put16(d, quint16(merges[k].right));
            }
            record(sheet, rMergedCells, d);
        }
        record(sheet, rEof, {});
        sheets.push_back(std::move(sheet));
    }

    // Globals.
    QByteArray globals;
    // The globals are built after every worksheet, so the SST already holds all texts and the
    // number formats are all known.
    record(globals, rBof, bof(0x0005));
    {
        QByteArray d;
        put16(d, 1200);  // UTF-16
        record(globals, rCodePage, d);
    }
    {
        QByteArray d;
        put16(d, 0);
        put16(d, 0);
        put16(d, 0x4000);
        put16(d, 0x2000);
        put16(d, 0x38);
        put16(d, 0);
        put16(d, 0);
        put16(d, 1);
        put16(d, 0x258);
        record(globals, rWindow1, d);
    }
    // Fonts: index 4 is skipped by readers, so the first one is written five times over.
    for (int i = 0; i < 4; ++i)
        record(globals, rFont, fontRecord(l.fonts[0]));
    for (size_t i = 1; i < l.fonts.size(); ++i)
        record(globals, rFont, fontRecord(l.fonts[i]));
    if (l.fonts.size() < 2)
        record(globals, rFont, fontRecord(l.fonts[0]));
    const QStringList& codes = l.numberFormats.codes();
    // Only codes that xlsIndex puts at 164 or above need a FORMAT record; "0" and "0.00" use
    // built-in indexes.
    for (int i = 1; i < codes.size(); ++i) {
        const int index = NumberFormats::xlsIndex(i, codes[i]);
        if (index < 164)
            continue;
        QByteArray d;
        put16(d, quint16(index));
        d += unicodeString(codes[i], false);
        record(globals, rFormat, d);
    }
    // 15 style XFs, the default cell XF 15, then ours from 16.
    for (int i = 0; i < 15; ++i)
        record(globals, rXf, xfRecord(0, true, 0, false, -1));
    record(globals, rXf, xfRecord(0, false, 0, false, -1));
    // Written in Layout's order, so XfKey i becomes record 16 + i, as the cell records expect.
    for (const XfKey& k : l.xfs)
        record(globals, rXf, xfRecord(excelFontIndex(k.font), false, k.hAlign, k.wrap, k.fill,
                                      NumberFormats::xlsIndex(k.numFmt, codes[k.numFmt])));
    {
        QByteArray d;
        put16(d, 0x8000);
        d.append(char(0));
        d.append(char(char(0xFF)));
        record(globals, rStyle, d);
    }
    if (!l.palette.isEmpty())
        record(globals, rPalette, l.palette.record());
    // Where each BOUNDSHEET record starts in globals. Its body, 4 bytes in, begins with the
    // sheet's 32-bit offset, which stays 0 until the sizes below are known.
    std::vector<qsizetype> boundSheetAt;
    for (size_t k = 0; k < sheets.size(); ++k) {
        // The first sheet keeps up to 31 characters of the name. Later sheets keep 27 and add
        // "(k+1)", so the second sheet is the name followed by "(2)".
        const QString name = k == 0 ? sheetName.left(31)
                                    : sheetName.left(27) + QStringLiteral("(%1)").arg(k + 1);
        boundSheetAt.push_back(globals.size());
        QByteArray d;
        put32(d, 0);  // patched below
        d.append(char(0));
        d.append(char(0));
        d += unicodeString(name, true);
        record(globals, rBoundSheet, d);
    }
    writeSst(globals, strings, stringTotal);
    record(globals, rEof, {});
    // Offsets are counted from the start of the Workbook stream, because the globals and sheets go
    // into it back to back in this order. With 5000 bytes of globals and a first sheet of
    // 1,000,000 bytes, the sheets start at 5000 and 1,005,000.
    quint32 sheetAt = quint32(globals.size());
    for (size_t k = 0; k < sheets.size(); ++k) {
        for (int i = 0; i < 4; ++i)
            globals[boundSheetAt[k] + 4 + i] = char((sheetAt >> (8 * i)) & 0xFF);
        sheetAt += quint32(sheets[k].size());
    }

    // The compound-file container, built in memory so that the file is written atomically.
    initGsf();
    GsfOutput* mem = gsf_output_memory_new();
    GsfOutfile* ole = gsf_outfile_msole_new(mem);
    // The stream is named "Workbook", the first name openWorkbookStream looks for.
    GsfOutput* stream = gsf_outfile_new_child(ole, "Workbook", FALSE);
    gsf_output_write(stream, size_t(globals.size()), reinterpret_cast<const guint8*>(globals.constData()));
    for (const QByteArray& sheet : sheets)
        gsf_output_write(stream, size_t(sheet.size()), reinterpret_cast<const guint8*>(sheet.constData()));
    gsf_output_close(stream);
    g_object_unref(stream);
    // The child stream is closed before the container, and the container before the size is read,
    // so that mem holds the finished file when it is copied out.
    gsf_output_close(GSF_OUTPUT(ole));
    g_object_unref(ole);
    const gsf_off_t size = gsf_output_size(mem);
    QByteArray bytes(reinterpret_cast<const char*>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(mem))), qsizetype(size));
    g_object_unref(mem);
    return bytes;
}

bool writeXls(const grid::DataGrid& g, const QString& sheetName, const QString& path, QString& error,
              const ColumnKinds& kinds)
{
    QString why;
    // gridToXls cannot fail; only the atomic write reports an error, and error is set only then.
    if (!AtomicFile::writeFile(path, gridToXls(g, sheetName, kinds), &why)) {
        error = why;
        return false;
    }
    return true;
}

namespace {

// The scratch folders of .xlsx exports carry the process id: a kill -9 runs no destructor, so
// the next export removes what a process no longer running left behind.
const QLatin1String kScratchPrefix("varnek-xlsx-");

void removeStaleScratch()
{
    QDir tmp(QDir::tempPath());
    for (const QString& name : tmp.entryList({kScratchPrefix + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        // The id is the part before the first '-' after the prefix. Names that do not split into
        // exactly two parts, or whose id is not a positive pid_t, are left alone.
        const QStringList parts = name.mid(kScratchPrefix.size()).split(u'-');
        bool ok = false;
        const qint64 pid = parts.value(0).toLongLong(&ok);
        if (parts.size() != 2 || !ok || pid <= 0 || pid > std::numeric_limits<pid_t>::max())
            continue;
        // Signal 0 only tests whether the process exists. Only ESRCH, meaning no such process,
        // lets the folder be removed; a live process or a refused probe keeps it.
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;  // still running, or not ours to judge
        QDir(tmp.filePath(name)).removeRecursively();
    }
}

} // namespace

bool writeXlsx(const grid::DataGrid& g, const QString& sheetName, const QString& path, QString& error,
               const ColumnKinds& kinds)
{
    // The library writes a file of its own; it goes into a scratch folder and is then put
    // in place atomically like every other save.
    removeStaleScratch();
    // The folder carries this process's id, so a later export can tell whether its owner is still
    // running; QTemporaryDir removes it when the function returns.
    QTemporaryDir dir(QDir::tempPath() + u'/' + kScratchPrefix + QString::number(QCoreApplication::applicationPid())
                      + QStringLiteral("-XXXXXX"));
    if (!dir.isValid()) {
        error = QStringLiteral("无法建立临时文件夹");
        return false;
    }
    // encodeName gives the path in the file system's encoding for libxlsxwriter, and decodeName
    // below turns it back for QFile.
    const QByteArray tmp = QFile::encodeName(dir.filePath(QStringLiteral("book.xlsx")));
    lxw_workbook_options options{};
    options.constant_memory = LXW_FALSE;
    options.tmpdir = nullptr;
    lxw_workbook* book = workbook_new_opt(tmp.constData(), &options);
    if (!book) {
        error = QStringLiteral("无法建立工作簿");
        return false;
    }
    // Sheet names are cut to 31 characters, the same limit the .xls writer uses for its first
    // sheet.
    const QByteArray name = sheetName.left(31).toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(book, name.constData());
    Layout l(g);
    // Formats are made as cells need them.
    std::vector<lxw_format*> formats;
    // Formats are created in Layout's xf order, so formats[i] always matches xfs[i]. A call for xi
    // also creates every lower index not made yet. Call it only after l.xf has returned xi.
    auto formatOf = [&](int xi) {
        while (formats.size() <= size_t(xi)) {
            const XfKey& k = l.xfs[formats.size()];
            lxw_format* f = workbook_add_format(book);
            const FontKey& fk = l.fonts[size_t(k.font)];
            const QByteArray fn = fk.name.toUtf8();
            format_set_font_name(f, fn.constData());
            format_set_font_size(f, fk.twips / 20.0);
            if (fk.bold)
                format_set_bold(f);
            if (fk.italic)
                format_set_italic(f);
            if (fk.underline)
                format_set_underline(f, LXW_UNDERLINE_SINGLE);
            if (fk.strike)
                format_set_font_strikeout(f);
            if (k.wrap)
                format_set_text_wrap(f);
            // Indexed by excelHAlign's codes 1–6; code 0 leaves the alignment unset.
            static const lxw_format_alignments aligns[] = {LXW_ALIGN_NONE, LXW_ALIGN_LEFT, LXW_ALIGN_CENTER, LXW_ALIGN_RIGHT,
                                                             LXW_ALIGN_FILL, LXW_ALIGN_JUSTIFY, LXW_ALIGN_CENTER_ACROSS};
            if (k.hAlign > 0 && k.hAlign < 7)
                format_set_align(f, quint8(aligns[k.hAlign]));
            // Number format 0 is General and is left as the library's default.
            if (k.numFmt > 0) {
                const QByteArray code = l.numberFormats.codes()[k.numFmt].toUtf8();
                format_set_num_format(f, code.constData());
            }
            const grid::Color fill = l.fillColor[formats.size()];
            if (fill != grid::clNone) {
                const quint32 bgr = rgbOf(fill);
                // The grid's $00BBGGRR becomes the library's 0xRRGGBB: 0x000000FF becomes
                // 0xFF0000.
                const lxw_color_t rgb = ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
                format_set_pattern(f, LXW_PATTERN_SOLID);
                format_set_bg_color(f, rgb);
            }
            formats.push_back(f);
        }
        return formats[size_t(xi)];
    };
    const grid::GridExtent used = grid::usedExtent(g);
    // The .xlsx limits. Rows past them are dropped, with no paging as in the .xls writer.
    const int lastRow = std::min(used.rows, 1048576) - 1;
    const int lastCol = std::min(used.cols, 16384) - 1;
    const int lastFilledCol = lastFilledColumn(g, lastCol);
    for (int c = 0; c <= lastCol; ++c) {
        lxw_row_col_options opt{};
        opt.hidden = g.colVisible(c) ? 0 : 1;
        // Pixels to characters of 7 pixels, the same scale colWidth256 uses.
        worksheet_set_column_opt(ws, lxw_col_t(c), lxw_col_t(c), g.colWidth(c) / 7.0, nullptr, &opt);
    }
    // blankToo forces a blank record for an empty cell even without a fill, so a merge's first
    // cell still gets its format; the return value is the cell's xf.
    auto writeCell = [&](int c, int r, bool blankToo) {
        const QString& text = g.text(c, r);
        const CellOut o = cellOut(text, r == 0 ? ColumnKind::Auto : kindOf(kinds, c));
        const int xi = l.xf(c, r, o.kind == CellOut::Number ? l.numberFormat(o.picture) : 0);
        if (o.kind == CellOut::Number) {
            worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), o.number, formatOf(xi));
        } else if (o.kind == CellOut::Text) {
            const QByteArray u = text.toUtf8();
            worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), u.constData(), formatOf(xi));
        } else if (blankToo || l.filled(xi)) {
            worksheet_write_blank(ws, lxw_row_t(r), lxw_col_t(c), formatOf(xi));
        }
        return xi;
    };
    for (int r = 0; r <= lastRow; ++r) {
        const int last = lastColumnToVisit(g, r, lastCol, lastFilledCol);
        for (int c = 0; c <= last; ++c)
            writeCell(c, r, false);
    }
    for (const grid::GridRange& m : g.mergedRanges()) {
        // Merges that fall outside the written rows or columns, or cover a single cell, are
        // skipped.
        if (m.left < 0 || m.top < 0 || m.right > lastCol || m.bottom > lastRow || (m.right == m.left && m.bottom == m.top))
            continue;
        // The merge writes the first cell again; it gets its text or number back after it.
        const int xi = l.xf(m.left, m.top, 0);
        worksheet_merge_range(ws, lxw_row_t(m.top), lxw_col_t(m.left), lxw_row_t(m.bottom), lxw_col_t(m.right), "",
                              formatOf(xi));
        writeCell(m.left, m.top, true);
    }
    // workbook_close writes the file and frees the book, so the file can only be read after it
    // succeeds.
    const lxw_error rc = workbook_close(book);
    if (rc != LXW_NO_ERROR) {
        error = QStringLiteral("写入工作簿出错：%1").arg(QString::fromUtf8(lxw_strerror(rc)));
        return false;
    }
    QFile f(QFile::decodeName(tmp));
    if (!f.open(QIODevice::ReadOnly)) {
        error = f.errorString();
        return false;
    }
    // The whole finished file is read into memory and then written to path atomically; the scratch
    // folder goes when dir is destroyed.
    const QByteArray bytes = f.readAll();
    QString why;
    if (!AtomicFile::writeFile(path, bytes, &why)) {
        error = why;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Reading

namespace {

QString notXlsMessage(const QString& path)
{
    return QStringLiteral("文件“%1”不是 Excel 97-2003 工作簿（*.xls），无法读取").arg(path);
}
QString encryptedMessage(const QString& path)
{
    return QStringLiteral("工作簿“%1”设有密码保护（已加密），无法读取").arg(path);
}
QString damagedMessage(const QString& path, const QString& where)
{
    return QStringLiteral("工作簿“%1”已损坏或不完整，无法读取（%2）").arg(path, where);
}

// Every multi-byte field of the format is little-endian.
quint16 get16(const char* p) { return quint16(quint8(p[0]) | (quint8(p[1]) << 8)); }
quint32 get32(const char* p) { return quint32(get16(p)) | (quint32(get16(p + 2)) << 16); }
// The 8 bytes are rebuilt as one integer and their bits copied into the double, so the result does
// not depend on how the host orders bytes.
double getDouble(const char* p)
{
    const quint64 u = quint64(get32(p)) | (quint64(get32(p + 4)) << 32);
    double d;
    std::memcpy(&d, &u, 8);
    return d;
}

struct Record {
    quint16 id = 0;
    // data points into the stream the RecordReader walks, so it is only valid while that stream is
    // alive.
    qsizetype offset = 0;  // of the header in the stream
    QByteArrayView data;
};

// Walks the records of the workbook stream; every length is checked against the bytes left.
class RecordReader {
public:
    // The reader keeps a reference to the stream, not a copy, so the stream must outlive it.
    RecordReader(const QByteArray& stream, qsizetype at) : m_s(stream), m_pos(at) {}
    // False at the end of the stream; `bad` set when a header or a body is cut short.
    bool next(Record& r, bool& bad)
    {
        bad = false;
        // Landing exactly on the end is a normal end with bad false. With 1–3 bytes left, or a
        // length past the bytes left, bad is set, and in the second case offset names the record
        // that was cut.
        if (m_pos >= m_s.size())
            return false;
        if (m_s.size() - m_pos < 4) {
            bad = true;
            return false;
        }
        const char* p = m_s.constData() + m_pos;
        r.id = get16(p);
        const quint16 len = get16(p + 2);
        if (m_s.size() - m_pos - 4 < len) {
            bad = true;
            r.offset = m_pos;
            return false;
        }
        r.offset = m_pos;
        r.data = QByteArrayView(p + 4, len);
        m_pos += 4 + len;
        return true;
    }
    // Does not advance, so a caller can check whether CONTINUE records follow before taking them.
    bool peekId(quint16& id) const
    {
        if (m_s.size() - m_pos < 4)
            return false;
        id = get16(m_s.constData() + m_pos);
        return true;
    }
    qsizetype pos() const { return m_pos; }

private:
    const QByteArray& m_s;
    qsizetype m_pos;
};

// A byte cursor over a record and its CONTINUE records. Characters of a string cut by a
// record boundary go on after a fresh flags byte that says how they are stored.
class Segments {
public:
    explicit Segments(std::vector<QByteArrayView> segs) : m_segs(std::move(segs)) {}

    // Empty segments are skipped first, so a trailing empty CONTINUE does not count as data left.
    bool atEnd()
    {
        skipEmpty();
        return m_seg >= m_segs.size();
    }
    // Plain bytes run across record boundaries with no flags byte; they are used for fixed fields
    // and skipped runs. A null out only moves the cursor.
    bool bytes(qsizetype n, QByteArray* out = nullptr)
    {
        while (n > 0) {
            skipEmpty();
            if (m_seg >= m_segs.size())
                return false;
            const qsizetype k = std::min(n, m_segs[m_seg].size() - m_pos);
            if (out)
                out->append(m_segs[m_seg].data() + m_pos, k);
            m_pos += k;
            n -= k;
        }
        return true;
    }
    bool u8(quint8& v)
    {
        QByteArray b;
        if (!bytes(1, &b))
            return false;
        v = quint8(b[0]);
        return true;
    }
    bool u16(quint16& v)
    {
        QByteArray b;
        if (!bytes(2, &b))
            return false;
        v = get16(b.constData());
        return true;
    }
    bool u32(quint32& v)
    {
        QByteArray b;
        if (!bytes(4, &b))
            return false;
        v = get32(b.constData());
        return true;
    }
    bool chars(quint32 count, bool high, QString& out)
    {
        out.clear();
        // The reservation is capped at 65536 characters, so a damaged count cannot allocate before
        // the bytes are there to back it.
        out.reserve(qsizetype(std::min<quint32>(count, 1u << 16)));
        while (count > 0) {
            // A string's characters that reach the end of one record go on after a flags byte in
            // the next, and that byte may switch between one- and two-byte characters.
            if (m_seg < m_segs.size() && m_pos >= m_segs[m_seg].size()) {
                // Crossing into the next record: a flags byte first.
                ++m_seg;
                m_pos = 0;
                // A missing or empty next record means the characters stop short; the string is
                // refused.
                if (m_seg >= m_segs.size() || m_segs[m_seg].isEmpty())
                    return false;
                high = quint8(m_segs[m_seg][0]) & 1;
                m_pos = 1;
                continue;
            }
            if (m_seg >= m_segs.size())
                return false;
            const QByteArrayView seg = m_segs[m_seg];
            const qsizetype cw = high ? 2 : 1;
            const qsizetype avail = (seg.size() - m_pos) / cw;
            // One byte left before a boundary while reading two-byte characters is half a
            // character, which the format does not allow.
            if (avail == 0)
                return false;  // half a character before the boundary
            const qsizetype n = std::min<qsizetype>(avail, count);
            const char* p = seg.data() + m_pos;
            for (qsizetype i = 0; i < n; ++i)
                out.append(high ? QChar(get16(p + 2 * i)) : QChar(quint8(p[i])));
            m_pos += n * cw;
            count -= quint32(n);
        }
        return true;
    }
    // XLUnicodeString with a 16-bit length, rich-text runs and phonetic data skipped.
    bool string(QString& out)
    {
        quint16 cch;
        quint8 flags;
        if (!u16(cch) || !u8(flags))
            return false;
        quint16 runs = 0;
        quint32 ext = 0;
        if ((flags & 0x08) && !u16(runs))
            return false;
        if ((flags & 0x04) && !u32(ext))
            return false;
        if (!chars(cch, flags & 1, out))
            return false;
        return bytes(qsizetype(runs) * 4) && bytes(qsizetype(ext));
    }

private:
    // A segment fully read moves the cursor to the start of the next; atEnd and bytes use this,
    // and chars does not, because there a boundary means a flags byte.
    void skipEmpty()
    {
        while (m_seg < m_segs.size() && m_pos >= m_segs[m_seg].size()) {
            ++m_seg;
            m_pos = 0;
        }
    }
    std::vector<QByteArrayView> m_segs;
    size_t m_seg = 0;
    qsizetype m_pos = 0;
};

struct SheetEntry {
    // The stream offset of the sheet's BOF record, as its BOUNDSHEET record gives it.
    quint32 pos = 0;
    QString name;
};

struct Globals {
    QStringList sst;
    QHash<int, QString> formats;   // FORMAT records by index
    // Pushed in the order the XF records appear, so a cell's XF index is a position here.
    std::vector<quint16> xfFormat;  // per XF: its number format index
    std::vector<SheetEntry> sheets;
    bool date1904 = false;
};

QString builtinFormat(int i)
{
    // Indexes not listed here, and any unknown index, show as General.
    switch (i) {
    case 0: return QStringLiteral("General");
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("0.00");
    case 3: return QStringLiteral("#,##0");
    case 4: return QStringLiteral("#,##0.00");
    case 5: case 37: return QStringLiteral("#,##0;-#,##0");
    case 6: case 38: return QStringLiteral("#,##0;[Red]-#,##0");
    case 7: case 39: return QStringLiteral("#,##0.00;-#,##0.00");
    case 8: case 40: return QStringLiteral("#,##0.00;[Red]-#,##0.00");
    case 9: return QStringLiteral("0%");
    case 10: return QStringLiteral("0.00%");
    case 11: return QStringLiteral("0.00E+00");
    case 14: return QStringLiteral("yyyy/m/d");
    case 15: return QStringLiteral("d-mmm-yy");
    case 16: return QStringLiteral("d-mmm");
    case 17: return QStringLiteral("mmm-yy");
    case 18: return QStringLiteral("h:mm AM/PM");
    case 19: return QStringLiteral("h:mm:ss AM/PM");
    case 20: return QStringLiteral("h:mm");
    case 21: return QStringLiteral("h:mm:ss");
    case 22: return QStringLiteral("yyyy/m/d h:mm");
    case 45: return QStringLiteral("mm:ss");
    case 46: return QStringLiteral("[h]:mm:ss");
    case 47: return QStringLiteral("mm:ss.0");
    case 48: return QStringLiteral("##0.0E+0");
    case 49: return QStringLiteral("@");
    default: return QStringLiteral("General");
    }
}

bool openWorkbookStream(const QByteArray& file, QByteArray& stream, QString& error, const QString& path)
{
    const QByteArrayView signature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    // A file that starts with the compound-file signature but is under 512 bytes is reported as
    // damaged with its size; any other file without the signature is not an .xls.
    if (file.size() < 512 || !file.startsWith(signature)) {
        error = file.startsWith(signature)
            ? damagedMessage(path, QStringLiteral("文件只有 %1 字节").arg(file.size()))
            : notXlsMessage(path);
        return false;
    }
    initGsf();
    GsfInput* input = gsf_input_memory_new(reinterpret_cast<const guint8*>(file.constData()), gsf_off_t(file.size()), FALSE);
    GError* gerr = nullptr;
    GsfInfile* ole = gsf_infile_msole_new(input, &gerr);
    g_object_unref(input);
    if (!ole) {
        error = damagedMessage(path, QStringLiteral("文件结构无法识别"));
        if (gerr)
            g_error_free(gerr);
        return false;
    }
    bool ok = false;
    // The stream name is tried in two spellings. An EncryptedPackage stream means an encrypted
    // workbook, and a "Book" stream means an older format; these are told apart only when no
    // workbook stream exists.
    GsfInput* child = gsf_infile_child_by_name(ole, "Workbook");
    if (!child)
        child = gsf_infile_child_by_name(ole, "WORKBOOK");
    if (child) {
        const gsf_off_t size = gsf_input_size(child);
        // Streams over 1 GiB, or with a negative size, are refused before anything is allocated. A
        // size of 0 succeeds with an empty stream, and readGlobals then rejects it.
        if (size < 0 || size > (gsf_off_t(1) << 30)) {
            error = damagedMessage(path, QStringLiteral("工作簿内容的长度有误"));
        } else {
            stream.resize(qsizetype(size));
            if (size == 0 || gsf_input_read(child, size_t(size), reinterpret_cast<guint8*>(stream.data())))
                ok = true;
            else
                error = damagedMessage(path, QStringLiteral("工作簿内容不完整"));
        }
        g_object_unref(child);
    } else if (GsfInput* enc = gsf_infile_child_by_name(ole, "EncryptedPackage")) {
        g_object_unref(enc);
        error = encryptedMessage(path);
    } else if (GsfInput* book = gsf_infile_child_by_name(ole, "Book")) {
        g_object_unref(book);
        error = QStringLiteral("工作簿“%1”是 Excel 95 或更早的格式，请先在 Excel 中另存为 Excel 97-2003 工作簿").arg(path);
    } else {
        error = notXlsMessage(path);
    }
    g_object_unref(ole);
    return ok;
}

bool readGlobals(const QByteArray& stream, Globals& gl, QString& error, const QString& path)
{
    RecordReader rr(stream, 0);
    Record r;
    bool bad = false;
    // The first record must be a BOF of at least 4 bytes. An empty stream or another record id is
    // reported as not .xls, a cut header as damaged.
    if (!rr.next(r, bad) || r.id != rBof || r.data.size() < 4) {
        error = bad ? damagedMessage(path, QStringLiteral("开头的记录不完整")) : notXlsMessage(path);
        return false;
    }
    // Version 0x0600 with type 0x0005 is the only combination read.
    if (get16(r.data.data()) != 0x0600 || get16(r.data.data() + 2) != 0x0005) {
        error = QStringLiteral("工作簿“%1”不是 Excel 97-2003 格式，无法读取").arg(path);
        return false;
    }
    // Used for a record whose body is shorter than its fields need; the message gives the record's
    // offset and id.
    auto cut = [&](const Record& rec) {
        error = damagedMessage(path, QStringLiteral("第 %1 字节处的记录 0x%2 长度不符")
                                         .arg(rec.offset).arg(rec.id, 4, 16, QLatin1Char('0')));
        return false;
    };
    while (true) {
        // The globals must end with an EOF record; running off the stream first is damage.
        if (!rr.next(r, bad)) {
            error = damagedMessage(path, bad ? QStringLiteral("第 %1 字节处的记录超出文件末尾").arg(rr.pos())
                                             : QStringLiteral("缺少工作簿的结束记录"));
            return false;
        }
        const char* p = r.data.data();
        const qsizetype n = r.data.size();
        switch (r.id) {
        case rEof:
            return true;
        // A FILEPASS record means the rest of the stream is encrypted, so reading stops with that
        // message.
        case rFilePass:
            error = encryptedMessage(path);
            return false;
        case rDateMode:
            if (n >= 2)
                gl.date1904 = get16(p) == 1;
            break;
        case rFormat: {
            if (n < 2)
                return cut(r);
            // The format string starts 2 bytes in, after the 16-bit format index it is stored
            // under; a later FORMAT with the same index replaces an earlier one.
            Segments s({r.data.sliced(2)});
            QString f;
            if (!s.string(f))
                return cut(r);
            gl.formats.insert(get16(p), f);
            break;
        }
        case rXf:
            if (n < 4)
                return cut(r);
            gl.xfFormat.push_back(get16(p + 2));
            break;
        case rBoundSheet: {
            if (n < 8)
                return cut(r);
            SheetEntry e;
            e.pos = get32(p);
            // Only type 0 is kept, so sheet indexes count worksheets alone; the byte before the
            // type is not looked at.
            const quint8 type = quint8(p[5]);
            const quint8 cch = quint8(p[6]);
            const bool high = quint8(p[7]) & 1;
            // The name's length is checked against the body before any character is read.
            if (n < 8 + qsizetype(cch) * (high ? 2 : 1))
                return cut(r);
            for (int i = 0; i < cch; ++i)
                e.name.append(high ? QChar(get16(p + 8 + 2 * i)) : QChar(quint8(p[8 + i])));
            if (type == 0)
                gl.sheets.push_back(e);
            break;
        }
        case rSst: {
            std::vector<QByteArrayView> segs{r.data};
            quint16 id;
            // The table goes on in every CONTINUE record that follows it, and the strings may
            // cross those boundaries.
            while (rr.peekId(id) && id == rContinue) {
                Record c;
                if (!rr.next(c, bad))
                    return cut(r);
                segs.push_back(c.data);
            }
            Segments s(std::move(segs));
            quint32 total, unique;
            if (!s.u32(total) || !s.u32(unique))
                return cut(r);
            // Each string needs at least 3 bytes (length and flags), so no stream holds more than
            // a third of its size in strings; the reservation is capped there against a damaged
            // count.
            gl.sst.reserve(qsizetype(std::min<quint32>(unique, quint32(stream.size() / 3))));
            for (quint32 i = 0; i < unique; ++i) {
                QString str;
                if (!s.string(str)) {
                    error = damagedMessage(path, QStringLiteral("工作簿的文字表在第 %1 条文字处不完整").arg(i + 1));
                    return false;
                }
                gl.sst.append(str);
            }
            break;
        }
        default:
            break;
        }
    }
}

QString errorText(quint8 code)
{
    // Unknown codes show as "#N/A", as 0x2A does.
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    default: return QStringLiteral("#N/A");
    }
}

double rkValue(quint32 rk)
{
    double d;
    // Bit 1 set: the upper 30 bits are a signed integer, and the arithmetic shift keeps its sign.
    // Clear: they are the top 30 bits of a double whose other bits are 0. Bit 0 divides by 100.
    // (123 << 2) | 3 = 0x1EF gives 1.23.
    if (rk & 0x02) {
        d = double(qint32(rk) >> 2);
    } else {
        const quint64 u = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&d, &u, 8);
    }
    return (rk & 0x01) ? d / 100.0 : d;
}

bool readSheet(const QByteArray& stream, const Globals& gl, const SheetEntry& e, Worksheet& out, QString& error, const QString& path)
{
    if (e.pos >= quint32(stream.size())) {
        error = damagedMessage(path, QStringLiteral("工作表“%1”的位置超出文件末尾").arg(e.name));
        return false;
    }
    RecordReader rr(stream, qsizetype(e.pos));
    Record r;
    bool bad = false;
    // The sheet must start with a BOF whose type is 0x0010; a chart or other sheet at that offset
    // is refused.
    if (!rr.next(r, bad) || r.id != rBof || r.data.size() < 4 || get16(r.data.data() + 2) != 0x0010) {
        error = damagedMessage(path, QStringLiteral("工作表“%1”的开头有误").arg(e.name));
        return false;
    }
    // out is reset at the start, so a failure later leaves it partly filled; the public
    // readWorksheet reads into a local copy for that reason.
    out = Worksheet{};
    out.name = e.name;
    auto numberText = [&](quint16 xf, double v) {
        // An XF index past the table uses format 0. A custom FORMAT record wins over the built-in
        // code with the same index.
        const quint16 fmt = xf < gl.xfFormat.size() ? gl.xfFormat[xf] : 0;
        const auto it = gl.formats.constFind(fmt);
        return formatNumber(v, it != gl.formats.constEnd() ? *it : builtinFormat(fmt), gl.date1904);
    };
    auto put = [&](int row, int col, QString text) {
        // Empty texts add no cell and do not grow the sheet's size. Cells are kept in record
        // order, not sorted, and rowCount and colCount are one past the largest row and column
        // seen.
        if (text.isEmpty())
            return;
        out.rowCount = std::max(out.rowCount, row + 1);
        out.colCount = std::max(out.colCount, col + 1);
        out.cells.push_back({row, col, std::move(text)});
    };
    auto cut = [&](const Record& rec) {
        error = damagedMessage(path, QStringLiteral("第 %1 字节处的记录 0x%2 长度不符")
                                         .arg(rec.offset).arg(rec.id, 4, 16, QLatin1Char('0')));
        return false;
    };
    int depth = 0;  // embedded substreams (charts) are skipped whole
    while (true) {
        if (!rr.next(r, bad)) {
            error = damagedMessage(path, bad ? QStringLiteral("第 %1 字节处的记录超出文件末尾").arg(rr.pos())
                                             : QStringLiteral("工作表“%1”缺少结束记录").arg(e.name));
            return false;
        }
        const char* p = r.data.data();
        const qsizetype n = r.data.size();
        // A BOF inside the sheet opens an embedded substream, and everything up to its matching
        // EOF is skipped; depth 0 at an EOF ends the sheet.
        if (r.id == rBof) {
            ++depth;
            continue;
        }
        if (r.id == rEof) {
            if (depth == 0)
                return true;
            --depth;
            continue;
        }
        if (depth > 0)
            continue;
        switch (r.id) {
        case rLabelSst: {
            if (n < 10)
                return cut(r);
            // Row, column and XF come first, each 16 bits, then the 32-bit SST index at byte 6; an
            // index past the table is damage.
            const quint32 i = get32(p + 6);
            if (i >= quint32(gl.sst.size())) {
                error = damagedMessage(path, QStringLiteral("单元格引用了不存在的第 %1 条文字").arg(qulonglong(i) + 1));
                return false;
            }
            put(get16(p), get16(p + 2), gl.sst[qsizetype(i)]);
            break;
        }
        case rLabel:
        case rRString: {
            if (n < 6)
                return cut(r);
            // The text starts at byte 6 with a 16-bit count and a flags byte; any formatting runs
            // after it are not read.
            Segments s({r.data.sliced(6)});
            quint16 cch;
            quint8 flags;
            QString text;
            if (!s.u16(cch) || !s.u8(flags) || !s.chars(cch, flags & 1, text))
                return cut(r);
            put(get16(p), get16(p + 2), text);
            break;
        }
        case rNumber:
            if (n < 14)
                return cut(r);
            put(get16(p), get16(p + 2), numberText(get16(p + 4), getDouble(p + 6)));
            break;
        case rRk:
            if (n < 10)
                return cut(r);
            put(get16(p), get16(p + 2), numberText(get16(p + 4), rkValue(get32(p + 6))));
            break;
        case rMulRk: {
            // After row and first column come 6 bytes per cell (XF, then RK) and a 16-bit last
            // column. An 18-byte body holds 2 cells, and its last column must be first + 1.
            if (n < 6 || (n - 6) % 6 != 0)
                return cut(r);
            const int row = get16(p);
            const int first = get16(p + 2);
            const int count = int((n - 6) / 6);
            if (get16(p + n - 2) != first + count - 1)
                return cut(r);
            for (int i = 0; i < count; ++i)
                put(row, first + i, numberText(get16(p + 4 + 6 * i), rkValue(get32(p + 6 + 6 * i))));
            break;
        }
        case rBoolErr:
            if (n < 8)
                return cut(r);
            // Byte 7 set means byte 6 is an error code; otherwise byte 6 is the boolean.
            put(get16(p), get16(p + 2),
                p[7] ? errorText(quint8(p[6])) : (p[6] ? QStringLiteral("TRUE") : QStringLiteral("FALSE")));
            break;
        case rFormula: {
            if (n < 20)
                return cut(r);
            const int row = get16(p);
            const int col = get16(p + 2);
            // Unless bytes 12–13 are 0xFFFF, the cached result at byte 6 is a plain double.
            if (get16(p + 12) != 0xFFFF) {
                put(row, col, numberText(get16(p + 4), getDouble(p + 6)));
                break;
            }
            // Byte 6 gives the result type: 0 text, 1 boolean, 2 error. Any other type adds
            // nothing.
            switch (quint8(p[6])) {
            case 0: {
                // A text result: the STRING record that follows (possibly continued).
                quint16 id;
                // If no STRING record follows, the text result is left empty and the cell is
                // skipped.
                if (!rr.peekId(id) || id != rString)
                    break;
                Record sr;
                if (!rr.next(sr, bad))
                    return cut(r);
                std::vector<QByteArrayView> segs{sr.data};
                while (rr.peekId(id) && id == rContinue) {
                    Record c;
                    if (!rr.next(c, bad))
                        return cut(sr);
                    segs.push_back(c.data);
                }
                Segments s(std::move(segs));
                quint16 cch;
                quint8 flags;
                QString text;
                if (!s.u16(cch) || !s.u8(flags) || !s.chars(cch, flags & 1, text))
                    return cut(sr);
                put(row, col, text);
                break;
            }
            case 1:
                put(row, col, p[8] ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
                break;
            case 2:
                put(row, col, errorText(quint8(p[8])));
                break;
            default:
                break;
            }
            break;
        }
        default:
            break;
        }
    }
}

bool loadGlobals(const QByteArray& file, QByteArray& stream, Globals& gl, QString& error, const QString& path)
{
    return openWorkbookStream(file, stream, error, path) && readGlobals(stream, gl, error, path);
}

} // namespace

QString builtinNumberFormat(int index)
{
    return builtinFormat(index);
}

bool readWorksheet(const QByteArray& file, int index, Worksheet& out, QString& error, const QString& path)
{
    // Zip workbooks, and files named like them that are not compound files, go to workbookzip.
    if (workbookzip::handles(file, path))
        return workbookzip::readWorkbook(file, index, &out, nullptr, error, path);
    QByteArray stream;
    Globals gl;
    if (!loadGlobals(file, stream, gl, error, path))
        return false;
    // index counts worksheets only, from 0; the message counts from 1.
    if (index < 0 || size_t(index) >= gl.sheets.size()) {
        error = QStringLiteral("工作簿“%1”只有 %2 个工作表，没有第 %3 个工作表")
                    .arg(path).arg(gl.sheets.size()).arg(index + 1);
        return false;
    }
    Worksheet w;
    if (!readSheet(stream, gl, gl.sheets[size_t(index)], w, error, path))
        return false;
    // out is replaced only when the whole sheet was read.
    out = std::move(w);
    return true;
}

bool readWorksheet(const QString& path, int index, Worksheet& out, QString& error)
{
    QByteArray bytes;
    QString why;
    // The file is read whole, up to inputfile's workbook limit, before its format is looked at.
    if (!inputfile::readAll(path, inputfile::kWorkbookLimit, bytes, &why)) {
        error = QStringLiteral("无法打开文件“%1”：%2").arg(path, why);
        return false;
    }
    return readWorksheet(bytes, index, out, error, path);
}

bool worksheetNames(const QByteArray& file, QStringList& names, QString& error, const QString& path)
{
    // The zip reader gets index 0 and a null worksheet, so it only collects names.
    if (workbookzip::handles(file, path))
        return workbookzip::readWorkbook(file, 0, nullptr, &names, error, path);
    QByteArray stream;
    Globals gl;
    if (!loadGlobals(file, stream, gl, error, path))
        return false;
    // names is cleared only once the globals have loaded, so a failure leaves it as it was.
    names.clear();
    for (const SheetEntry& e : gl.sheets)
        names.append(e.name);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Number formats

namespace {

QString trimZeros(QString s)
{
    // Zeros are trimmed only after a point: "1.500" becomes "1.5", "2.000" becomes "2", and "100"
    // stays "100".
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    return s;
}

QString generalText(double v)
{
    if (v == 0)
        return QStringLiteral("0");
    const double a = std::fabs(v);
    // Magnitudes of 1e11 and up, or below 1e-9, are shown as six significant digits with trailing
    // zeros dropped: 1e11 gives "1E+11" and 1.5e-10 gives "1.5E-10". Exponent zeros are cut down
    // to two digits.
    if (a >= 1e11 || a < 1e-9) {
        // Scientific with at most six significant digits, as a narrow column shows it.
        QString s = QString::number(v, 'E', 5);
        const qsizetype e = s.indexOf(u'E');
        QString mant = trimZeros(s.left(e));
        QString exp = s.mid(e + 1);
        const QChar sign = exp[0];
        exp = exp.mid(1);
        while (exp.size() > 2 && exp.startsWith(u'0'))
            exp.remove(0, 1);
        return mant + u'E' + sign + exp;
    }
    // Up to 10 significant digits, like Excel's General in a standard column.
    const int intDigits = a >= 1 ? int(std::floor(std::log10(a))) + 1 : 0;
    const int decimals = std::clamp(10 - intDigits, 0, 15);
    QString s = trimZeros(QString::number(v, 'f', decimals));
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

// Rounds half away from zero to `decimals` places and writes the digits.
QString fixedDigits(double a, int decimals)
{
    // std::round takes halves away from zero, so 0.125 to 2 places is 12.5 → 13 → "0.13".
    const double scale = std::pow(10.0, decimals);
    double r = std::round(a * scale) / scale;
    return QString::number(r, 'f', decimals);
}

QString dateText(double serial, const QString& f, bool date1904)
{
    // Serials outside the range a date can show, negatives included, are shown as General numbers.
    if (serial < 0 || serial > 2958465)
        return generalText(serial);
    double days = std::floor(serial);
    double frac = serial - days;
    qint64 secs = qint64(std::llround(frac * 86400.0));
    // Rounding to whole seconds can reach a full day: 0.999999999 becomes 86400 s, which carries
    // into the next day at 0:00:00.
    if (secs >= 86400) {
        secs -= 86400;
        days += 1;
    }
    QDate base = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    // Below serial 61 the base moves one day later, so serials from 61 on count from the usual
    // base while serial 1 still lands on the first day of the 1900 system.
    if (!date1904 && days < 61)
        base = QDate(1899, 12, 31);  // before the phantom 29 February 1900
    const QDate d = base.addDays(qint64(days));
    const int hh = int(secs / 3600), mi = int(secs / 60 % 60), ss = int(secs % 60);
    const bool ampm = f.contains(QLatin1String("AM/PM"), Qt::CaseInsensitive);
    QString out;
    bool lastWasHour = false;
    for (qsizetype i = 0; i < f.size();) {
        const QChar ch = f[i];
        const QChar lc = ch.toLower();
        qsizetype run = 1;
        // Letters of the same kind form one run, case ignored: "yyyy" is one 4-letter run and "mm"
        // a 2-letter one.
        while (i + run < f.size() && f[i + run].toLower() == lc)
            ++run;
        if (ch == u'"') {
            const qsizetype end = f.indexOf(u'"', i + 1);
            out += f.mid(i + 1, (end < 0 ? f.size() : end) - i - 1);
            i = end < 0 ? f.size() : end + 1;
            continue;
        }
        if (ch == u'\\' && i + 1 < f.size()) {
            out += f[i + 1];
            i += 2;
            continue;
        }
        // "[h]" and "[hh]" give elapsed hours, which are days × 24 plus the hour; any other
        // bracketed content is dropped.
        if (ch == u'[') {
            const qsizetype end = f.indexOf(u']', i);
            const QString inner = f.mid(i + 1, (end < 0 ? f.size() : end) - i - 1).toLower();
            if (inner == QLatin1String("h") || inner == QLatin1String("hh"))
                out += QString::number(qint64(days) * 24 + hh);
            i = end < 0 ? f.size() : end + 1;
            continue;
        }
        if (f.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            out += hh < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            i += 5;
            continue;
        }
        if (lc == u'y') {
            out += run <= 2 ? QString::number(d.year() % 100).rightJustified(2, u'0') : QString::number(d.year());
            lastWasHour = false;
        } else if (lc == u'm') {
            // Minutes after an hour or before seconds; months otherwise.
            qsizetype j = i + run;
            while (j < f.size() && !f[j].isLetter())
                ++j;
            const bool minutes = lastWasHour || (j < f.size() && f[j].toLower() == u's');
            if (minutes)
                out += run >= 2 ? QString::number(mi).rightJustified(2, u'0') : QString::number(mi);
            else if (run >= 3)
                out += QLocale::c().monthName(d.month(), run == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            else
                out += run == 2 ? QString::number(d.month()).rightJustified(2, u'0') : QString::number(d.month());
            lastWasHour = false;
        } else if (lc == u'd') {
            if (run >= 3)
                out += QLocale::c().dayName(d.dayOfWeek(), run == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            else
                out += run == 2 ? QString::number(d.day()).rightJustified(2, u'0') : QString::number(d.day());
            lastWasHour = false;
        } else if (lc == u'h') {
            int h = hh;
            // With AM/PM in the format, the hour is on a 12-hour clock: 0.75 of a day is 18:00,
            // shown as "6:00 PM" with "h:mm AM/PM".
            if (ampm) {
                h = hh % 12;
                if (h == 0)
                    h = 12;
            }
            out += run >= 2 ? QString::number(h).rightJustified(2, u'0') : QString::number(h);
            lastWasHour = true;
        } else if (lc == u's') {
            out += run >= 2 ? QString::number(ss).rightJustified(2, u'0') : QString::number(ss);
            lastWasHour = false;
        } else {
            out += QString(run, ch);
        }
        i += run;
    }
    return out;
}

} // namespace

QString formatNumber(double value, const QString& format, bool date1904)
{
    // Infinities and NaN show as "#NUM!" whatever the format.
    if (!std::isfinite(value))
        return QStringLiteral("#NUM!");
    // Sections: positive;negative;zero;text.
    QStringList sections;
    {
        // Sections are split on ';' outside quotes, and a backslash keeps its next character, so
        // "\;" is no split.
        QString cur;
        bool quoted = false;
        for (qsizetype i = 0; i < format.size(); ++i) {
            const QChar ch = format[i];
            if (ch == u'"')
                quoted = !quoted;
            if (ch == u'\\' && i + 1 < format.size()) {
                cur += ch;
                cur += format[++i];
                continue;
            }
            if (ch == u';' && !quoted) {
                sections.append(cur);
                cur.clear();
                continue;
            }
            cur += ch;
        }
        sections.append(cur);
    }
    QString f = sections[0];
    double v = value;
    bool negSection = false;
    // A negative number takes the second section with its sign removed, and the section supplies
    // any sign itself. Zero takes the third section. The fourth, for text, is never used here.
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty()) {
        f = sections[1];
        v = -value;
        negSection = true;
    } else if (value == 0 && sections.size() >= 3 && !sections[2].isEmpty()) {
        f = sections[2];
    }
    // Colours and locale tags do not show; an elapsed-hours tag makes a time.
    bool elapsed = false;
    QString plain;
    bool quoted = false;
    for (qsizetype i = 0; i < f.size(); ++i) {
        const QChar ch = f[i];
        if (ch == u'"')
            quoted = !quoted;
        // Colour and locale tags are dropped: "[Red]0.00" becomes "0.00". A tag whose content
        // begins with h, m or s is kept and makes the format a time.
        if (!quoted && ch == u'[') {
            const qsizetype end = f.indexOf(u']', i);
            const QString inner = f.mid(i + 1, end < 0 ? -1 : end - i - 1).toLower();
            if (inner.startsWith(u'h') || inner.startsWith(u'm') || inner.startsWith(u's')) {
                elapsed = true;
                plain += f.mid(i, end < 0 ? -1 : end - i + 1);
            }
            i = end < 0 ? f.size() : end;
            continue;
        }
        plain += ch;
    }
    f = plain;
    // Empty, "General" and "@" show the number as General.
    if (f.isEmpty() || f.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0 || f == QLatin1String("@"))
        return generalText(v);

    // Scan outside quotes for what the section is.
    QString bare;
    // bare is the format in lower case without quoted text or escaped characters, so a quoted
    // letter does not make a format look like a date.
    quoted = false;
    for (qsizetype i = 0; i < f.size(); ++i) {
        if (f[i] == u'"') {
            quoted = !quoted;
            continue;
        }
        if (f[i] == u'\\') {
            ++i;
            continue;
        }
        if (!quoted)
            bare += f[i].toLower();
    }
    if (bare.contains(QLatin1String("general")))
        return generalText(v);
    // Without 0 or # and with any of y, d, h, s or m, the format is a date or time; "0.00" stays a
    // number, "yyyy/m/d" a date.
    const bool isDate = elapsed
        || (!bare.contains(u'0') && !bare.contains(u'#')
            && (bare.contains(u'y') || bare.contains(u'd') || bare.contains(u'h') || bare.contains(u's') || bare.contains(u'm')));
    if (isDate)
        return dateText(v, f, date1904);

    // A number picture: literal text around one run of digit placeholders.
    QString prefix, suffix;
    int intZeros = 0, decimals = 0, percent = 0;
    bool thousands = false, inDecimals = false, seenDigit = false, exponent = false;
    int expDigits = 0;
    quoted = false;
    for (qsizetype i = 0; i < f.size(); ++i) {
        const QChar ch = f[i];
        // Literals before the first placeholder go to prefix, the rest to suffix.
        QString* lit = seenDigit ? &suffix : &prefix;
        if (ch == u'"') {
            const qsizetype end = f.indexOf(u'"', i + 1);
            *lit += f.mid(i + 1, (end < 0 ? f.size() : end) - i - 1);
            i = end < 0 ? f.size() : end;
            continue;
        }
        if (ch == u'\\' && i + 1 < f.size()) {
            *lit += f[++i];
            continue;
        }
        // "_x" stands for a space as wide as x, and "*x" is a fill character; here the first
        // becomes one space and the second is dropped.
        if (ch == u'_' && i + 1 < f.size()) {
            *lit += u' ';
            ++i;
            continue;
        }
        if (ch == u'*' && i + 1 < f.size()) {
            ++i;
            continue;
        }
        // After "E+" or "E-", 0 and # count the exponent's digits and anything else joins the
        // suffix.
        if (exponent) {
            if (ch == u'0' || ch == u'#')
                ++expDigits;
            else if (ch != u'+' && ch != u'-')
                suffix += ch;
            continue;
        }
        if (ch == u'0' || ch == u'#' || ch == u'?') {
            if (!suffix.isEmpty() && seenDigit && !inDecimals) {
                // digits after literal text: keep it simple, treat the text as a suffix
            }
            seenDigit = true;
            if (inDecimals)
                ++decimals;
            else if (ch == u'0')
                ++intZeros;
            continue;
        }
        if (ch == u'.' && !inDecimals) {
            inDecimals = true;
            seenDigit = true;
            continue;
        }
        // A comma after a placeholder, outside the decimals, turns on thousands grouping;
        // elsewhere it is a literal.
        if (ch == u',' && seenDigit && !inDecimals) {
            thousands = true;
            continue;
        }
        if ((ch == u'E' || ch == u'e') && seenDigit && i + 1 < f.size() && (f[i + 1] == u'+' || f[i + 1] == u'-')) {
            exponent = true;
            continue;
        }
        // Each '%' multiplies the number by 100 and also stays in the text as a literal.
        if (ch == u'%')
            ++percent;
        *lit += ch;
    }
    double a = std::fabs(v);
    for (int i = 0; i < percent; ++i)
        a *= 100;
    QString digits;
    if (exponent) {
        // The mantissa is rounded to the section's decimals; if rounding reaches 10, the exponent
        // moves up. 9.999 with "0E+00" gives "10", then "1E+01". 12345 with "0.00E+00" gives
        // "1.23E+04".
        int e = a == 0 ? 0 : int(std::floor(std::log10(a)));
        double m = a == 0 ? 0 : a / std::pow(10.0, e);
        QString ms = fixedDigits(m, decimals);
        if (ms.startsWith(QLatin1String("10"))) {
            ++e;
            ms = fixedDigits(m / 10, decimals);
        }
        digits = ms + u'E' + (e < 0 ? u'-' : u'+') + QString::number(std::abs(e)).rightJustified(std::max(expDigits, 1), u'0');
    } else {
        digits = fixedDigits(a, decimals);
        qsizetype point = digits.indexOf(u'.');
        QString ip = point < 0 ? digits : digits.left(point);
        const QString fp = point < 0 ? QString() : digits.mid(point);
        // A lone 0 before the point shows only when the format asks for integer zeros: "#.00"
        // shows 0.5 as ".50", "0.00" as "0.50".
        if (ip == QLatin1String("0") && intZeros == 0)
            ip.clear();
        while (ip.size() < intZeros)
            ip.prepend(u'0');
        // Commas go in every three digits from the right: "#,##0.00" shows 1234.5 as "1,234.50".
        if (thousands)
            for (qsizetype k = ip.size() - 3; k > 0; k -= 3)
                ip.insert(k, u',');
        digits = ip + fp;
    }
    // The minus sign is added only without a negative section, and only when a non-zero digit
    // shows, so −0.001 with "0.00" gives "0.00"; it goes before the prefix.
    const bool negative = v < 0 && !negSection && digits.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return (negative ? QStringLiteral("-") : QString()) + prefix + digits + suffix;
}

} // namespace xls
