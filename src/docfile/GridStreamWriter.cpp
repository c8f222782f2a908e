/*
 * Turns a DataGrid into a list of byte buffers of little-endian records, each framed by a 16-bit
 * id and a length. StreamWriter::build visits the grid's pictures, rows, cells, columns, print
 * setup and shapes, and appends each kind of record to its own member buffer. Fonts and styles
 * (XFs) are deduplicated by their encoded bytes, and texts are interned in a share string table.
 * The share strings are written only after every cell and control record has interned its texts.
 * build returns the buffers in the order they are to be joined: globals, share strings, globals
 * EOF, then the sheet BOF, the sheet parts, EOF and terminator.
 */
#include "docfile/GridStreamInternal.h"

#include "platform/ByteIo.h"
#include "docfile/RecordIds.h"
#include "platform/StringTable.h"

#include <QHash>
#include <QMap>

#include <algorithm>
#include <cstring>
#include <optional>

using namespace byteio;
using namespace grid;

namespace docfile {

namespace {

// Lengths below 0xFFFF take a 4-byte frame; anything larger takes 0xFFFF as an escape followed by
// a u32. For example, 10 gives 0A 00, and 70000 gives FF FF 70 11 01 00. A length of exactly
// 0xFFFF takes the long form, so the escape value is never read as a length.
void header(QByteArray& b, quint16 id, qsizetype len)
{
    ByteWriter w(b);
    w.u16(id);
    if (len < 0xFFFF) {
        w.u16(quint16(len));
    } else {
        w.u16(0xFFFF);
        w.u32(quint32(len));
    }
}

void record(QByteArray& b, quint16 id, const QByteArray& body)
{
    header(b, id, body.size());
    b.append(body);
}

// Predicts the body size that str16 adds, for passing to header() before the text is written: a
// 2-byte count plus 2 bytes per UTF-16 unit, capped at the 0xFFFF units a 16-bit count can state.
// For example, "abc" gives 8.
qsizetype str16Size(const QString& s)
{
    return 2 + 2 * std::min<qsizetype>(s.size(), 0xFFFF);
}

// Negative values become 0 and values too large become the maximum. For example, clampU16(70000)
// gives 65535 and clampU16(-3) gives 0.
quint32 clampU32(qint64 v)
{
    return quint32(std::clamp<qint64>(v, 0, 0xFFFFFFFFLL));
}

quint16 clampU16(qint64 v)
{
    return quint16(std::clamp<qint64>(v, 0, 0xFFFF));
}

// Writes into storage that grow() has already reserved and returns the advanced pointer, so calls
// chain as they do in cellHeader.
inline char* put16(char* d, quint16 v)
{
    qToLittleEndian(v, d);
    return d + 2;
}

inline char* put32(char* d, quint32 v)
{
    qToLittleEndian(v, d);
    return d + 4;
}

// Builds every record from the grid first; SaveToStream then writes the parts in order.
class StreamWriter {
public:
    // Keeps a reference to the grid, so the grid must outlive the writer; dpi converts pixel
    // widths and heights to twips.
    StreamWriter(const DataGrid& g, int dpi) : m_g(g), m_dpi(dpi) {}

    // The member buffers only grow, so each writer is meant for one build, which is how
    // buildStream uses it.
    QList<QByteArray> build();

private:
    quint32 fontIndex(const GridFont& f);
    quint32 styleIndex(const GridStyle& s, quint32 font, Color color);
    quint16 formatNumber(const QString& format);
    quint32 sst(const QString& text);
    quint32 cellFontIndex(quint16 ref);
    quint32 cellStyleIndex(const GridCell& c, quint32 font);
    void cellRecords(int r, int c, const GridCell& cell, const CellExtra* x, const GridColumn& col);
    char* cellHeader(quint16 id, qsizetype dataLen, int r, int c, quint32 xf, CellType type, qsizetype fill = 0);
    void rowColText(QByteArray& b, quint16 id, int r, int c, const QString& text);
    void colText(QByteArray& b, quint16 id, int c, const QString& text);
    void image(QByteArray& b, quint16 id, const GridPicture& p);
    void pageItem(QByteArray& b, quint16 id, const PrintHeaderItem& item);
    void printSetup();
    void shareStrings();

    const DataGrid& m_g;
    const int m_dpi;

    // Each of these holds its records in index order: the index returned for a font, XF or text is
    // its position among them.
    QByteArray m_fonts, m_xfs, m_sst;
    // Keyed by the encoded record body, so two fonts or styles that encode alike share one index.
    QHash<QByteArray, quint32> m_fontIndex, m_xfIndex;
    StringTable m_sstIndex;
    quint32 m_fontCount = 0, m_xfCount = 0;
    // A QMap, so the FORMAT records come out sorted by number.
    QMap<quint16, QString> m_formats;
    QHash<QString, quint16> m_formatIndex;
    // Custom formats are numbered from 50 up, and 49 is kept for "@".
    quint16 m_nextCustomFormat = 50;
    QHash<quint16, quint32> m_cellFontCache;      // font reference -> font index
    QHash<quint64, quint32> m_cellStyleCache;     // style | font index << 32 -> style index
    quint64 m_lastStyleKey = ~quint64(0);         // most neighbours share a style: skip the lookup
    quint32 m_lastStyle = 0;

    // The index of the grid's own font, set at the start of build; a cell whose font reference is
    // 0 uses it.
    quint32 m_gridFont = 0;
    quint32 m_sheetXf = 0;

    QByteArray m_images, m_head, m_print, m_colInfo, m_rows, m_cells, m_merged;
    QByteArray m_notes, m_hints, m_postils, m_checks, m_radios, m_combos, m_names, m_fieldNames, m_imageIndexes;
    QByteArray m_colNames, m_colTags, m_colFormulas, m_colFields, m_viewLock, m_shapeImages, m_imageShapes;
};

// The body has a fixed size of kFontSize bytes: height, pitch, charset, style bits, then at most
// 32 name units. The rest is zero-padded so that equal fonts produce equal keys.
quint32 StreamWriter::fontIndex(const GridFont& f)
{
    QByteArray body(kFontSize, '\0');
    ByteWriter w(body);
    body.resize(0);
    w.i32(f.height);
    w.u8(f.pitch);
    w.u8(f.charset);
    w.u16(f.styleBits);
    const qsizetype n = std::min<qsizetype>(f.name.size(), 32);
    w.units(f.name, n);
    w.zeros(kFontSize - body.size());
    auto it = m_fontIndex.constFind(body);
    if (it != m_fontIndex.cend())
        return it.value();
    record(m_fonts, rec::FONT, body);
    m_fontIndex.insert(body, m_fontCount);
    return m_fontCount++;
}

// Returns the cached number for a known text. Otherwise it uses the built-in number when
// builtinFormatNumber gives one, 49 for "@", or the next custom number. For example, the first
// unknown format gets 50 and the next gets 51.
quint16 StreamWriter::formatNumber(const QString& format)
{
    auto it = m_formatIndex.constFind(format);
    if (it != m_formatIndex.cend())
        return it.value();
    int n = builtinFormatNumber(format);
    if (n < 0)
        n = format == QLatin1String("@") ? 49 : m_nextCustomFormat++;
    m_formatIndex.insert(format, quint16(n));
    m_formats.insert(quint16(n), format);
    return quint16(n);
}

// Encodes the style together with the given font index and font colour, then deduplicates it like
// fontIndex does. Callers pass the colour separately, so one style with two font colours gives two
// XFs.
quint32 StreamWriter::styleIndex(const GridStyle& s, quint32 font, Color color)
{
    QByteArray body;
    body.reserve(kXfSize);
    ByteWriter w(body);
    w.u16(clampU16(font));
    // This call also registers the style's format, so every format an XF uses gets a FORMAT record
    // in build.
    w.u16(formatNumber(s.numberFormat));
    for (Color c : s.borderColor)
        w.u32(c);
    for (quint8 l : s.borderLine)
        w.u8(l);
    w.u8(quint8(s.hAlign));
    w.u8(quint8(s.vAlign));
    w.u16(s.options);
    w.u16(0);
    w.u32(s.styleWord);
    w.u32(s.background);
    w.u32(color);
    w.u32(s.setMask);
    w.u8(s.pictureAlign);
    w.zeros(3);
    auto it = m_xfIndex.constFind(body);
    if (it != m_xfIndex.cend())
        return it.value();
    record(m_xfs, rec::XF, body);
    m_xfIndex.insert(body, m_xfCount);
    return m_xfCount++;
}

// shareStrings writes the texts in m_sstIndex order, so the index returned here is the text's
// position among the SHARESTRING records.
quint32 StreamWriter::sst(const QString& text)
{
    return m_sstIndex.insert(text);
}

// A share string is a str16. A longer text keeps its head there and the rest in SHARESTRINGTAIL
// records right after it, which readers that do not know them skip: they see the head, and
// every later index still points at the text it points at here. For that the heads must be
// unlike each other and every other text, or such a reader would keep one entry for two, so a
// head that meets another text is made shorter until it is unique.
void StreamWriter::shareStrings()
{
    // This is only an estimate: 8 bytes of frame and count per text plus 2 per unit. Tail records
    // add their own frames.
    qsizetype size = 0;
    for (quint32 i = 0; i < m_sstIndex.size(); ++i)
        size += 8 + 2 * m_sstIndex.at(i).size();
    m_sst.reserve(size);
    std::optional<StringTable> heads;  // made only when a text is that long
    for (quint32 i = 0; i < m_sstIndex.size(); ++i) {
        const QString& text = m_sstIndex.at(i);
        qsizetype head = std::min(text.size(), kMaxShareStringUnits);
        if (head < text.size()) {
            if (!heads)
                heads.emplace();
            auto taken = [&](qsizetype n) {
                const QString h = QString::fromRawData(text.constData(), n);
                return m_sstIndex.find(h) != StringTable::npos || heads->find(h) != StringTable::npos;
            };
            // Shortens the head while a prefix of that length equals any text in the table or any
            // head already chosen. It stops at one unit, so a head never becomes empty.
            while (head > 1 && taken(head))
                --head;
            heads->insert(text.left(head));
        }
        // The body is the count plus the head units. The rest of the text's length is carried only
        // by the tail headers.
        header(m_sst, rec::SHARESTRING, 2 + 2 * head);
        ByteWriter w(m_sst);
        w.u16(quint16(head));
        w.units(text, head);
        // The framing takes any length, but a tail is cut into pieces of the size of a share
        // string so that no record is larger than the largest base record.
        for (qsizetype at = head; at < text.size(); at += kMaxShareStringUnits) {
            // For example, a text of 2·kMaxShareStringUnits + 10 units with a full-length head
            // gets tails of kMaxShareStringUnits and 10 units. If the head was shortened by 3
            // units, the tails are kMaxShareStringUnits and 13 units.
            const qsizetype n = std::min(text.size() - at, kMaxShareStringUnits);
            header(m_sst, rec::SHARESTRINGTAIL, 2 * n);
            w.units(QString::fromRawData(text.constData() + at, n), n);
        }
    }
}

// A reference is resolved and encoded only once; later cells with the same reference hit the
// cache.
quint32 StreamWriter::cellFontIndex(quint16 ref)
{
    if (ref == 0)
        return m_gridFont;
    auto it = m_cellFontCache.constFind(ref);
    if (it != m_cellFontCache.cend())
        return it.value();
    const quint32 f = fontIndex(m_g.fontRef(ref));
    m_cellFontCache.insert(ref, f);
    return f;
}

quint32 StreamWriter::cellStyleIndex(const GridCell& c, quint32 font)
{
    // Packs the style number into the low 32 bits and the font index into the high 32 bits.
    const quint64 key = quint64(c.style) | quint64(font) << 32;
    if (key == m_lastStyleKey)
        return m_lastStyle;
    auto it = m_cellStyleCache.constFind(key);
    if (it != m_cellStyleCache.cend()) {
        m_lastStyleKey = key;
        m_lastStyle = it.value();
        return it.value();
    }
    const GridStyle& s = m_g.style(c.style);
    quint32 xf;
    // A cell has no style of its own when its style is 0, equals style 0, or equals a default
    // GridStyle. Such a cell in the grid font and colour gets XF 0, and no XF is built for it.
    const bool ownStyle = c.style != 0 && !(s == m_g.style(0)) && !(s == GridStyle{});
    if (!ownStyle && font == m_gridFont && s.fontColor == m_g.font().color)
        xf = 0;
    else
        xf = styleIndex(s, font, s.fontColor);
    m_cellStyleCache.insert(key, xf);
    m_lastStyleKey = key;
    m_lastStyle = xf;
    return xf;
}

// Frames a cell record and its header in one step. The first `fill` bytes of its data are made
// room for too, and the caller stores them at the pointer returned; the rest it appends.
char* StreamWriter::cellHeader(quint16 id, qsizetype dataLen, int r, int c, quint32 xf, CellType type, qsizetype fill)
{
    // The length covers the row, column, XF and type fields plus the data. The long form starts at
    // 0xFFFF, as in header().
    const qsizetype len = kCellHeaderSize + dataLen;
    const bool longForm = len >= 0xFFFF;
    // Reserves the frame, the cell header and `fill` data bytes in one go. LABELSST passes a fill
    // of 4, so its whole record is reserved here and the string index is stored through the
    // returned pointer.
    char* d = ByteWriter(m_cells).grow((longForm ? 8 : 4) + kCellHeaderSize + fill);
    d = put16(d, id);
    if (longForm) {
        d = put16(d, 0xFFFF);
        d = put32(d, quint32(len));
    } else {
        d = put16(d, quint16(len));
    }
    d = put32(d, quint32(r));
    d = put32(d, quint32(c));
    d = put32(d, xf);
    return put16(d, quint16(type));
}

// The body is row and column as i32, then the text as str16, which gives 8 + str16Size bytes.
void StreamWriter::rowColText(QByteArray& b, quint16 id, int r, int c, const QString& text)
{
    header(b, id, 8 + str16Size(text));
    ByteWriter w(b);
    w.i32(r);
    w.i32(c);
    w.str16(text);
}

void StreamWriter::colText(QByteArray& b, quint16 id, int c, const QString& text)
{
    header(b, id, 4 + str16Size(text));
    ByteWriter w(b);
    w.i32(c);
    w.str16(text);
}

// An invalid picture still gets an empty record with the same id. This keeps one record per
// picture or shape, so positions used by CELLIMAGEINDEX and by the shape indexes still line up.
void StreamWriter::image(QByteArray& b, quint16 id, const GridPicture& p)
{
    if (!p.isValid()) {
        header(b, id, 0);
        return;
    }
    // The body is the kind, a zero u16 and the raw picture bytes.
    header(b, id, 4 + p.bytes.size());
    ByteWriter w(b);
    w.u16(p.kind);
    w.u16(0);
    w.bytes(p.bytes.constData(), p.bytes.size());
}

// Writes the cell's side records (note, hint, postil, image index), then any control data, then
// the value record, unless that record would carry nothing.
void StreamWriter::cellRecords(int r, int c, const GridCell& cell, const CellExtra* x, const GridColumn& col)
{
    if (x) {
        if (!x->note.isEmpty())
            rowColText(m_notes, rec::CELLNOTE, r, c, x->note);
        if (!x->hint.isEmpty())
            rowColText(m_hints, rec::CELLHINT, r, c, x->hint);
        if (!x->postil.isEmpty())
            rowColText(m_postils, rec::CELLPOSTIL, r, c, x->postil);
        if (x->pictureIndex >= 0) {
            header(m_imageIndexes, rec::CELLIMAGEINDEX, 12);
            ByteWriter w(m_imageIndexes);
            w.i32(r);
            w.i32(c);
            w.i32(x->pictureIndex);
        }
    }
    // A cell of Default type takes its control type from the column.
    const CellType type = cell.cellType != CellType::Default ? cell.cellType : col.cellType;
    if (type == CellType::CheckBox) {
        // Caption and group are interned even when the cell has no extra data.
        const quint32 caption = sst(x ? x->checkCaption : QString());
        const quint32 group = sst(x ? x->checkGroup : QString());
        header(m_checks, rec::CHECKBOXDATA, 20);
        ByteWriter w(m_checks);
        w.i32(r);
        w.i32(c);
        w.u32(0);
        w.u32(caption);
        w.u32(group);
    } else if (type == CellType::RadioBox || type == CellType::ComboBox || type == CellType::DropDownList) {
        const QStringList items = x ? x->items : QStringList();
        // Capped at 0xFFFF because the radio record stores the count as u16.
        const qsizetype n = std::min<qsizetype>(items.size(), 0xFFFF);
        std::vector<quint32> indexes;
        indexes.reserve(size_t(n));
        for (qsizetype i = 0; i < n; ++i)
            indexes.push_back(sst(items[i]));
        if (type == CellType::RadioBox) {
            // The selected item comes from the number only for Integer cells that have extra data;
            // otherwise it is 0.
            const qint32 selected = cell.type == CellValueType::Integer && x ? qint32(x->number) : 0;
            // 20 fixed bytes, then 8 per item (index plus a zero word), then a final zero u32,
            // giving 24 + 8n.
            header(m_radios, rec::RADIOBOXDATA, 24 + 8 * n);
            ByteWriter w(m_radios);
            w.i32(r);
            w.i32(c);
            w.u32(0);
            w.u16(quint16(selected));
            w.u16(quint16(n));
            w.u16(0);
            w.u16(clampU16(x ? x->itemColumns : 1));
            for (quint32 i : indexes) {
                w.u32(i);
                w.u32(0);
            }
            w.u32(0);
        } else {
            // Editable unless the cell's style sets coDisableEditBox.
            const bool editable = !(m_g.style(cell.style).options & coDisableEditBox);
            // 34 fixed bytes, then 8 per item, then a final zero u32, giving 38 + 8n.
            header(m_combos, rec::COMBOBOXDATA, 38 + 8 * n);
            ByteWriter w(m_combos);
            w.i32(r);
            w.i32(c);
            w.u32(editable ? 1 : 0);
            // No selection is written as 0xFFFF.
            w.u16(x && x->comboSelected >= 0 ? quint16(x->comboSelected) : quint16(0xFFFF));
            w.u16(0);
            w.i32(qint32(n));
            w.u16(x ? x->comboSetting : 0);
            w.u32(0);
            w.zeros(8);
            for (quint32 i : indexes) {
                w.u32(i);
                w.u32(0);
            }
            w.u32(0);
        }
    }

    const quint32 font = cellFontIndex(cell.font);
    const quint32 xf = cellStyleIndex(cell, font);
    const bool hasValue = cell.type != CellValueType::Text || !cell.text.isEmpty();
    // An empty text cell with XF 0 is skipped when its own type is Default or matches the
    // column's, since COLINFO already holds that type. Control records above were written either
    // way.
    if (!hasValue && xf == 0 && (cell.cellType == CellType::Default || cell.cellType == col.cellType))
        return;

    // Value records store the cell's own control type, not the one taken from the column.
    switch (cell.type) {
    case CellValueType::Text:
        if (cell.text.isEmpty()) {
            // A BLANK record keeps the style or control type of a cell that has no text.
            cellHeader(rec::BLANK, 0, r, c, xf, cell.cellType);
        } else {
            const quint32 s = sst(cell.text);
            put32(cellHeader(rec::LABELSST, 4, r, c, xf, cell.cellType, 4), s);
        }
        break;
    case CellValueType::Number:
        cellHeader(rec::NUMBER, 10, r, c, xf, cell.cellType);
        ByteWriter(m_cells).f80(x ? x->number : 0);
        break;
    case CellValueType::Integer:
        cellHeader(rec::INTEGER, 4, r, c, xf, cell.cellType);
        ByteWriter(m_cells).i32(x ? qint32(x->number) : 0);
        break;
    case CellValueType::Boolean:
        cellHeader(rec::BOOLEAN, 1, r, c, xf, cell.cellType);
        ByteWriter(m_cells).u8(x && x->number != 0 ? 1 : 0);
        break;
    case CellValueType::Formula: {
        // kind is None whenever x is null, so the Number and Boolean branches below can read
        // x->number.
        const FormulaResultType kind = x ? x->resultType : FormulaResultType::None;
        const quint32 s = kind == FormulaResultType::Text ? sst(cell.text) : 0;
        const QString formula = x ? x->formula : QString();
        // 11 bytes are the kind byte and a 10-byte result area, padded to 10 bytes in every
        // branch, followed by the formula as str16.
        cellHeader(rec::FORMULA, 11 + str16Size(formula), r, c, xf, cell.cellType);
        ByteWriter w(m_cells);
        w.u8(quint8(kind));
        if (kind == FormulaResultType::Number) {
            w.f80(x->number);
        } else if (kind == FormulaResultType::Text) {
            w.u32(s);
            w.zeros(6);
        } else if (kind == FormulaResultType::Boolean) {
            w.u8(x->number != 0 ? 1 : 0);
            w.zeros(9);
        } else {
            w.zeros(10);
        }
        w.str16(formula);
        break;
    }
    }
}

// Registers the item's font and style, then writes the XF as a clamped u16, row, column and height
// (2+4+4+4 bytes), the flag byte, and the caption. The fixed part comes to 15 bytes.
void StreamWriter::pageItem(QByteArray& b, quint16 id, const PrintHeaderItem& item)
{
    const quint32 xf = styleIndex(item.style, fontIndex(item.font), item.font.color);
    header(b, id, 15 + str16Size(item.caption));
    ByteWriter w(b);
    w.u16(clampU16(xf));
    w.i32(item.row);
    w.i32(item.col);
    w.i32(item.height);
    w.u8(item.printOnAllPages ? 1 : 0);
    w.str16(item.caption);
}

void StreamWriter::printSetup()
{
    const PrintSetup& p = m_g.printSetup();
    // w and header() both append to m_print, so each header is followed by the fields w writes
    // after it.
    ByteWriter w(m_print);
    // 49 bytes: six f64 margins in millimetres plus one zero byte.
    header(m_print, rec::PAGEMARGIN, 49);
    for (double mm : {p.topMarginMM, p.bottomMarginMM, p.leftMarginMM, p.rightMarginMM, p.headerMarginMM, p.footerMarginMM})
        w.f64(mm);
    w.u8(0);
    for (const PrintTitle& t : p.titles) {
        // Titles use a default style with only the alignment set.
        GridStyle s;
        s.hAlign = t.align;
        const quint32 xf = styleIndex(s, fontIndex(t.font), t.font.color);
        // 7 bytes are the XF (u16), the height (i32) and the flag byte, followed by the caption.
        header(m_print, rec::REPORTTITLE, 7 + str16Size(t.caption));
        w.u16(clampU16(xf));
        w.i32(t.height);
        w.u8(t.printOnAllPages ? 1 : 0);
        w.str16(t.caption);
    }
    for (const PrintHeaderItem& h : p.headers)
        pageItem(m_print, rec::PAGEHEADER, h);
    for (const PrintHeaderItem& f : p.footers)
        pageItem(m_print, rec::PAGEFOOTER, f);

    // 49 bytes: the print-all byte plus twelve i32 values.
    header(m_print, rec::PRINTRANGE, 49);
    w.u8(p.isPrintAll ? 1 : 0);
    for (qint32 v : {p.topRow, p.rowCount, p.leftCol, p.colCount, p.topTitleRow, p.topTitleRowCount, p.leftTitleCol,
                     p.leftTitleColCount, p.bottomTitleRow, p.bottomTitleRowCount, p.rightTitleCol, p.rightTitleColCount})
        w.i32(v);

    // 42 bytes: paper size, zoom, first page, a zero u32, flags, layout, two f64 paper sizes, page
    // rows, page columns and the grid line width.
    header(m_print, rec::PAGESETUP, 42);
    w.u16(p.paperSize);
    w.u16(p.zoom);
    w.i32(p.firstPageNumber);
    w.u32(0);
    quint16 flags = 0;
    if (p.portrait)
        flags |= 1u << 1;
    if (p.monochrome)
        flags |= 1u << 3;
    if (p.spareFlag)
        flags |= 1u << 4;
    // Bit 7 marks a first page number other than 1.
    if (p.firstPageNumber != 1)
        flags |= 1u << 7;
    if (p.print3DControls)
        flags |= 1u << 12;
    if (p.printAllCell)
        flags |= 1u << 13;
    if (p.printBgImage)
        flags |= 1u << 14;
    w.u16(flags);
    quint16 layout = 0;
    if (p.isAutoPageHeight)
        layout |= 0x01;
    if (p.isFitGridToPageWidth)
        layout |= 0x02;
    if (p.isExtendGridToPageHeight)
        layout |= 0x04;
    if (p.isPrintGridLines)
        layout |= 0x08;
    if (p.isPrintGridBorders)
        layout |= 0x10;
    w.u16(layout);
    w.f64(p.paperWidthMM);
    w.f64(p.paperHeightMM);
    w.i32(p.pageRowCount);
    w.i32(p.pageColCount);
    w.u16(p.gridLineTwips);
}

QList<QByteArray> StreamWriter::build()
{
    const DataGrid& g = m_g;
    // IMAGE records follow the order of g.pictures(), so a picture's index is its position there.
    for (const GridPicture& p : g.pictures())
        image(m_images, rec::IMAGE, p);

    // The grid font is font 0 and the plain default style is style 0: index 0 always means "keep".
    m_gridFont = fontIndex(g.font());
    GridStyle plain;
    plain.fontColor = clWindowText;
    // This runs before any other styleIndex call, so the plain style becomes XF 0.
    styleIndex(plain, 0, clWindowText);
    // Interned before any other text, so the empty text is the first share string.
    sst(QString());

    const int rows = g.rowCount();
    const int cols = g.colCount();
    {
        ByteWriter w(m_head);
        const quint32 note = sst(g.sheetNote());
        // Style 0 in the grid font and colour; its XF is written in SHEETXF.
        m_sheetXf = styleIndex(g.style(0), m_gridFont, g.font().color);
        header(m_head, rec::SHEETXF, 4);
        w.u32(m_sheetXf);
        header(m_head, rec::DIMENSIONS, 16);
        // Stores the fixed rows, the last row index, the fixed columns and the last column index.
        // With no rows, the last row is -1.
        w.i32(g.fixedRows());
        w.i32(rows - 1);
        w.i32(g.fixedCols());
        w.i32(cols - 1);
        header(m_head, rec::SHEETNOTE, 4);
        w.u32(note);
    }

    // Room for a text record per stored cell: growing a buffer of this size later would copy it
    // and hold it twice for a moment.
    const int stored = std::min(g.storedRowCount(), rows);
    qsizetype storedCells = 0;
    for (int r = 0; r < stored; ++r)
        storedCells += std::min<qsizetype>(qsizetype(g.row(r).cells.size()), cols);
    // Sized for one LABELSST per cell: a 4-byte frame, the cell header and a 4-byte index.
    m_cells.reserve(storedCells * (4 + kCellHeaderSize + 4));
    // Each ROW takes 24 bytes: a 4-byte frame plus a 20-byte body.
    m_rows.reserve(qsizetype(rows) * 24);
    for (int r = 0; r < stored; ++r) {
        const GridRow& row = g.row(r);
        // Row styles use font 0 and the window text colour; style 0 keeps XF 0.
        const quint32 rowXf = row.style == 0 ? 0 : styleIndex(g.style(row.style), 0, clWindowText);
        header(m_rows, rec::ROW, 20);
        ByteWriter w(m_rows);
        w.u32(quint32(r));
        w.u32(0);
        w.u32(quint32(cols));
        w.u16(clampU16(pixelsToTwips(g.rowHeight(r), m_dpi)));
        w.u16(clampU16(rowXf));
        // A negative level is written as 0xFFFF; other levels are capped at 0xFFFE, so only a
        // negative level produces 0xFFFF.
        w.u16(row.outlineLevel < 0 ? 0xFFFF : quint16(std::min(row.outlineLevel, 0xFFFE)));
        w.u16(row.flags());

        const int n = std::min(int(row.cells.size()), cols);
        // Extras are visited in ascending column order, so one forward-moving iterator finds each
        // cell's extra in a single pass.
        auto extra = row.extras.cbegin();
        for (int c = 0; c < n; ++c) {
            while (extra != row.extras.cend() && extra.key() < c)
                ++extra;
            const CellExtra* x = extra != row.extras.cend() && extra.key() == c ? &extra.value() : nullptr;
            cellRecords(r, c, row.cells[size_t(c)], x, g.column(c));
        }
    }
    // The rows past the stored ones are empty: their ROWs differ in the row number alone.
    if (stored < rows) {
        QByteArray empty;
        header(empty, rec::ROW, 20);
        ByteWriter w(empty);
        w.u32(0);
        w.u32(0);
        w.u32(quint32(cols));
        w.u16(clampU16(pixelsToTwips(g.defaultRowHeight(), m_dpi)));
        w.u16(0);
        w.u16(0);
        w.u16(0);
        // Reserves all the empty rows at once, copies the template and stores the row number at
        // offset 4, just after the frame. For example, with 10 stored rows out of 1000, this
        // writes 990 copies of 24 bytes.
        char* d = ByteWriter(m_rows).grow(qsizetype(rows - stored) * empty.size());
        for (int r = stored; r < rows; ++r, d += empty.size()) {
            std::memcpy(d, empty.constData(), size_t(empty.size()));
            put32(d + 4, quint32(r));
        }
    }

    {
        const QList<GridRange>& merges = g.mergedRanges();
        // One record holds the count and 16 bytes per range. Many ranges can push it into the long
        // form.
        header(m_merged, rec::MERGEDCELLS, 4 + 16 * merges.size());
        ByteWriter w(m_merged);
        w.u32(quint32(merges.size()));
        for (const GridRange& m : merges) {
            w.i32(m.top);
            w.i32(m.bottom);
            w.i32(m.left);
            w.i32(m.right);
        }
    }

    struct ColEntry {
        int col;
        quint32 width, xf;
        bool hidden;
        CellType type;
    };
    std::vector<ColEntry> entries;
    // Columns past the stored ones are plain columns of the default width: no entry, no texts.
    for (int c = 0, n = std::min(g.storedColCount(), cols); c < n; ++c) {
        const GridColumn& col = g.column(c);
        const quint32 font = cellFontIndex(col.font);
        // Hidden columns get an entry too, or a hidden column of the default width would come back visible.
        if (col.width != g.defaultColWidth() || font != 0 || col.style != 0 || col.cellType != CellType::Default
            || !col.visible) {
            const GridStyle& s = g.style(col.style);
            // A column with neither its own style nor its own font keeps XF 0.
            const quint32 xf = col.style == 0 && font == 0 ? 0 : styleIndex(s, font, s.fontColor);
            entries.push_back({c, clampU32(pixelsToTwips(col.width, m_dpi)), xf, !col.visible, col.cellType});
        }
        if (!col.name.isEmpty())
            colText(m_colNames, rec::COLNAME, c, col.name);
        if (!col.note.isEmpty())
            colText(m_colTags, rec::COLTAG, c, col.note);
        if (!col.formula.isEmpty())
            colText(m_colFormulas, rec::COLFORMULA, c, col.formula);
        if (!col.bindFieldName.isEmpty())
            colText(m_colFields, rec::COLFIELDNAME, c, col.bindFieldName);
    }
    // Joins runs of adjacent columns that share width, XF, hidden state and type into one COLINFO
    // covering the first to the last. For example, entries for columns 2, 3, 4 and 6 that all
    // match give the ranges 2–4 and 6–6.
    for (size_t i = 0; i < entries.size();) {
        size_t j = i + 1;
        while (j < entries.size() && entries[j].col == entries[j - 1].col + 1 && entries[j].width == entries[i].width
               && entries[j].xf == entries[i].xf && entries[j].hidden == entries[i].hidden && entries[j].type == entries[i].type)
            ++j;
        header(m_colInfo, rec::COLINFO, 20);
        ByteWriter w(m_colInfo);
        w.u32(quint32(entries[i].col));
        w.u32(quint32(entries[j - 1].col));
        w.u32(entries[i].width);
        w.u32(entries[i].xf);
        w.u16(entries[i].hidden ? 1 : 0);
        w.u16(quint16(entries[i].type));
        i = j;
    }

    // Extras are ordered by column, so the loop can stop at the first one past the last column.
    for (int r = 0; r < stored; ++r) {
        const GridRow& row = g.row(r);
        for (auto it = row.extras.cbegin(); it != row.extras.cend(); ++it) {
            if (it.key() >= cols)
                break;
            if (!it->name.isEmpty())
                rowColText(m_names, rec::CELLNAME, r, it.key(), it->name);
            if (!it->bindFieldName.isEmpty())
                rowColText(m_fieldNames, rec::CELLFIELDNAME, r, it.key(), it->bindFieldName);
        }
    }

    printSetup();

    // VIEWLOCK is written only when the lock differs from the fixed rows or columns.
    if (g.viewLockRow() != g.fixedRows() || g.viewLockCol() != g.fixedCols()) {
        header(m_viewLock, rec::VIEWLOCK, 8);
        ByteWriter w(m_viewLock);
        w.i32(g.viewLockRow());
        w.i32(g.viewLockCol());
    }

    // Each shape adds one SHAPEIMAGE and one IMAGESHAPE record, numbered in the order of
    // g.shapes().
    qint32 shapeIndex = 0;
    for (const GridShape& s : g.shapes()) {
        image(m_shapeImages, rec::SHAPEIMAGE, s.picture);
        // 57 bytes: the index, the state byte, the placement values, the value and 16 zero bytes.
        header(m_imageShapes, rec::IMAGESHAPE, 57);
        ByteWriter w(m_imageShapes);
        w.i32(shapeIndex++);
        w.u8(s.state);
        for (qint32 v : s.placement)
            w.i32(v);
        w.i32(s.value);
        w.zeros(16);
    }

    // Must come after every sst() call (cells, controls, formulas, sheet note), since it writes
    // the table as it stands now.
    shareStrings();

    // Globals.
    QByteArray globals;
    {
        ByteWriter w(globals);
        // 16 bytes: the version, the BOF kind and 12 zero bytes.
        header(globals, rec::BOF, 16);
        w.u16(rec::kVersion);
        w.u16(rec::kBofGlobals);
        w.zeros(12);
        globals.append(m_fonts);
        globals.append(m_xfs);
        globals.append(m_images);
        const QString sheetName = QStringLiteral("Sheet1");
        // Only one sheet is declared: two zero fields and its name.
        header(globals, rec::BOUNDSHEET, 6 + str16Size(sheetName));
        w.u32(0);
        w.u16(0);
        w.str16(sheetName);
        // Every styleIndex call has already been made at this point, so this list covers every
        // format an XF refers to.
        for (auto it = m_formats.cbegin(); it != m_formats.cend(); ++it) {
            header(globals, rec::FORMAT, 2 + str16Size(it.value()));
            w.u16(it.key());
            w.str16(it.value());
        }
    }
    QByteArray globalsEnd;
    header(globalsEnd, rec::EOF_, 0);
    QByteArray sheetBof;
    {
        ByteWriter w(sheetBof);
        header(sheetBof, rec::BOF, 16);
        w.u16(rec::kVersion);
        w.u16(rec::kBofSheet);
        w.zeros(12);
    }
    QByteArray end;
    header(end, rec::EOF_, 0);
    // The sheet's EOF, then the terminator that closes the stream.
    header(end, rec::TERMINATOR, 0);

    // The order of this list is the order in which the stream is to be written.
    return {globals, m_sst, globalsEnd, sheetBof, m_head, m_print, m_colInfo, m_rows, m_cells, m_merged,
            m_notes, m_hints, m_postils, m_checks, m_radios, m_combos, m_names, m_fieldNames, m_imageIndexes,
            m_colNames, m_colTags, m_colFormulas, m_colFields, m_viewLock, m_shapeImages, m_imageShapes, end};
}

} // namespace

// Builds with a fresh writer on each call, so no state carries over between calls.
QList<QByteArray> buildStream(const DataGrid& g, int dpi)
{
    return StreamWriter(g, dpi).build();
}

} // namespace docfile
