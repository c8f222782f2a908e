#include "docfile/GridStreamInternal.h"

#include "platform/ByteIo.h"
#include "docfile/GridStream.h"
#include "docfile/RecordIds.h"
#include "platform/StringTable.h"

#include <QHash>
#include <QMap>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

using namespace byteio;
using namespace grid;

namespace docfile {

namespace {

// A document may describe a sheet of any size; the grid is never made bigger than this,
// so a damaged size field cannot ask for gigabytes.
constexpr qint64 kMaxRows = 1 << 20;
constexpr qint64 kMaxCols = 1 << 14;

struct Globals {
    quint16 version = 0;
    std::vector<Body> fonts;
    std::vector<Body> xfs;
    QHash<quint16, QString> formats;
    StringTable sst;  // index 0 is the empty string; a text met again keeps its first index
    Globals() { sst.insert(QString()); }
    std::vector<GridPicture> pictures;
    QStringList names;
};


struct Sheet {
    quint16 version = 0;
    // Cell records are far too many to list: the stretch of the stream from the first to the
    // last cell record of this sheet is framed again when they are applied.
    const uchar* data = nullptr;
    qint64 dataSize = 0;
    qint64 cellsBegin = 0, cellsEnd = 0;
    std::vector<Body> colInfo, rows, titles, headers, footers;
    std::vector<Body> notes, hints, postils, imageIndexes, names, fieldNames;
    std::vector<Body> colNames, colTags, colFormulas, colFields;
    std::vector<Body> checks, radios, combos, shapeImages, imageShapes;
    std::optional<Body> merged, dims, sheetXf, sheetNote, pageMargin, printRange, pageSetup, viewLock;
};

GridPicture picture(const Body& b)
{
    GridPicture p;
    const quint16 kind = b.u16(0);
    const quint32 n = b.u16(2);
    if (b.size == 0 || b.size <= n + 4 || kind < GridPicture::Bitmap || kind > GridPicture::Icon)
        return p;
    p.kind = kind;
    if (b.avail > n + 4)
        p.bytes = QByteArray(reinterpret_cast<const char*>(b.p) + n + 4, qsizetype(b.avail - n - 4));
    return p;
}

class Applier {
public:
    Applier(DataGrid& g, const Globals& gl, const Sheet& sh, int dpi, ReadResult& result)
        : m_g(g), m_gl(gl), m_sh(sh), m_dpi(dpi), m_result(result), m_wide(sh.version >= rec::kWideVersion),
          m_slotBudget(std::min(kSlotAllowance, kSlotBase + size_t(sh.dataSize) * kSlotsPerByte)),
          m_rowBudget(kRowAllowance + size_t(sh.dataSize) / kBytesPerRow)
    {
    }
    void run();

private:
    bool applyXf(quint32 index, GridStyle& s, GridFont* font) const;
    const QString& sstAt(quint32 i) const { return m_gl.sst.at(i < m_gl.sst.size() ? i : 0); }
    // Whether a position is in the grid; one the document's size holds but the size cap cut off is counted.
    bool inGrid(qint64 col, qint64 row)
    {
        if (col < 0 || row < 0)
            return false;
        if (col < m_g.colCount() && row < m_g.rowCount())
            return true;
        if (col < m_declaredCols && row < m_declaredRows)
            ++m_cut.records;
        else
            ++m_outside;  // a size field that lies (negative, zero) must not hide the cells
        return false;
    }
    void reportCut();
    void reject(quint16 id);
    bool claimRow(qint64 row, quint16 id);
    bool claimCell(int col, int row, quint16 id);
    void dimensions();
    void columns();
    void rows();
    void cells();
    void cell(const Body& b);
    void styleCell(int col, int row, quint32 xf);
    void merges();
    void texts();
    void printSetup();
    void editorItems();
    void shapes();

    DataGrid& m_g;
    const Globals& m_gl;
    const Sheet& m_sh;
    const int m_dpi;
    ReadResult& m_result;
    const bool m_wide;
    QHash<quint64, std::pair<quint32, quint16>> m_cellStyleCache;  // xf | style << 32 -> style, font (font 0 cells)
    quint64 m_lastStyleKey = ~quint64(0);  // neighbouring cells mostly share a style
    std::pair<quint32, quint16> m_lastStyle;
    // Rows store their cells densely up to the last used column, so one small record far
    // to the right costs a whole row of slots. Each record earns a few slots on top of a
    // fixed allowance; a file that asks for more is damaged, not a reason to exhaust memory.
    // The allowance grows with the stream up to a fixed bound.
    static constexpr size_t kSlotAllowance = size_t(4) << 20;
    static constexpr size_t kSlotBase = size_t(1) << 16;
    static constexpr size_t kSlotsPerByte = 8;
    static constexpr size_t kSlotsPerRecord = 32;
    size_t m_slotBudget;
    size_t m_slotsUsed = 0;
    // The grid stores its rows up to the last one used, so a record far down costs every row
    // above it. A saved sheet has a ROW record of its own for every row, so the rows a stream
    // may make the grid store follow its size; one that asks for more is damaged.
    static constexpr size_t kRowAllowance = size_t(1) << 14;
    static constexpr size_t kBytesPerRow = 4;
    size_t m_rowBudget;
    qint64 m_declaredRows = 0, m_declaredCols = 0;  // as DIMENSIONS gives them, before the cap
    struct {
        qint64 records = 0;  // cell, row and attached-text records beyond the cap
    } m_cut;
    qint64 m_outside = 0;  // cell and attached-text records outside the size the document gives
};

void Applier::reportCut()
{
    if (m_outside > 0) {
        const QString message = QStringLiteral("表格大小为 %1 行 %2 列，文件中另有 %3 条单元格记录在此之外，未读入")
                                    .arg(m_g.rowCount())
                                    .arg(m_g.colCount())
                                    .arg(m_outside);
        if (m_result.damaged) {
            m_result.message += QLatin1Char('\n') + message;
        } else {
            m_result.damaged = true;
            m_result.message = message;
        }
    }
    if (m_declaredRows <= kMaxRows && m_declaredCols <= kMaxCols)
        return;
    // The cap protects memory; what it cuts off is reported, so that the sheet is not saved over
    // the document unnoticed.
    QString message = QStringLiteral("表格超出可读入的大小：文件中有 %3 行 %4 列，最多只能读入 %1 行 %2 列，超出的部分未读入")
                          .arg(kMaxRows)
                          .arg(kMaxCols)
                          .arg(m_declaredRows)
                          .arg(m_declaredCols);
    if (m_cut.records > 0)
        message += QStringLiteral("，其中有 %1 条单元格、行或列的记录").arg(m_cut.records);
    if (m_result.damaged) {
        m_result.message += QLatin1Char('\n') + message;
    } else {
        m_result.damaged = true;
        m_result.message = message;
    }
}

bool Applier::claimRow(qint64 row, quint16 id)
{
    if (row < m_g.storedRowCount())
        return true;
    if (size_t(row) >= m_rowBudget) {
        reject(id);
        return false;
    }
    return true;
}

bool Applier::claimCell(int col, int row, quint16 id)
{
    if (!claimRow(row, id))
        return false;
    m_slotBudget += kSlotsPerRecord;
    std::vector<GridCell>& v = m_g.mutableRow(row).cells;
    if (size_t(col) < v.capacity())
        return true;
    const size_t need = size_t(col) + 1 - v.capacity();
    if (m_slotsUsed + need > m_slotBudget) {
        reject(id);
        return false;
    }
    // Records of one row usually come in column order: grow by half again, or a row of many
    // attached texts would copy its cells once per record.
    const size_t grown = std::min(v.capacity() + v.capacity() / 2, size_t(m_g.colCount()));
    const size_t want = grown > size_t(col) && m_slotsUsed + (grown - v.capacity()) <= m_slotBudget ? grown : size_t(col) + 1;
    m_slotsUsed += want - v.capacity();
    v.reserve(want);
    return true;
}

void Applier::reject(quint16 id)
{
    if (!m_result.damaged) {
        m_result.damaged = true;
        m_result.message = invalidRecordMessage(id);
    }
}

bool Applier::applyXf(quint32 index, GridStyle& s, GridFont* font) const
{
    if (index == 0 || index >= m_gl.xfs.size())
        return false;
    const Body& x = m_gl.xfs[index];
    for (quint32 k = 0; k < 10; ++k) {
        s.borderColor[k] = x.u32(4 + 4 * k);
        s.borderLine[k] = x.u8(44 + k);
    }
    s.hAlign = HAlign(x.u8(54));
    s.vAlign = VAlign(x.u8(55));
    s.options = x.u16(56);
    s.styleWord = x.u32(60);
    s.background = x.u32(64);
    const quint16 format = x.u16(2);
    s.numberFormat = format > 48 ? m_gl.formats.value(format) : builtinFormat(format);
    if (font) {
        // The font colour belongs to the font: a row's style takes none.
        const Color color = x.u32(68);
        s.fontColor = color;
        font->color = color;
        const quint16 fi = x.u16(0);
        if (fi != 0 && fi < m_gl.fonts.size()) {
            const Body& f = m_gl.fonts[fi];
            font->height = f.i32(0);
            font->pitch = f.u8(4);
            font->charset = f.u8(5);
            font->styleBits = f.u16(6);
            font->name = f.size >= kFontSize ? f.units(8, 32) : fontFaceName(f.p, f.avail);
            const qsizetype nul = font->name.indexOf(QChar(0));
            if (nul >= 0)
                font->name.truncate(nul);
        }
    }
    if (m_gl.version >= 0x0900)
        s.pictureAlign = x.u8(76);
    s.setMask = x.u32(72);
    return true;
}

void Applier::dimensions()
{
    if (!m_sh.dims)
        return;
    const Body& b = *m_sh.dims;
    qint64 fixedRows, lastRow, fixedCols, lastCol;
    if (m_wide) {
        fixedRows = b.i32(0);
        lastRow = b.i32(4);
        fixedCols = b.i32(8);
        lastCol = b.i32(12);
    } else {
        fixedRows = b.u32(0);
        lastRow = b.u32(4);
        fixedCols = b.u16(8);
        lastCol = b.u16(10);
    }
    m_declaredRows = std::max<qint64>(lastRow + 1, 0);
    m_declaredCols = std::max<qint64>(lastCol + 1, 0);
    const int rows = int(std::min<qint64>(m_declaredRows, kMaxRows));
    const int cols = int(std::min<qint64>(m_declaredCols, kMaxCols));
    m_g.setFixedRows(int(std::clamp<qint64>(fixedRows, 0, rows)));
    m_g.setFixedCols(int(std::clamp<qint64>(fixedCols, 0, cols)));
    m_g.setRowCount(rows);
    m_g.setColCount(cols);
}

void Applier::columns()
{
    // Only the columns the records name are visited, so that a wide sheet costs nothing here.
    qint64 cols = 0;
    for (const Body& b : m_sh.colInfo)
        cols = std::max<qint64>(cols, (m_wide ? b.u32(4) : b.u16(2)) + qint64(1));
    cols = std::min<qint64>(cols, m_g.colCount());
    std::vector<int> owner(size_t(cols), -1);
    for (size_t i = 0; i < m_sh.colInfo.size(); ++i) {
        const Body& b = m_sh.colInfo[i];
        const qint64 first = m_wide ? b.u32(0) : b.u16(0);
        const qint64 last = std::min<qint64>(m_wide ? b.u32(4) : b.u16(2), cols - 1);
        for (qint64 c = first; c <= last; ++c)
            owner[size_t(c)] = int(i);
    }
    for (int c = 0; c < cols; ++c) {
        if (owner[size_t(c)] < 0)
            continue;
        const Body& b = m_sh.colInfo[size_t(owner[size_t(c)])];
        const qint64 twips = m_wide ? b.u32(8) : b.u16(4);
        const quint32 xf = m_wide ? b.u32(12) : b.u16(6);
        const quint16 flags = m_wide ? b.u16(16) : b.u16(8);
        const quint16 type = m_wide ? b.u16(18) : b.u16(10);
        m_g.setColWidth(c, int(std::clamp<qint64>(twipsToPixels(twips, m_dpi), 0, 1 << 20)));
        m_g.setColVisible(c, !(flags & 1));
        GridStyle s = m_g.style(m_g.column(c).style);
        GridFont f = m_g.colFont(c);
        if (applyXf(xf, s, &f)) {
            m_g.setColStyle(c, m_g.addStyle(s));
            m_g.setColFont(c, f);
        }
        m_g.setColCellType(c, CellType(quint8(type)));
    }
}

void Applier::rows()
{
    for (const Body& b : m_sh.rows) {
        // A 16-byte ROW in a wide sheet is read in the 16-bit layout it has.
        const bool wide = m_wide && b.size >= kWideRowSize;
        const qint64 r = wide ? b.u32(0) : b.u16(0);
        if (r >= m_g.rowCount()) {
            if (r < m_declaredRows)
                ++m_cut.records;
            continue;
        }
        const quint16 twips = wide ? b.u16(12) : b.u16(6);
        const quint16 xf = wide ? b.u16(14) : b.u16(8);
        const quint16 level = wide ? b.u16(16) : b.u16(10);
        const quint16 flags = wide ? b.u16(18) : b.u16(12);
        if (!claimRow(r, b.id))
            continue;
        GridRow& row = m_g.mutableRow(int(r));
        row.height = int(twipsToPixels(twips, m_dpi));
        GridStyle s = m_g.style(row.style);
        if (applyXf(xf, s, nullptr))
            row.style = m_g.addStyle(s);
        row.outlineLevel = level == 0xFFFF ? -1 : level;
        row.setFlags(flags);
    }
}

void Applier::styleCell(int col, int row, quint32 xf)
{
    GridCell* c = m_g.mutableCell(col, row);
    if (c->font == 0) {
        const quint64 key = quint64(xf) | quint64(c->style) << 32;
        if (key == m_lastStyleKey) {
            c->style = m_lastStyle.first;
            c->font = m_lastStyle.second;
            return;
        }
        auto it = m_cellStyleCache.constFind(key);
        if (it != m_cellStyleCache.cend()) {
            c->style = it->first;
            c->font = it->second;
            m_lastStyleKey = key;
            m_lastStyle = *it;
            return;
        }
    }
    const quint64 key = quint64(xf) | quint64(c->style) << 32;
    const bool cacheable = c->font == 0;
    GridStyle s = m_g.style(c->style);
    GridFont f = m_g.fontRef(c->font);
    if (!applyXf(xf, s, &f))
        return;
    const quint32 style = m_g.addStyle(s);
    const quint16 font = m_g.fontRefOf(f);
    c = m_g.mutableCell(col, row);
    c->style = style;
    c->font = font;
    if (cacheable) {
        m_cellStyleCache.insert(key, {style, font});
        m_lastStyleKey = key;
        m_lastStyle = {style, font};
    }
}

void Applier::cell(const Body& b)
{
    const quint32 row = m_wide ? b.u32(0) : b.u16(0);
    const quint32 col = m_wide ? b.u32(4) : b.u16(2);
    const quint32 xf = m_wide ? b.u32(8) : b.u32(4);
    const quint16 type = m_wide ? b.u16(12) : b.u16(8);
    const quint32 d = m_wide ? kCellHeaderSize : kOldCellHeaderSize;
    if (!inGrid(col, row))
        return;
    const int c = int(col), r = int(row);
    if (!claimCell(c, r, b.id))
        return;
    GridCell* cell = m_g.mutableCell(c, r);
    if (m_sh.version >= rec::kCellTypeVersion && type != 0)
        cell->cellType = CellType(quint8(type));

    auto setText = [&](const QString& text) {
        if (cell->type == CellValueType::Text)
            cell->text = text;
        else
            m_g.setText(c, r, text);
    };
    if (m_sh.version >= rec::kValueVersion) {
        CellValue v;
        switch (b.id) {
        case rec::BLANK:
            m_g.clearValue(c, r);
            break;
        case rec::LABEL:
            setText(b.str16(d));
            break;
        case rec::LABELSST:
            setText(sstAt(b.u32(d)));
            break;
        case rec::NUMBER:
            v.type = CellValueType::Number;
            v.number = b.f80(d);
            m_g.setCellValue(c, r, v);
            break;
        case rec::INTEGER:
            v.type = CellValueType::Integer;
            v.number = b.i32(d);
            m_g.setCellValue(c, r, v);
            break;
        case rec::BOOLEAN:
            v.type = CellValueType::Boolean;
            v.number = b.u8(d) ? 1 : 0;
            m_g.setCellValue(c, r, v);
            break;
        case rec::FORMULA: {
            // The stored result is taken as it is; nothing is computed while loading.
            v.type = CellValueType::Formula;
            const quint8 kind = b.u8(d);
            v.resultType = kind <= 3 ? FormulaResultType(kind) : FormulaResultType::None;
            if (v.resultType == FormulaResultType::Number)
                v.number = b.f80(d + 1);
            else if (v.resultType == FormulaResultType::Text)
                v.text = sstAt(b.u32(d + 1));
            else if (v.resultType == FormulaResultType::Boolean)
                v.number = b.u8(d + 1) ? 1 : 0;
            v.formula = b.str16(d + 11);
            m_g.setCellValue(c, r, v);
            break;
        }
        default:
            break;
        }
    } else if (b.id == rec::LABEL) {
        setText(b.str16(d));
    } else {
        m_g.clearValue(c, r);
    }
    if (xf != 0)
        styleCell(c, r, xf);
}

void Applier::cells()
{
    // The records of one row mostly come together: they are framed once into a run, the row's
    // cell vector is sized for all of them, then they are applied in stream order.
    auto rowOf = [&](const Body& b) { return m_wide ? b.u32(0) : b.u16(0); };
    auto colOf = [&](const Body& b) { return m_wide ? b.u32(4) : b.u16(2); };
    const qint64 end = m_sh.cellsEnd;
    std::vector<Body> run;
    Body b;
    bool framed = false;  // b holds the record after the last run
    for (qint64 pos = m_sh.cellsBegin;;) {
        if (!framed && (pos >= end || nextRecord(m_sh.data, m_sh.dataSize, pos, b) != Frame::Ok))
            break;
        framed = false;
        if (!rec::isCell(b.id))
            continue;
        const quint32 r = rowOf(b);
        quint32 last = colOf(b);
        run.clear();
        run.push_back(b);
        // A run is cut at a bound so that its list never grows with the file.
        while (run.size() < 1024 && pos < end && nextRecord(m_sh.data, m_sh.dataSize, pos, b) == Frame::Ok) {
            if (!rec::isCell(b.id) || rowOf(b) != r) {
                framed = true;
                break;
            }
            last = std::max(last, colOf(b));
            run.push_back(b);
        }
        if (r < quint32(m_g.rowCount()) && (r < quint32(m_g.storedRowCount()) || r < m_rowBudget)) {
            std::vector<GridCell>& v = m_g.mutableRow(int(r)).cells;
            const size_t want = std::min<size_t>(size_t(last) + 1, size_t(m_g.colCount()));
            if (v.capacity() < want && m_slotsUsed + (want - v.capacity()) <= m_slotBudget + run.size() * kSlotsPerRecord) {
                m_slotsUsed += want - v.capacity();
                v.reserve(want);
            }
        }
        for (const Body& c : run)
            cell(c);
    }
}

void Applier::merges()
{
    if (!m_sh.merged)
        return;
    const Body& b = *m_sh.merged;
    if (wideMerges(b, m_wide)) {
        const quint32 n = std::min<quint32>(b.u32(0), b.avail / 16);
        for (quint32 i = 0; i < n; ++i) {
            const quint32 o = 4 + 16 * i;
            m_g.mergeCells(GridRange{b.i32(o + 8), b.i32(o), b.i32(o + 12), b.i32(o + 4)});
        }
    } else {
        const quint32 n = std::min<quint32>(b.u16(0), b.avail / 8);
        for (quint32 i = 0; i < n; ++i) {
            const quint32 o = 2 + 8 * i;
            m_g.mergeCells(GridRange{b.u16(o + 4), b.u16(o), b.u16(o + 6), b.u16(o + 2)});
        }
    }
}

void Applier::texts()
{
    // Attached texts create their cell, so they draw on the same budget as cell records.
    auto cellTexts = [&](const std::vector<Body>& list, QString CellExtra::*field) {
        for (const Body& b : list) {
            const qint32 r = b.i32(0), c = b.i32(4);
            if (inGrid(c, r) && claimCell(c, r, b.id))
                m_g.mutableCellExtra(c, r)->*field = b.str16(8);
        }
    };
    cellTexts(m_sh.notes, &CellExtra::note);
    cellTexts(m_sh.hints, &CellExtra::hint);
    cellTexts(m_sh.postils, &CellExtra::postil);
    for (const Body& b : m_sh.imageIndexes) {
        const qint32 r = b.i32(0), c = b.i32(4), index = b.i32(8);
        if (inGrid(c, r) && index >= 0 && size_t(index) < m_g.pictures().size() && claimCell(c, r, b.id))
            m_g.mutableCellExtra(c, r)->pictureIndex = index;
    }

    auto colTexts = [&](const std::vector<Body>& list, QString GridColumn::*field) {
        for (const Body& b : list) {
            const qint32 c = b.i32(0);
            if (c >= 0 && c < m_g.colCount())
                m_g.mutableColumn(c).*field = b.str16(4);
            else if (c >= 0 && c < m_declaredCols)
                ++m_cut.records;
        }
    };
    colTexts(m_sh.colNames, &GridColumn::name);
    colTexts(m_sh.colTags, &GridColumn::note);
    colTexts(m_sh.colFormulas, &GridColumn::formula);
    colTexts(m_sh.colFields, &GridColumn::bindFieldName);

    // The lists of named and bound cells are replaced, not added to.
    for (int r = 0; r < m_g.storedRowCount(); ++r) {
        GridRow& row = m_g.mutableRow(r);
        if (row.extras.isEmpty())
            continue;   // begin() would make the empty map a copy of its own
        for (auto it = row.extras.begin(); it != row.extras.end(); ++it) {
            it->name.clear();
            it->bindFieldName.clear();
        }
    }
    cellTexts(m_sh.names, &CellExtra::name);
    cellTexts(m_sh.fieldNames, &CellExtra::bindFieldName);
}

void Applier::printSetup()
{
    PrintSetup& p = m_g.mutablePrintSetup();
    if (m_sh.pageMargin) {
        const Body& b = *m_sh.pageMargin;
        p.topMarginMM = b.f64(0);
        p.bottomMarginMM = b.f64(8);
        p.leftMarginMM = b.f64(16);
        p.rightMarginMM = b.f64(24);
        p.headerMarginMM = b.f64(32);
        p.footerMarginMM = b.f64(40);
    }
    p.titles.clear();
    for (const Body& b : m_sh.titles) {
        PrintTitle t;
        GridStyle s;
        t.font = m_g.font();
        applyXf(b.u16(0), s, &t.font);
        t.align = s.hAlign;
        t.height = b.i32(2);
        t.printOnAllPages = b.u8(6) != 0;
        t.caption = b.str16(7);
        p.titles.append(t);
    }
    auto items = [&](const std::vector<Body>& list, QList<PrintHeaderItem>& out) {
        out.clear();
        for (const Body& b : list) {
            PrintHeaderItem h;
            h.font = m_g.font();
            // An item keeps only the alignment and the font of its stored style.
            GridStyle s;
            applyXf(b.u16(0), s, &h.font);
            h.style.hAlign = s.hAlign;
            h.row = b.i32(2);
            h.col = b.i32(6);
            h.height = b.i32(10);
            h.printOnAllPages = b.u8(14) != 0;
            h.caption = b.str16(15);
            out.append(h);
        }
    };
    items(m_sh.headers, p.headers);
    items(m_sh.footers, p.footers);
    if (m_sh.printRange) {
        const Body& b = *m_sh.printRange;
        p.isPrintAll = b.u8(0) & 1;
        qint32* fields[] = {&p.topRow, &p.rowCount, &p.leftCol, &p.colCount, &p.topTitleRow, &p.topTitleRowCount,
                            &p.leftTitleCol, &p.leftTitleColCount, &p.bottomTitleRow, &p.bottomTitleRowCount,
                            &p.rightTitleCol, &p.rightTitleColCount};
        for (quint32 i = 0; i < 12; ++i)
            *fields[i] = b.i32(1 + 4 * i);
    }
    if (m_sh.pageSetup) {
        const Body& b = *m_sh.pageSetup;
        const quint16 flags = b.u16(12);
        const quint16 layout = b.size < 42 ? 0 : b.u16(14);
        p.paperSize = b.u16(0);
        p.zoom = b.u16(2);
        p.firstPageNumber = flags & (1u << 7) ? b.i32(4) : 1;
        p.portrait = flags & (1u << 1);
        p.monochrome = flags & (1u << 3);
        p.spareFlag = flags & (1u << 4);
        p.print3DControls = flags & (1u << 12);
        p.printAllCell = flags & (1u << 13);
        p.printBgImage = flags & (1u << 14);
        p.isAutoPageHeight = layout & 0x01;
        p.isFitGridToPageWidth = layout & 0x02;
        p.isExtendGridToPageHeight = layout & 0x04;
        p.isPrintGridLines = layout & 0x08;
        p.isPrintGridBorders = layout & 0x10;
        p.paperWidthMM = b.f64(16);
        p.paperHeightMM = b.f64(24);
        p.pageRowCount = b.i32(32);
        p.pageColCount = b.i32(36);
        p.gridLineTwips = b.u16(40);
    }
}

void Applier::editorItems()
{
    auto target = [&](const Body& b, std::initializer_list<CellType> kinds) -> CellExtra* {
        const qint32 r = b.i32(0), c = b.i32(4);
        if (!inGrid(c, r) || std::find(kinds.begin(), kinds.end(), m_g.cellType(c, r)) == kinds.end()) {
            reject(b.id);
            return nullptr;
        }
        return claimCell(c, r, b.id) ? m_g.mutableCellExtra(c, r) : nullptr;
    };
    auto itemTexts = [&](const Body& b, quint32 at, qint64 count) {
        QStringList items;
        count = std::clamp<qint64>(count, 0, b.avail > at ? (b.avail - at) / 8 : 0);
        for (qint64 i = 0; i < count; ++i)
            items.append(sstAt(b.u32(at + 8 * quint32(i))));
        return items;
    };
    for (const Body& b : m_sh.checks) {
        if (CellExtra* x = target(b, {CellType::CheckBox})) {
            x->checkCaption = sstAt(b.u32(12));
            x->checkGroup = sstAt(b.u32(16));
        }
    }
    for (const Body& b : m_sh.radios) {
        const quint16 columns = b.u16(18);
        if (columns < 1) {
            reject(b.id);
            continue;
        }
        if (CellExtra* x = target(b, {CellType::RadioBox})) {
            x->itemColumns = columns;
            x->items = itemTexts(b, 20, b.u16(14));
        }
    }
    for (const Body& b : m_sh.combos) {
        if (CellExtra* x = target(b, {CellType::ComboBox, CellType::DropDownList})) {
            const int c = b.i32(4), r = b.i32(0);
            GridStyle s = m_g.style(m_g.cellStyle(c, r));
            if (b.u32(8) & 1)
                s.options &= quint16(~coDisableEditBox);
            else
                s.options |= coDisableEditBox;
            const quint32 style = m_g.addStyle(s);
            x = m_g.mutableCellExtra(c, r);
            m_g.mutableCell(c, r)->style = style;
            x->comboSetting = b.u16(20);
            const quint16 selected = b.u16(12);
            x->comboSelected = selected == 0xFFFF ? -1 : selected;
            x->items = itemTexts(b, 34, b.i32(16));
        }
    }
}

void Applier::shapes()
{
    for (const Body& b : m_sh.imageShapes) {
        GridShape s;
        const qint32 index = b.i32(0);
        if (index >= 0 && size_t(index) < m_sh.shapeImages.size())
            s.picture = picture(m_sh.shapeImages[size_t(index)]);
        s.state = b.u8(4);
        for (quint32 i = 0; i < 8; ++i)
            s.placement[i] = b.i32(5 + 4 * i);
        s.value = b.i32(37);
        m_g.shapes().push_back(s);
    }
}

void Applier::run()
{
    const bool autoHeight = m_g.autoRowHeight();
    m_g.beginUpdate();
    m_g.setAutoRowHeight(false);
    dimensions();
    if (m_sh.sheetXf) {
        GridStyle s = m_g.style(0);
        GridFont f = m_g.font();
        if (applyXf(m_sh.sheetXf->u32(0), s, &f)) {
            m_g.setDefaultStyle(s);
            m_g.setFont(f);
        }
    }
    if (m_sh.sheetNote)
        m_g.setSheetNote(sstAt(m_sh.sheetNote->u32(0)));
    columns();
    rows();
    cells();
    merges();
    texts();
    printSetup();
    editorItems();
    if (m_sh.viewLock)
        m_g.setViewLock(m_sh.viewLock->i32(0), m_sh.viewLock->i32(4));
    shapes();
    reportCut();
    m_g.setAutoRowHeight(autoHeight);
    m_g.markContentsReplaced();
    m_g.endUpdate();
}

} // namespace

ReadResult readStream(DataGrid& g, const QByteArray& bytes, int dpi)
{
    ReadResult result;
    auto fail = [&](const QString& message) {
        result.damaged = true;
        result.message = message;
    };
    Globals gl;
    // A share string goes into the table once it is whole, so that equal texts are told apart
    // by all of their units.
    QString shareString;
    bool pendingShareString = false;
    auto flushShareString = [&] {
        if (pendingShareString)
            gl.sst.insert(shareString);
        pendingShareString = false;
        shareString.clear();
    };
    std::vector<Sheet> sheets;
    enum { Top, InGlobals, InSheet } state = Top;
    const uchar* data = reinterpret_cast<const uchar*>(bytes.constData());
    const qint64 size = bytes.size();
    qint64 pos = 0;
    for (;;) {
        Body b;
        const Frame frame = nextRecord(data, size, pos, b);
        if (frame == Frame::NoHeader) {
            fail(readFailedMessage());
            break;
        }
        if (frame == Frame::NoLength) {
            fail(streamReadErrorMessage());
            break;
        }

        if (state == Top) {
            if (b.id == rec::TERMINATOR)
                break;
            if (b.id != rec::BOF)
                continue;
            const quint16 type = b.u16(2);
            if (type == rec::kBofGlobals) {
                gl.version = b.u16(0);
                state = InGlobals;
            } else if (type == rec::kBofSheet) {
                sheets.emplace_back();
                sheets.back().version = b.u16(0);
                sheets.back().data = data;
                sheets.back().dataSize = size;
                state = InSheet;
            } else if (type != rec::kBofChart) {
                fail(readFailedMessage());
                break;
            }
            continue;
        }
        if (b.id == rec::EOF_) {
            flushShareString();
            state = Top;
            continue;
        }
        if (state == InGlobals) {
            switch (b.id) {
            case rec::FONT:
                gl.fonts.push_back(b);
                break;
            case rec::XF:
                gl.xfs.push_back(b);
                break;
            case rec::IMAGE:
                gl.pictures.push_back(picture(b));
                break;
            case rec::BOUNDSHEET:
                gl.names.append(b.str16(6));
                break;
            case rec::FORMAT:
                gl.formats.insert(b.u16(0), b.str16(2));
                break;
            case rec::SHARESTRING:
                flushShareString();
                shareString = shareStringText(b);
                pendingShareString = true;
                continue;
            case rec::SHARESTRINGTAIL:
                // The rest of a text too long for one share string; it belongs to the one before.
                if (pendingShareString)
                    shareString += b.units(0, b.avail / 2);
                continue;
            default:
                break;
            }
            flushShareString();
            continue;
        }
        Sheet& sh = sheets.back();
        if (rec::isRowCol(b.id) && b.size < 4) {
            fail(invalidRecordMessage(b.id));
            break;
        }
        if (rec::isCell(b.id)) {
            if (sh.cellsEnd == 0)
                sh.cellsBegin = b.offset;
            sh.cellsEnd = pos;
            continue;
        }
        switch (b.id) {
        case rec::COLINFO: sh.colInfo.push_back(b); break;
        case rec::ROW: sh.rows.push_back(b); break;
        case rec::REPORTTITLE: sh.titles.push_back(b); break;
        case rec::PAGEHEADER: sh.headers.push_back(b); break;
        case rec::PAGEFOOTER: sh.footers.push_back(b); break;
        case rec::CELLNOTE: sh.notes.push_back(b); break;
        case rec::CELLHINT: sh.hints.push_back(b); break;
        case rec::CELLPOSTIL: sh.postils.push_back(b); break;
        case rec::CELLIMAGEINDEX: sh.imageIndexes.push_back(b); break;
        case rec::CELLNAME: sh.names.push_back(b); break;
        case rec::CELLFIELDNAME: sh.fieldNames.push_back(b); break;
        case rec::COLNAME: sh.colNames.push_back(b); break;
        case rec::COLTAG: sh.colTags.push_back(b); break;
        case rec::COLFORMULA: sh.colFormulas.push_back(b); break;
        case rec::COLFIELDNAME: sh.colFields.push_back(b); break;
        case rec::CHECKBOXDATA: sh.checks.push_back(b); break;
        case rec::RADIOBOXDATA: sh.radios.push_back(b); break;
        case rec::COMBOBOXDATA: sh.combos.push_back(b); break;
        case rec::SHAPEIMAGE: sh.shapeImages.push_back(b); break;
        case rec::IMAGESHAPE: sh.imageShapes.push_back(b); break;
        case rec::MERGEDCELLS: sh.merged = b; break;
        case rec::DIMENSIONS: sh.dims = b; break;
        case rec::SHEETXF: sh.sheetXf = b; break;
        case rec::SHEETNOTE: sh.sheetNote = b; break;
        case rec::PAGEMARGIN: sh.pageMargin = b; break;
        case rec::PRINTRANGE: sh.printRange = b; break;
        case rec::PAGESETUP: sh.pageSetup = b; break;
        case rec::VIEWLOCK: sh.viewLock = b; break;
        default: break;
        }
    }

    flushShareString();
    // A stream that ends before any sheet (a file of zero bytes, a length that threw the
    // framing off into a TERMINATOR) holds nothing to show: damaged, never an empty sheet.
    if (sheets.empty() && !result.damaged)
        fail(readFailedMessage());
    // The pictures of the globals come first, so that cells can point into them.
    for (const GridPicture& p : gl.pictures)
        g.pictures().push_back(p);
    if (!sheets.empty())
        Applier(g, gl, sheets.front(), dpi, result).run();
    return result;
}

bool wideMerges(const Body& b, bool wideVersion)
{
    // The two layouts never have the same length for the count they start with, so a document
    // whose merges are in the other layout than its version suggests is still read right.
    if (b.size == 2 + 8 * quint64(b.u16(0)))
        return false;
    if (b.size == 4 + 16 * quint64(b.u32(0)))
        return true;
    return wideVersion;
}

QString shareStringText(const Body& b)
{
    // Documents of this program's first builds held a uint32 count; such a body is exactly two
    // bytes longer than a str16 of that count could be, so the two are never confused.
    const quint32 wide = b.u32(0);
    if (b.size >= 4 && quint64(b.size) == 4 + 2 * quint64(wide))
        return b.units(4, wide);
    return b.str16(0);
}

QString fontFaceName(const uchar* body, quint32 avail)
{
    QByteArray name;
    for (quint32 i = 8; i < std::min<quint32>(avail, 8 + 32) && body[i]; ++i)
        name.append(char(body[i]));
    QStringDecoder gbk("GBK");
    if (gbk.isValid()) {
        QString s = gbk.decode(name);
        if (!gbk.hasError())
            return s;
    }
    return QString::fromLatin1(name);
}

} // namespace docfile
