// The sheet document stream: round trips, the built-in template, every stored version,
// damaged streams and write errors.

#include "docfile/GridStream.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>

#include <cstring>

using namespace grid;
using docfile::ReadStatus;

namespace {

// One framed record: its 16-bit id and its body, without the length header.
struct Rec {
    quint16 id;
    QByteArray body;
};

// Splits a stream we wrote into records.
QList<Rec> records(const QByteArray& s)
{
    // Splits the stream into records. Each header is a little-endian id and a 16-bit length. A
    // length of 0xFFFF means a 32-bit length follows, making an 8-byte header. Fewer than 4
    // trailing bytes are ignored, and a body cut short yields whatever remains, because mid clips
    // at the end.
    QList<Rec> out;
    qsizetype pos = 0;
    while (pos + 4 <= s.size()) {
        const quint16 id = qFromLittleEndian<quint16>(s.constData() + pos);
        quint32 len = qFromLittleEndian<quint16>(s.constData() + pos + 2);
        pos += 4;
        if (len == 0xFFFF) {
            len = qFromLittleEndian<quint32>(s.constData() + pos);
            pos += 4;
        }
        out.append({id, s.mid(pos, len)});
        pos += len;
    }
    return out;
}

// Keeps the records with the given id, in stream order.
QList<Rec> recordsOf(const QByteArray& s, quint16 id)
{
    QList<Rec> out;
    for (const Rec& r : records(s))
        if (r.id == id)
            out.append(r);
    return out;
}

// Little-endian read of T at byte offset `off`; callers choose offsets that lie inside the body.
template <typename T>
T at(const QByteArray& b, int off)
{
    return qFromLittleEndian<T>(b.constData() + off);
}

// memcpy reads the 8 bytes of a double without an aligned load; the bytes are taken in host order.
double f64(const QByteArray& b, int off)
{
    double d;
    std::memcpy(&d, b.constData() + off, 8);
    return d;
}

// Builds streams by hand, for versions and damage the writer never produces.
class StreamBuilder {
public:
    // The stream built so far. Builder calls return *this so they chain, and tests read this
    // member at the end.
    QByteArray bytes;
    // Uses the same framing that records() reads. A body of exactly 0xFFFF bytes already takes the
    // long form, with the 32-bit length written as two 16-bit halves, low half first.
    StreamBuilder& rec(quint16 id, const QByteArray& body)
    {
        append16(id);
        if (body.size() < 0xFFFF) {
            append16(quint16(body.size()));
        } else {
            append16(0xFFFF);
            append16(quint16(body.size()));
            append16(quint16(body.size() >> 16));
        }
        bytes += body;
        return *this;
    }
    // A 16-byte BOF body holding the version at offset 0 and the type at offset 2. Tests use type
    // 5 for the globals and 0x10 for a sheet; baseShareStrings keys on type 5.
    StreamBuilder& bof(quint16 version, quint16 type)
    {
        QByteArray b(16, '\0');
        qToLittleEndian<quint16>(version, b.data());
        qToLittleEndian<quint16>(type, b.data() + 2);
        return rec(0x0809, b);
    }
    // EOF is a record with an empty body.
    StreamBuilder& eof() { return rec(0x000A, {}); }
    // A record of id 0 and length 0, that is four zero bytes; damaged_data relies on zeros reading
    // as this record.
    StreamBuilder& terminator() { return rec(0, {}); }

private:
    void append16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        bytes.append(b, 2);
    }
};

QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
// A 16-bit unit count followed by the UTF-16 units. The count is cast to 16 bits, so callers pass
// at most 0xFFFF units, as shareStrings_data does with left(0xFFFF).
QByteArray str16(const QString& s)
{
    QByteArray b = le16(quint16(s.size()));
    for (QChar c : s)
        b += le16(c.unicode());
    return b;
}
// Units without a count: the body of a SHARESTRINGTAIL record.
QByteArray units(const QString& s)
{
    QByteArray b;
    for (QChar c : s)
        b += le16(c.unicode());
    return b;
}
// A SHARESTRING body: a str16.
QByteArray sst(const QString& s)
{
    // A 0x200F body in the current layout.
    return str16(s);
}
// The SHARESTRING body of this program's first builds: a uint32 count.
QByteArray wideSst(const QString& s)
{
    // A 32-bit count before the units instead of a 16-bit one. The reader must tell this apart
    // from str16 by the body alone.
    return le32(quint32(s.size())) + units(s);
}

// What a reader that knows only the base records makes of the share-string table of a stream:
// str16 texts in order, a text met again keeping its first index, every other record skipped.
QStringList baseShareStrings(const QByteArray& stream)
{
    // Index 0 is preset to the empty string, so an empty text in the stream maps onto it. Only
    // 0x200F records between a type-5 BOF and the next EOF count. A body whose size disagrees with
    // its count returns a one-element marker list, which callers search for.
    QStringList table{QString()};
    bool inGlobals = false;
    for (const Rec& r : records(stream)) {
        if (r.id == 0x0809)
            inGlobals = at<quint16>(r.body, 2) == 5;
        else if (r.id == 0x000A)
            inGlobals = false;
        else if (inGlobals && r.id == 0x200F) {
            const quint16 n = at<quint16>(r.body, 0);
            if (r.body.size() != 2 + 2 * n)
                return {QStringLiteral("not a str16")};
            const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(r.body.constData() + 2), n);
            // A repeated text adds no entry, so later texts keep consecutive indexes.
            if (!table.contains(text))
                table.append(text);
        }
    }
    return table;
}

// A 80-byte (or 76-byte) style record with a background colour and a font.
QByteArray xf(quint16 font, Color background, int size = 80)
{
    // The font index goes at offset 0 and the background at offset 64. The font colour at offset
    // 68 is fixed to clWindowText. versions() passes 76 for the layouts before 0x0900.
    QByteArray b(size, '\0');
    qToLittleEndian<quint16>(font, b.data());
    qToLittleEndian<quint32>(background, b.data() + 64);
    qToLittleEndian<quint32>(clWindowText, b.data() + 68);
    return b;
}

// Sets only the type and number; every other CellValue field keeps its default.
CellValue value(CellValueType type, long double number)
{
    CellValue v;
    v.type = type;
    v.number = number;
    return v;
}

// Accepts writes while `allowed` is positive, and then fails with "disk full". A write larger than
// the rest is still accepted once and drives `allowed` to zero or below. With 0 the first write
// fails. Reads return -1.
class FailingDevice : public QIODevice {
public:
    qint64 allowed = 0;
protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 len) override
    {
        if (allowed <= 0) {
            setErrorString(QStringLiteral("disk full"));
            return -1;
        }
        allowed -= len;
        return len;
    }
};

// A stream whose globals hold the empty share string, then `strings`; its sheet shows share strings
// 1 to 3 in cells (1..3, 1) and 4 as the text result of a formula in (4, 1).
QByteArray withShareStrings(const StreamBuilder& strings)
{
    // The globals open with the empty share string, so the caller's strings start at index 1.
    // DIMENSIONS covers rows 1 to 2 and columns 1 to 5.
    StreamBuilder sb;
    sb.bof(0x0900, 5).rec(0x200F, str16(QString()));
    sb.bytes += strings.bytes;
    sb.eof().bof(0x0900, 0x10).rec(0x0200, le32(1) + le32(2) + le32(1) + le32(5));
    // Row 1, column i, style 0, type 0, share-string index i.
    for (quint32 i = 1; i <= 3; ++i)
        sb.rec(0x00FD, le32(1) + le32(i) + le32(0) + le16(0) + le32(i));
    // A formula cell at row 1, column 4 whose stored result names share string 4, followed by its
    // formula text A1&B1.
    sb.rec(0x0006, le32(1) + le32(4) + le32(0) + le16(0) + QByteArray(1, '\2') + le32(4) + QByteArray(6, '\0')
                       + str16(QStringLiteral("A1&B1")));
    return sb.eof().terminator().bytes;
}

} // namespace

// Reader and writer tests for the sheet stream. They compare DataGrid contents after
// loadFromBytes, pin the exact bytes of saveToBytes, and use hand-built streams for layouts and
// damage the writer does not produce.
class TstGridStream : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function. pixelsPerInch switches to 120 DPI, and twip widths would
    // convert differently in later tests without this reset.
    void init() { setLogicalDpi(96); }

    void templateBytes()
    {
        // Pins the built-in template byte by byte. Two fonts have heights -12 and -11, and the
        // first holds 134 at byte 5 and its face name as UTF-16 at offset 8.
        const QByteArray t = docfile::sheetTemplateStream();
        const QList<Rec> fonts = recordsOf(t, 0x0031);
        QCOMPARE(fonts.size(), 2);
        QCOMPARE(at<qint32>(fonts[0].body, 0), -12);
        QCOMPARE(quint8(fonts[0].body[5]), quint8(134));
        QCOMPARE(QString::fromUtf16(reinterpret_cast<const char16_t*>(fonts[0].body.constData() + 8), 2), QStringLiteral("宋体"));
        QCOMPARE(at<qint32>(fonts[1].body, 0), -11);

        // Widths are stored in twips in column runs (first, last, width). 600 twips for column 0
        // and 1095 for columns 1 to 4 give 40 and 73 pixels at 96 DPI (1440/96 = 15 twips per
        // pixel), as checked below.
        const QList<Rec> cols = recordsOf(t, 0x007D);
        QCOMPARE(cols.size(), 2);
        QCOMPARE(at<quint32>(cols[0].body, 0), 0u);
        QCOMPARE(at<quint32>(cols[0].body, 8), 600u);
        QCOMPARE(at<quint32>(cols[1].body, 0), 1u);
        QCOMPARE(at<quint32>(cols[1].body, 4), 4u);
        QCOMPARE(at<quint32>(cols[1].body, 8), 1095u);
        // Each of the five rows is 285 twips, that is 19 pixels.
        const QList<Rec> rows = recordsOf(t, 0x0208);
        QCOMPARE(rows.size(), 5);
        for (const Rec& r : rows)
            QCOMPARE(at<quint16>(r.body, 12), quint16(285));
        QCOMPARE(at<quint32>(recordsOf(t, 0x2031).front().body, 0), 1u);

        const QByteArray margin = recordsOf(t, 0x2005).front().body;
        // Six doubles of 12.7 mm plus one more byte: 6*8+1 = 49.
        QCOMPARE(margin.size(), 49);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(f64(margin, 8 * i), 12.7);
        // A flag byte followed by four int32 values: 1, -1, 1, -1.
        const QByteArray range = recordsOf(t, 0x200A).front().body;
        QCOMPARE(range[0], char(1));
        QCOMPARE(at<qint32>(range, 1), 1);
        QCOMPARE(at<qint32>(range, 5), -1);
        QCOMPARE(at<qint32>(range, 9), 1);
        QCOMPARE(at<qint32>(range, 13), -1);
        // 42 bytes; the paper size 210 by 297 is stored as doubles at offsets 16 and 24.
        const QByteArray setup = recordsOf(t, 0x2009).front().body;
        QCOMPARE(setup.size(), 42);
        QCOMPARE(at<quint16>(setup, 0), quint16(9));
        QCOMPARE(at<quint16>(setup, 2), quint16(100));
        QCOMPARE(at<quint16>(setup, 12), quint16(0x0002));
        QCOMPARE(at<quint16>(setup, 14), quint16(0x0008));
        QCOMPARE(f64(setup, 16), 210.0);
        QCOMPARE(f64(setup, 24), 297.0);
        QCOMPARE(at<quint16>(setup, 40), quint16(8));
        QCOMPARE(at<quint32>(recordsOf(t, 0x00E5).front().body, 0), 0u);

        DataGrid g;
        docfile::loadSheetTemplate(g);
        QCOMPARE(g.colCount(), 5);
        QCOMPARE(g.rowCount(), 5);
        QCOMPARE(g.colWidth(0), 40);
        QCOMPARE(g.colWidth(1), 73);
        QCOMPARE(g.rowHeight(4), 19);
        QCOMPARE(g.colFont(2).height, -11);
        QCOMPARE(g.font().height, -12);
        // Loading the template and saving it again reproduces it exactly, so reader and writer
        // agree on every field the template sets.
        QCOMPARE(docfile::saveToBytes(g), t);
    }

    void pixelsPerInch()
    {
        // 73 pixels at 96 DPI are stored as 73*15 = 1095 twips. Read back at 120 DPI they give
        // 1095*120/1440 = 91.25, cut to 91. -1 pixel becomes -15 twips.
        DataGrid g;
        g.setDefaultColWidth(64);
        g.reset(3, 2);
        g.setColWidth(1, 73);
        const QByteArray s = docfile::saveToBytes(g);
        QCOMPARE(at<quint32>(recordsOf(s, 0x007D).front().body, 8), 1095u);
        setLogicalDpi(120);
        DataGrid back;
        QCOMPARE(docfile::loadFromBytes(back, s), ReadStatus::Ok);
        QCOMPARE(back.colWidth(1), 91);
        QCOMPARE(twipsToPixels(285, 96), 19);
        QCOMPARE(pixelsToTwips(-1, 96), -15);
    }

    void roundTrip()
    {
        // Sets nearly every stored feature on one grid, then loads the saved bytes into a fresh
        // grid and compares field by field.
        DataGrid g;
        docfile::loadSheetTemplate(g);
        g.setColCount(8);
        g.setRowCount(6);
        g.setSheetNote(QStringLiteral("工程说明"));
        g.setText(1, 1, QStringLiteral("钢板"));
        g.setText(2, 1, QStringLiteral("钢板"));
        g.setCellColor(2, 1, 0x0000FFFF);
        g.setCellValue(3, 1, value(CellValueType::Number, 2.675L));
        g.setCellValue(4, 1, value(CellValueType::Integer, -7));
        g.setCellValue(5, 1, value(CellValueType::Boolean, 1));
        g.setCellValue(1, 2, CellValue{CellValueType::Formula, QStringLiteral("合计"), 0, QStringLiteral("A1&B1"), FormulaResultType::Text});
        g.setCellValue(2, 2, CellValue{CellValueType::Formula, {}, 1.5L, QStringLiteral("1+0.5"), FormulaResultType::Number});
        GridFont bold;
        bold.styleBits = fsBold;
        bold.height = -14;
        g.setCellFont(3, 2, bold);
        GridStyle st;
        st.numberFormat = QStringLiteral("0.000");
        st.hAlign = HAlign::Right;
        st.borderLine[0] = 1;
        st.borderColor[9] = 0x00123456;
        st.fontColor = 0x000000FF;
        st.pictureAlign = 5;
        st.setMask = 0xABCD;
        st.styleWord = 0x12345678;
        g.setCellStyle(4, 2, g.addStyle(st));
        g.mutableCellExtra(5, 2)->note = QStringLiteral("只有批注");
        g.mutableCellExtra(1, 3)->hint = QStringLiteral("提示");
        g.mutableCellExtra(1, 3)->postil = QStringLiteral("附注");
        g.mutableCellExtra(1, 3)->name = QStringLiteral("CellA");
        g.mutableCellExtra(1, 3)->bindFieldName = QStringLiteral("FieldA");
        // The second picture has type 99. It comes back as an empty GridPicture in the same slot,
        // so index 2, used by cell (2, 3), still names the bitmap.
        g.pictures().push_back({GridPicture::Jpeg, QByteArray("\xFF\xD8jpeg", 6)});
        g.pictures().push_back({99, QByteArray("odd")});
        g.pictures().push_back({GridPicture::Bitmap, QByteArray("BMxx")});
        g.mutableCellExtra(2, 3)->pictureIndex = 2;
        g.setCellType(3, 3, CellType::CheckBox);
        g.mutableCellExtra(3, 3)->checkCaption = QStringLiteral("已核对");
        g.mutableCellExtra(3, 3)->checkGroup = QStringLiteral("组");
        g.setCellType(4, 3, CellType::RadioBox);
        g.setCellValue(4, 3, value(CellValueType::Integer, 1));
        g.mutableCellExtra(4, 3)->items = {QStringLiteral("是"), QStringLiteral("否")};
        g.mutableCellExtra(4, 3)->itemColumns = 2;
        g.setCellType(5, 3, CellType::ComboBox);
        g.mutableCellExtra(5, 3)->items = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        g.mutableCellExtra(5, 3)->comboSetting = 0x4321;
        g.setColCellType(6, CellType::ComboBox);
        g.mutableCellExtra(6, 4)->items = {QStringLiteral("x")};
        g.mutableCellExtra(6, 4)->comboSelected = 0;
        g.mergeCells({1, 4, 3, 5});
        g.setColVisible(7, false);
        g.mutableColumn(2).name = QStringLiteral("列名");
        g.mutableColumn(2).note = QStringLiteral("列注");
        g.mutableColumn(2).formula = QStringLiteral("C*2");
        g.mutableColumn(2).bindFieldName = QStringLiteral("F2");
        g.setRowHeight(2, 40);
        g.mutableRow(3).hidden = true;
        g.mutableRow(2).customHeight = true;
        g.setViewLock(2, 3);
        PrintSetup& p = g.mutablePrintSetup();
        p.topMarginMM = 20;
        p.portrait = false;
        p.firstPageNumber = 5;
        p.monochrome = true;
        p.spareFlag = true;
        p.isFitGridToPageWidth = true;
        p.rowCount = 10;
        PrintTitle title;
        title.caption = QStringLiteral("钢结构工程量计算书");
        title.align = HAlign::Center;
        title.font.height = -20;
        title.height = 30;
        p.titles.append(title);
        PrintHeaderItem item;
        item.caption = QStringLiteral("第&p页");
        item.col = 2;
        item.style.hAlign = HAlign::Right;
        p.footers.append(item);
        p.headers.append(item);
        GridShape shape;
        shape.picture = {GridPicture::Icon, QByteArray("ico")};
        shape.state = 3;
        shape.placement = {1, 2, 3, 4, 5, 6, 7, 8};
        shape.value = 9;
        g.shapes().push_back(shape);

        const QByteArray s = docfile::saveToBytes(g);
        DataGrid b;
        // Loading must not emit cellValueChanged; the spy has to stay at zero.
        QSignalSpy changed(&b, &DataGrid::cellValueChanged);
        QString message;
        QCOMPARE(docfile::loadFromBytes(b, s, &message), ReadStatus::Ok);
        QVERIFY(message.isEmpty());
        QCOMPARE(changed.count(), 0);

        QCOMPARE(b.colCount(), 8);
        QCOMPARE(b.rowCount(), 6);
        QCOMPARE(b.sheetNote(), g.sheetNote());
        for (int r = 0; r < 6; ++r) {
            QCOMPARE(b.rowHeight(r), g.rowHeight(r));
            QCOMPARE(b.row(r).hidden, g.row(r).hidden);
            QCOMPARE(b.row(r).customHeight, g.row(r).customHeight);
            for (int c = 0; c < 8; ++c) {
                QCOMPARE(b.cellValue(c, r), g.cellValue(c, r));
                QCOMPARE(b.style(b.cellStyle(c, r)), g.style(g.cellStyle(c, r)));
                QCOMPARE(b.cellFont(c, r), g.cellFont(c, r));
                QCOMPARE(b.cellType(c, r), g.cellType(c, r));
                const CellExtra* x = g.cellExtra(c, r);
                const CellExtra* y = b.cellExtra(c, r);
                QCOMPARE(y ? *y : CellExtra{}, x ? *x : CellExtra{});
            }
        }
        for (int c = 0; c < 8; ++c) {
            QCOMPARE(b.colWidth(c), g.colWidth(c));
            QCOMPARE(b.colVisible(c), g.colVisible(c));
            QCOMPARE(b.colFont(c), g.colFont(c));
            QCOMPARE(b.colCellType(c), g.colCellType(c));
            QCOMPARE(b.style(b.column(c).style), g.style(g.column(c).style));
        }
        QCOMPARE(b.column(2).formula, QStringLiteral("C*2"));
        QCOMPARE(b.mergedRanges(), g.mergedRanges());
        QCOMPARE(b.viewLockRow(), 2);
        QCOMPARE(b.viewLockCol(), 3);
        QCOMPARE(b.printSetup(), g.printSetup());
        QCOMPARE(b.pictures().size(), size_t(3));
        QCOMPARE(b.pictures()[0], g.pictures()[0]);
        QCOMPARE(b.pictures()[1], GridPicture{});
        QCOMPARE(b.pictures()[2], g.pictures()[2]);
        QCOMPARE(b.shapes(), g.shapes());

        // A stream we wrote comes back byte for byte.
        QCOMPARE(docfile::saveToBytes(b), s);

        // A text used in many cells is stored once.
        QCOMPARE(recordsOf(s, 0x00FD).size(), 2 + 0);
        QCOMPARE(at<quint32>(recordsOf(s, 0x00FD)[0].body, 14), at<quint32>(recordsOf(s, 0x00FD)[1].body, 14));
        // The note-only cell has a CELLNOTE and no cell record.
        for (const Rec& r : records(s))
            if (r.id >= 0x0200 && r.id <= 0x0204 && r.body.size() >= 8)
                QVERIFY(!(at<quint32>(r.body, 0) == 2 && at<quint32>(r.body, 4) == 5));
        const QByteArray ps = recordsOf(s, 0x2009).front().body;
        QCOMPARE(at<quint16>(ps, 12) & 0x0082, 0x0080);   // landscape, first page not 1
    }

    void columnRuns()
    {
        // Only columns whose width differs from the default are written. Neighbours of equal width
        // join into one (first, last) run: 1 and 3 stay apart because column 2 between them keeps
        // the default, while 4 to 6 merge.
        DataGrid g;
        g.reset(8, 2);
        g.setColWidth(1, 100);
        g.setColWidth(3, 100);
        for (int c = 4; c <= 6; ++c)
            g.setColWidth(c, 50);
        QList<QPair<quint32, quint32>> runs;
        for (const Rec& r : recordsOf(docfile::saveToBytes(g), 0x007D))
            runs.append({at<quint32>(r.body, 0), at<quint32>(r.body, 4)});
        const QList<QPair<quint32, quint32>> expected{{1, 1}, {3, 3}, {4, 6}};
        QCOMPARE(runs, expected);
    }

    void longForm_data()
    {
        // The picture body is a 4-byte header plus `body - 4` bytes. 65534 fits the 16-bit length,
        // and 65535 must switch to the long form.
        QTest::addColumn<int>("body");
        QTest::addColumn<bool>("longForm");
        QTest::newRow("65534") << 65534 << false;
        QTest::newRow("65535") << 65535 << true;
    }
    void longForm()
    {
        QFETCH(int, body);
        QFETCH(bool, longForm);
        DataGrid g;
        g.reset(2, 2);
        g.pictures().push_back({GridPicture::Bitmap, QByteArray(body - 4, 'p')});
        const QByteArray s = docfile::saveToBytes(g);
        // The test takes the first 00 20 byte pair as the picture record's id (0x2000
        // little-endian). In the long form the 32-bit length right after 0xFFFF must equal the
        // body size.
        const qsizetype at16 = s.indexOf(QByteArray("\x00\x20", 2));
        QVERIFY(at16 > 0);
        QCOMPARE(at<quint16>(s, int(at16) + 2) == 0xFFFF, longForm);
        if (longForm)
            QCOMPARE(at<quint32>(s, int(at16) + 4), quint32(body));
        DataGrid b;
        QCOMPARE(docfile::loadFromBytes(b, s), ReadStatus::Ok);
        QCOMPARE(b.pictures().front().bytes.size(), body - 4);
    }

    // One reader test for every version that occurs in stored documents.
    void versions_data()
    {
        // Rows match the versions checked inside versions(): before 0x0700 only LABEL cells carry
        // values, and cell types start at 0x0800.
        QTest::addColumn<int>("version");
        QTest::newRow("0x0600") << 0x0600;
        QTest::newRow("0x0700") << 0x0700;
        QTest::newRow("0x0800") << 0x0800;
        QTest::newRow("0x0900") << 0x0900;
    }
    void versions()
    {
        QFETCH(int, version);
        // From 0x0900 on, rows and columns are 32-bit and style records are 80 bytes. Older
        // streams use 16-bit positions, 76-byte styles and narrower DIMENSIONS, ROW and
        // MERGEDCELLS bodies.
        const bool wide = version >= 0x0900;
        auto rowcol = [&](int r, int c) { return wide ? le32(quint32(r)) + le32(quint32(c)) : le16(quint16(r)) + le16(quint16(c)); };
        auto cellHead = [&](int r, int c, quint32 xfIndex, quint16 type) { return rowcol(r, c) + le32(xfIndex) + le16(type); };

        // A 40-byte font with height -16 and 134 at byte 5. Its face name sits at offset 8 as
        // multibyte text, and the last checks expect it decoded to 黑体.
        QByteArray oldFont(40, '\0');
        qToLittleEndian<qint32>(-16, oldFont.data());
        oldFont[5] = char(134);
        const QByteArray gbk("\xBA\xDA\xCC\xE5");  // 黑体
        std::memcpy(oldFont.data() + 8, gbk.constData(), size_t(gbk.size()));

        StreamBuilder sb;
        // Style 1 uses font 1 and background 0x0000FF00. The share strings are the empty one and
        // 标题 at index 1.
        sb.bof(quint16(version), 5)
            .rec(0x0031, oldFont)
            .rec(0x0031, oldFont)
            .rec(0x00E0, xf(0, clWindow, wide ? 80 : 76))
            .rec(0x00E0, xf(1, 0x0000FF00, wide ? 80 : 76))
            .rec(0x200F, sst(QString()))
            .rec(0x200F, sst(QStringLiteral("标题")))
            .eof()
            .bof(quint16(version), 0x10);
        if (wide)
            sb.rec(0x0200, le32(1) + le32(3) + le32(1) + le32(2));
        else
            sb.rec(0x0200, le32(1) + le32(3) + le16(1) + le16(2) + le16(0));
        // Row 2 is 600 twips high (40 pixels) with flag bits 4, the hidden row.
        if (wide)
            sb.rec(0x0208, le32(2) + le32(0) + le32(3) + le16(600) + le16(0) + le16(0) + le16(4));
        else
            sb.rec(0x0208, le16(2) + le16(0) + le16(3) + le16(600) + le16(0) + le16(0) + le16(4) + le16(0));
        // A LABEL with inline text at row 0, column 1; a LABELSST at row 0, column 2 with style 1,
        // type 2 and share string 1; and a number cell of 42 at row 1, column 1.
        sb.rec(0x0204, cellHead(0, 1, 0, 0) + str16(QStringLiteral("甲")))
            .rec(0x00FD, cellHead(0, 2, 1, 2) + le32(1))
            .rec(0x0002, cellHead(1, 1, 0, 0) + le32(42));
        if (wide)
            sb.rec(0x00E5, le32(1) + le32(0) + le32(1) + le32(1) + le32(1));
        else
            sb.rec(0x00E5, le16(1) + le16(0) + le16(1) + le16(1) + le16(1));
        sb.eof().terminator();

        DataGrid g;
        QString message;
        QCOMPARE(docfile::loadFromBytes(g, sb.bytes, &message), ReadStatus::Ok);
        QCOMPARE(g.rowCount(), 4);
        QCOMPARE(g.colCount(), 3);
        QCOMPARE(g.text(1, 0), QStringLiteral("甲"));
        QCOMPARE(g.row(2).hidden, true);
        QCOMPARE(g.rowHeight(2), 40);
        QCOMPARE(g.mergedRanges(), QList<GridRange>({GridRange{1, 0, 1, 1}}));
        // Before 0x0700 only LABEL cells carry values.
        QCOMPARE(g.text(2, 0), version >= 0x0700 ? QStringLiteral("标题") : QString());
        QCOMPARE(g.text(1, 1), version >= 0x0700 ? QStringLiteral("42") : QString());
        // Cell types from 0x0800 on.
        QCOMPARE(g.cellType(2, 0), version >= 0x0800 ? CellType::CheckBox : CellType::Default);
        // The style and the font of cell (2, 0) apply at every version, even where its value or
        // type is not read.
        QCOMPARE(g.cellColor(2, 0), Color(0x0000FF00));
        QCOMPARE(g.cellFont(2, 0).height, -16);
        QCOMPARE(g.cellFont(2, 0).name, QStringLiteral("黑体"));
    }

    // Share strings are str16; a longer text goes on in SHARESTRINGTAIL records and is joined again.
    void shareStrings_data()
    {
        // Each row is a complete stream from withShareStrings, so index 1 is the first string
        // given here.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("texts");   // of cells (1..3, 1) and the formula result in (4, 1)

        const QString full(0xFFFF, QChar(0x94A2));
        const QString longer = full + QStringLiteral("尾部") + QString(70000, QLatin1Char('z'));
        StreamBuilder sb;
        sb.rec(0x200F, sst(QStringLiteral("钢梁"))).rec(0x200F, sst(QStringLiteral("GL-1")))
            .rec(0x200F, sst(QStringLiteral("梁"))).rec(0x200F, sst(QStringLiteral("结果文本")));
        QTest::newRow("short") << withShareStrings(sb)
                               << QStringList{QStringLiteral("钢梁"), QStringLiteral("GL-1"), QStringLiteral("梁"),
                                              QStringLiteral("结果文本")};
        // The table reads "", 甲, "", 乙 after the preset empty string. Both empty ones fold onto
        // index 0, so 甲 is 1 and 乙 is 2, and indexes 3 and 4 point past the table and read as
        // empty.
        sb = {};
        sb.rec(0x200F, sst(QString())).rec(0x200F, sst(QStringLiteral("甲"))).rec(0x200F, sst(QString()))
            .rec(0x200F, sst(QStringLiteral("乙")));
        QTest::newRow("empty maps onto index 0") << withShareStrings(sb)
                                                 << QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QString(), QString()};
        sb = {};
        sb.rec(0x200F, sst(full)).rec(0x200F, sst(QStringLiteral("乙"))).rec(0x200F, sst(QStringLiteral("丙")))
            .rec(0x200F, sst(QStringLiteral("丁")));
        // Exactly 0xFFFF units still fit one str16, with no tail.
        QTest::newRow("65535 units") << withShareStrings(sb)
                                     << QStringList{full, QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁")};
        // The same head as the next text: only the tails tell them apart. A tail after
        // anything but a share string belongs to nothing.
        sb = {};
        // `longer` is 65535 + 2 + 70000 = 135537 units. The head takes 65535, the first tail 65535
        // and the second the remaining 4467. The following `full` equals that head, so only the
        // tails tell the two texts apart.
        sb.rec(0x200F, sst(longer.left(0xFFFF)))
            .rec(0x2100, units(longer.mid(0xFFFF, 0xFFFF)))
            .rec(0x2100, units(longer.mid(2 * 0xFFFF)))
            .rec(0x200F, sst(full))
            .rec(0x200F, sst(QStringLiteral("乙")))
            .rec(0x0031, QByteArray(72, '\0'))
            .rec(0x2100, units(QStringLiteral("无主")))
            .rec(0x200F, sst(QStringLiteral("丁")));
        QTest::newRow("longer through tails") << withShareStrings(sb)
                                              << QStringList{longer, full, QStringLiteral("乙"), QStringLiteral("丁")};
        sb = {};
        // With 32-bit counts, the empty text folds onto index 0, so GL-1 and 结果文本 move up to 2 and
        // 3 and index 4 reads as empty.
        sb.rec(0x200F, wideSst(QStringLiteral("钢梁"))).rec(0x200F, wideSst(QString()))
            .rec(0x200F, wideSst(QStringLiteral("GL-1"))).rec(0x200F, wideSst(QStringLiteral("结果文本")));
        QTest::newRow("uint32 count of our first builds")
            << withShareStrings(sb)
            << QStringList{QStringLiteral("钢梁"), QStringLiteral("GL-1"), QStringLiteral("结果文本"), QString()};
    }
    void shareStrings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, texts);
        DataGrid g;
        QString message;
        QCOMPARE(docfile::loadFromBytes(g, bytes, &message), ReadStatus::Ok);
        // Every row here loads with no message: a stray tail or a 32-bit count is not reported as
        // damage.
        QCOMPARE(message, QString());
        QCOMPARE((QStringList{g.text(1, 1), g.text(2, 1), g.text(3, 1), g.text(4, 1)}), texts);
        QCOMPARE(g.cellValue(4, 1).formula, QStringLiteral("A1&B1"));
        // And written back: whole again, as str16 share strings.
        const QByteArray again = docfile::saveToBytes(g);
        QVERIFY(!baseShareStrings(again).contains(QStringLiteral("not a str16")));
        DataGrid h;
        QCOMPARE(docfile::loadFromBytes(h, again), ReadStatus::Ok);
        QCOMPARE((QStringList{h.text(1, 1), h.text(2, 1), h.text(3, 1), h.text(4, 1)}), texts);
    }

    // A reader that knows only the base records sees the heads of long texts, and every index
    // still points at its own text, even where heads would meet each other or a short text.
    void longTextsForBaseReaders()
    {
        // Several texts start with the same 0xFFFF units, so their heads would collide. The writer
        // must shorten heads until every share-string record is distinct while the full texts
        // still come back.
        const QString head(0xFFFF, QLatin1Char('a'));
        const QStringList texts{
            QStringLiteral("钢梁"),
            head + QStringLiteral("b"),              // its head is the next text
            head,
            head + QStringLiteral("c"),              // the same head again
            head.left(0xFFFE),                       // what the second head would be cut to
            QString(200000, QChar(0x6881)),          // three pieces
            QStringLiteral("GL-1"),
        };
        DataGrid g;
        // Text i goes into column 1 of row i+1, so a cell's row number less 1 finds its text.
        g.reset(2, int(texts.size()) + 1);
        for (int i = 0; i < texts.size(); ++i)
            g.setText(1, i + 1, texts[i]);
        const QByteArray s = docfile::saveToBytes(g);

        const QStringList base = baseShareStrings(s);
        QVERIFY(!base.contains(QStringLiteral("not a str16")));
        // The base table and the record count have the same size only if no record repeated an
        // earlier text.
        QCOMPARE(base.size(), recordsOf(s, 0x200F).size());   // no two heads alike
        int cells = 0;
        for (const Rec& r : recordsOf(s, 0x00FD)) {
            const QString& text = texts[at<qint32>(r.body, 0) - 1];
            const QString seen = base.value(at<qint32>(r.body, 14));
            // What a base reader sees is a prefix of the cell's text, and the whole text when the
            // text fits in 0xFFFF units. The next check allows a shortened head at most 3 units
            // below 0xFFFF.
            QVERIFY2(text.startsWith(seen) && (text.size() > 0xFFFF || seen == text), qPrintable(text.left(8)));
            QVERIFY(seen.size() >= 0xFFFF - 3 || seen == text);
            ++cells;
        }
        QCOMPARE(cells, texts.size());

        DataGrid b;
        QCOMPARE(docfile::loadFromBytes(b, s), ReadStatus::Ok);
        for (int i = 0; i < texts.size(); ++i)
            QCOMPARE(b.text(1, i + 1), texts[i]);
    }

    // The level (0xFFFF: none) and all flag bits of a ROW come back as they were; bits 0 and 2
    // are the custom height and the hidden row.
    void rowFlags_data()
    {
        // The 16-bit layout row checks that a 0x0700 ROW keeps its level and flags when written
        // back in the wide layout.
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("flags");
        QTest::newRow("negative level, 0xF3") << 0x0900 << 0xFFFF << 0x00F3;
        QTest::newRow("hidden only") << 0x0900 << 0 << 0x0004;
        QTest::newRow("every bit") << 0x0900 << 0xFFFE << 0xFFFF;
        QTest::newRow("none") << 0x0900 << 1 << 0;
        QTest::newRow("16-bit layout") << 0x0700 << 0xFFFF << 0x00F3;
    }
    void rowFlags()
    {
        QFETCH(int, version);
        QFETCH(int, level);
        QFETCH(int, flags);
        StreamBuilder sb;
        sb.bof(quint16(version), 5).eof().bof(quint16(version), 0x10);
        if (version >= 0x0900) {
            sb.rec(0x0200, le32(1) + le32(3) + le32(1) + le32(2));
            // Wide ROW body: row, two 32-bit fields, height 600 twips, a 16-bit field, then the
            // level at 16 and the flags at 18.
            sb.rec(0x0208, le32(2) + le32(0) + le32(3) + le16(600) + le16(0) + le16(quint16(level)) + le16(quint16(flags)));
        } else {
            sb.rec(0x0200, le32(1) + le32(3) + le16(1) + le16(2) + le16(0));
            sb.rec(0x0208, le16(2) + le16(0) + le16(3) + le16(600) + le16(0) + le16(quint16(level)) + le16(quint16(flags)) + le16(0));
        }
        sb.eof().terminator();

        DataGrid g;
        QCOMPARE(docfile::loadFromBytes(g, sb.bytes), ReadStatus::Ok);
        QCOMPARE(g.row(2).customHeight, bool(flags & 1));
        QCOMPARE(g.row(2).hidden, bool(flags & 4));
        // A level of 0xFFFF reads as -1 and is written back as 0xFFFF.
        QCOMPARE(g.row(2).outlineLevel, level == 0xFFFF ? -1 : level);
        QCOMPARE(g.rowHeight(2), 40);

        // The checks read offsets 16 and 18, so the saved ROW is in the wide layout whatever
        // version was read.
        const QByteArray again = docfile::saveToBytes(g);
        bool found = false;
        for (const Rec& r : recordsOf(again, 0x0208)) {
            if (at<quint32>(r.body, 0) != 2)
                continue;
            found = true;
            QCOMPARE(int(at<quint16>(r.body, 16)), level);
            QCOMPARE(int(at<quint16>(r.body, 18)), flags);
        }
        QVERIFY(found);
    }

    // ROW and MERGEDCELLS in the 16-bit layout inside a 0x0900 sheet are still read right.
    void narrowRecordsInWideSheet()
    {
        // The 16-bit ROW body is 16 bytes and the MERGEDCELLS body 10 bytes, against 20 each in
        // the wide forms. Both still yield row 2 hidden at 40 pixels and the range {1, 0, 2, 1}.
        StreamBuilder sb;
        sb.bof(0x0900, 5).eof().bof(0x0900, 0x10)
            .rec(0x0200, le32(1) + le32(3) + le32(1) + le32(2))
            .rec(0x0208, le16(2) + le16(0) + le16(3) + le16(600) + le16(0) + le16(0) + le16(4) + le16(0))
            .rec(0x00E5, le16(1) + le16(0) + le16(1) + le16(1) + le16(2))
            .eof().terminator();
        DataGrid g;
        QCOMPARE(docfile::loadFromBytes(g, sb.bytes), ReadStatus::Ok);
        QCOMPARE(g.rowHeight(2), 40);
        QVERIFY(g.row(2).hidden);
        QCOMPARE(g.mergedRanges(), QList<GridRange>({GridRange{1, 0, 2, 1}}));
    }

    // The size cap stays, but what it cuts off is reported, never dropped in silence.
    void sizeCap_data()
    {
        // The cap is 1 << 20 rows and 1 << 14 columns. The message reports the file's size as last
        // index + 1. The count "2 条" is the far LABELSST and its CELLNOTE, both past the cap.
        QTest::addColumn<int>("lastRow");
        QTest::addColumn<int>("lastCol");
        QTest::addColumn<int>("row");   // of a text cell
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("message");
        const QString cut = QStringLiteral("表格超出可读入的大小：文件中有 %1 行 %2 列，最多只能读入 1048576 行 16384 列，超出的部分未读入");
        QTest::newRow("a text past the rows") << 1100000 << 20 << 1099999 << 1
                                              << cut.arg(1100001).arg(21) + QStringLiteral("，其中有 2 条单元格、行或列的记录");
        // When nothing stands past the cap, only the cut itself is reported.
        QTest::newRow("only empty rows past") << 1100000 << 20 << 5 << 1 << cut.arg(1100001).arg(21);
        QTest::newRow("a text past the columns") << 3 << 20000 << 1 << 17000
                                                 << cut.arg(4).arg(20001) + QStringLiteral("，其中有 2 条单元格、行或列的记录");
        // Last indexes 1048575 and 16383 fill the cap exactly, so nothing is cut and no message is
        // given.
        QTest::newRow("up to the cap") << 1048575 << 16383 << 16000 << 16383 << QString();
        // A record far below every stored row, with no ROW records backing the rows above it.
        QTest::newRow("far down without rows") << 1048575 << 20 << 1000000 << 1 << QStringLiteral("0xFD 记录无效");
    }
    void sizeCap()
    {
        QFETCH(int, lastRow);
        QFETCH(int, lastCol);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, message);
        StreamBuilder sb;
        sb.bof(0x0900, 5).rec(0x200F, sst(QString())).rec(0x200F, sst(QStringLiteral("远处"))).eof().bof(0x0900, 0x10)
            .rec(0x0200, le32(1) + le32(quint32(lastRow)) + le32(1) + le32(quint32(lastCol)))
            .rec(0x00FD, le32(2) + le32(1) + le32(0) + le16(0) + le32(1))
            .rec(0x00FD, le32(quint32(row)) + le32(quint32(col)) + le32(0) + le16(0) + le32(1))
            .rec(0x2002, le32(quint32(row)) + le32(quint32(col)) + str16(QStringLiteral("注")))
            .eof().terminator();
        DataGrid g;
        QString got;
        // Any message means Damaged: the grid keeps what was read, but the loss is not silent.
        QCOMPARE(docfile::loadFromBytes(g, sb.bytes, &got), message.isEmpty() ? ReadStatus::Ok : ReadStatus::Damaged);
        QCOMPARE(got, message);
        QCOMPARE(g.rowCount(), std::min(lastRow + 1, 1 << 20));
        QCOMPARE(g.colCount(), std::min(lastCol + 1, 1 << 14));
        QCOMPARE(g.text(1, 2), QStringLiteral("远处"));
        // The far text is present only if the position is inside the grid and its record was not
        // refused.
        QCOMPARE(g.text(col, row), g.isValid(col, row) && !message.endsWith(QStringLiteral("记录无效")) ? QStringLiteral("远处") : QString());
        // The stored rows stay few even when the grid reports a million rows, so rows are not
        // created for the whole declared height.
        QVERIFY(g.storedRowCount() <= 20000);
    }

    void damaged_data()
    {
        // Each row gives bytes, the exact message expected (empty for Ok) and the text of cell (1,
        // 1) afterwards.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("kept");   // text of cell (1, 1) after loading

        DataGrid g;
        g.reset(3, 3);
        g.setText(1, 1, QStringLiteral("保留"));
        g.setText(2, 2, QStringLiteral("最后"));
        const QByteArray good = docfile::saveToBytes(g);
        const QString failed = QStringLiteral("读取记录失败. 文件无效");
        // The last 0xFD 0x00 byte pair marks the header of the last LABELSST, the cell holding 最后.
        const qsizetype lastCell = good.lastIndexOf(QByteArray("\xFD\x00", 2));

        QTest::newRow("empty") << QByteArray() << failed << QString();
        QTest::newRow("cut in a header") << good.left(2) << failed << QString();
        // 10 bytes into the last cell is its 4-byte header plus 6 body bytes. The earlier cell has
        // already been applied, so 保留 is kept though the stream fails.
        QTest::newRow("cut in the last cell") << good.left(lastCell + 10) << failed << QStringLiteral("保留");
        // Dropping the last 4 bytes removes the terminator record.
        QTest::newRow("no terminator") << good.chopped(4) << failed << QStringLiteral("保留");

        StreamBuilder wrongBof;
        wrongBof.bof(0x0900, 0x0042).terminator();
        // A BOF of type 0x0042 is neither the globals (5) nor a sheet (0x10).
        QTest::newRow("BOF of a wrong type") << wrongBof.bytes << failed << QString();

        QByteArray shortLabel = good;
        // A 3-byte LABELSST inserted ahead of the last cell is reported, yet reading goes on and
        // cell (1, 1) keeps its text.
        shortLabel.insert(lastCell, QByteArray("\xFD\x00\x03\x00\x01\x02\x03", 7));
        QTest::newRow("3-byte LABELSST") << shortLabel << QStringLiteral("0xFD 记录无效") << QStringLiteral("保留");

        QByteArray longCut = good.left(lastCell);
        // A length of 0xFFFF asks for 4 more length bytes, and only one follows before the stream
        // ends.
        longCut += QByteArray("\xFD\x00\xFF\xFF\x10", 5);
        QTest::newRow("long-form length cut short") << longCut << QStringLiteral("文件不完整，记录长度被截断") << QStringLiteral("保留");

        // Indexes beyond every table: style, font, share string, picture. Nothing applies, nothing fails.
        StreamBuilder wild;
        // Style 1 names font 77, a cell names style 999 and share string 12345, an image index 5
        // has no pictures, and MERGEDCELLS claims 0x7FFFFFFF ranges with no data after it. All of
        // this loads Ok with nothing applied.
        wild.bof(0x0900, 5).rec(0x00E0, xf(77, 0x00FF0000)).eof().bof(0x0900, 0x10)
            .rec(0x0200, le32(1) + le32(2) + le32(1) + le32(2))
            .rec(0x2031, le32(999))
            .rec(0x00FD, le32(1) + le32(1) + le32(999) + le16(0) + le32(12345))
            .rec(0x00FD, le32(2) + le32(2) + le32(1) + le16(0) + le32(0))
            .rec(0x2030, le32(1) + le32(1) + le32(5))
            .rec(0x00E5, le32(0x7FFFFFFF))
            .eof().terminator();
        QTest::newRow("indexes beyond every table") << wild.bytes << QString() << QString();

        // Nothing but zeros reads as TERMINATOR records: a stream without a sheet is no document.
        QTest::newRow("4 NUL bytes") << QByteArray(4, '\0') << failed << QString();
        QTest::newRow("4096 NUL bytes") << QByteArray(4096, '\0') << failed << QString();
        StreamBuilder globalsOnly;
        globalsOnly.bof(0x0900, 5).rec(0x200F, sst(QString())).eof().terminator();
        // Globals alone, however well formed, do not make a document.
        QTest::newRow("globals without a sheet") << globalsOnly.bytes << failed << QString();

        // A size that holds none of the cells (negative, or smaller than where they stand).
        auto sized = [](quint32 lastRow, quint32 lastCol) {
            StreamBuilder sb;
            sb.bof(0x0900, 5).rec(0x200F, sst(QString())).rec(0x200F, sst(QStringLiteral("保留"))).eof()
                .bof(0x0900, 0x10)
                .rec(0x0200, le32(0) + le32(lastRow) + le32(0) + le32(lastCol))
                .rec(0x00FD, le32(1) + le32(1) + le32(0) + le16(0) + le32(1))
                .rec(0x00FD, le32(2) + le32(2) + le32(0) + le16(0) + le32(1))
                .eof().terminator();
            return sb.bytes;
        };
        // 0xFFFFFFFF as a signed last index is -1, which gives 0 rows and 0 columns, so both cells
        // fall outside.
        QTest::newRow("negative size") << sized(0xFFFFFFFF, 0xFFFFFFFF)
                                       << QStringLiteral("表格大小为 0 行 0 列，文件中另有 2 条单元格记录在此之外，未读入") << QString();
        QTest::newRow("zero size") << sized(0, 0)
                                   << QStringLiteral("表格大小为 1 行 1 列，文件中另有 2 条单元格记录在此之外，未读入") << QString();
        // Last index 1 gives a 2 by 2 grid. Cell (1, 1) fits and keeps 保留; only (2, 2) is reported
        // as outside.
        QTest::newRow("size short of the last cell") << sized(1, 1)
                                                     << QStringLiteral("表格大小为 2 行 2 列，文件中另有 1 条单元格记录在此之外，未读入")
                                                     << QStringLiteral("保留");
    }

    // One wrong length byte in the globals throws the framing off. Whatever the reader then
    // meets (a TERMINATOR inside a style record, a false EOF), it either reads the cells or
    // reports the document damaged; never an undamaged sheet that lost them.
    void wrongLengthInGlobals()
    {
        // Walks the globals record by record, up to and including the first EOF, and changes each
        // length by -3 to +3. It counts loads that return Ok and yet lost cell (3, 3).
        DataGrid g;
        g.reset(4, 4);
        for (int r = 1; r < 4; ++r)
            for (int c = 1; c < 4; ++c)
                g.setText(c, r, QStringLiteral("格%1%2").arg(r).arg(c));
        const QByteArray good = docfile::saveToBytes(g);
        int silentLosses = 0;
        int misframes = 0;
        qsizetype pos = 0;
        for (;;) {
            const quint16 id = at<quint16>(good, int(pos));
            const quint16 len = at<quint16>(good, int(pos) + 2);
            for (int delta : {-3, -2, -1, 1, 2, 3}) {
                // Skips only a shift below 0, which happens for records of length 0 to 2 such as
                // EOF.
                if (len + delta < 0)
                    continue;
                QByteArray bad = good;
                qToLittleEndian<quint16>(quint16(len + delta), bad.data() + pos + 2);
                DataGrid h;
                QString message;
                const ReadStatus status = docfile::loadFromBytes(h, bad, &message);
                ++misframes;
                if (status == ReadStatus::Ok && h.text(3, 3) != QStringLiteral("格33"))
                    ++silentLosses;
            }
            if (id == 0x000A)
                break;
            pos += 4 + len;
        }
        // Guards that the walk really covered several records before the zero count means
        // anything.
        QVERIFY(misframes > 20);
        QCOMPARE(silentLosses, 0);
    }
    void damaged()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QFETCH(QString, kept);
        DataGrid g;
        QString got;
        const ReadStatus status = docfile::loadFromBytes(g, bytes, &got);
        QCOMPARE(got, message);
        QCOMPARE(status, message.isEmpty() ? ReadStatus::Ok : ReadStatus::Damaged);
        QCOMPARE(g.text(1, 1), kept);
        // The stream reader must give the same status and message as the byte-array reader for
        // every damaged input.
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        DataGrid h;
        QCOMPARE(docfile::LoadFromStream(h, in, &got), status);
        QCOMPARE(got, message);
    }

    // Cell records are applied wherever they stand in their sheet, rows in any order; only the first sheet's count.
    void cellPlacement_data()
    {
        // The globals list "", 甲, 乙, 甲 again and 丙. The repeated 甲 adds no entry, so 丙 is index 3.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("texts");   // cells (1,1) (3,1) (1,2) (2,2)

        auto cell = [](int r, int c, quint32 index) {
            return le32(quint32(r)) + le32(quint32(c)) + le32(0) + le16(0) + le32(index);
        };
        auto globals = [](StreamBuilder& sb) {
            sb.bof(0x0900, 5)
                .rec(0x200F, sst(QString()))
                .rec(0x200F, sst(QStringLiteral("甲")))
                .rec(0x200F, sst(QStringLiteral("乙")))
                .rec(0x200F, sst(QStringLiteral("甲")))   // met again: keeps index 1, 丙 becomes 3
                .rec(0x200F, sst(QStringLiteral("丙")))
                .eof();
        };
        const QByteArray dims = le32(1) + le32(3) + le32(1) + le32(4);

        StreamBuilder interleaved;
        globals(interleaved);
        // A ROW record between cells does not stop later cells of row 1 from being applied after
        // row 2's.
        interleaved.bof(0x0900, 0x10).rec(0x0200, dims)
            .rec(0x00FD, cell(1, 1, 1))
            .rec(0x00FD, cell(2, 1, 2))
            .rec(0x0208, le32(1) + le32(0) + le32(4) + le16(285) + le16(0) + le16(0) + le16(0))
            .rec(0x00FD, cell(1, 3, 3))
            .rec(0x00FD, cell(2, 2, 1))
            .eof().terminator();
        QTest::newRow("rows interleaved")
            << interleaved.bytes << QStringList{QStringLiteral("甲"), QStringLiteral("丙"), QStringLiteral("乙"), QStringLiteral("甲")};

        StreamBuilder before;
        globals(before);
        // A cell ahead of DIMENSIONS is still applied: (3, 1) reads 乙.
        before.bof(0x0900, 0x10)
            .rec(0x00FD, cell(1, 3, 2))
            .rec(0x0200, dims)
            .rec(0x00FD, cell(2, 2, 3))
            .eof().terminator();
        QTest::newRow("cell before the dimensions")
            << before.bytes << QStringList{QString(), QStringLiteral("乙"), QString(), QStringLiteral("丙")};

        StreamBuilder second;
        globals(second);
        // The cells of the second sheet are ignored; only 甲 from the first sheet appears.
        second.bof(0x0900, 0x10).rec(0x0200, dims).rec(0x00FD, cell(1, 1, 1)).eof()
            .bof(0x0900, 0x10).rec(0x0200, dims).rec(0x00FD, cell(1, 3, 2)).rec(0x00FD, cell(2, 2, 2)).eof()
            .terminator();
        QTest::newRow("second sheet")
            << second.bytes << QStringList{QStringLiteral("甲"), QString(), QString(), QString()};
    }
    void cellPlacement()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, texts);
        DataGrid g;
        QCOMPARE(docfile::loadFromBytes(g, bytes), ReadStatus::Ok);
        QCOMPARE((QStringList{g.text(1, 1), g.text(3, 1), g.text(1, 2), g.text(2, 2)}), texts);
    }

    // Enough distinct texts that the share-string tables of writer and reader grow many times,
    // and a row of more cells than the reader takes in one go.
    void manyTexts()
    {
        // Row 1 carries texts 列0 to 列699 in 1496 columns, past what the reader takes in one go.
        DataGrid g;
        g.reset(1500, 3001);
        for (int c = 4; c < 1500; ++c)
            g.setText(c, 1, QStringLiteral("列%1").arg(c % 700));
        for (int r = 1; r <= 3000; ++r) {
            g.setText(1, r, QStringLiteral("文字%1").arg(r));
            g.setText(2, r, QStringLiteral("文字%1").arg(r % 7 * 400));   // also texts met before
            g.setText(3, r, QString(r % 40, QLatin1Char('x')));             // lengths around the 8-byte steps
        }
        const QByteArray s = docfile::saveToBytes(g);
        // Traced: 1 empty text, plus 3000 texts of column 1, plus 文字0 (column 2's only new text),
        // plus 39 runs of x of lengths 1 to 39, plus 700 column texts.
        QCOMPARE(recordsOf(s, 0x200F).size(), 1 + 3000 + 1 + 39 + 700);   // no text twice
        DataGrid b;
        QCOMPARE(docfile::loadFromBytes(b, s), ReadStatus::Ok);
        for (int r = 1; r <= 3000; ++r)
            for (int c = 1; c <= 3; ++c)
                QCOMPARE(b.text(c, r), g.text(c, r));
        for (int c = 4; c < 1500; ++c)
            QCOMPARE(b.text(c, 1), g.text(c, 1));
    }

    // One small record per row at the far right would make every row allocate a full
    // row of cells: a crafted file of a few megabytes could demand hundreds of gigabytes.
    void farColumnsAreBounded()
    {
        // Every row from 2 on has one number cell in column 16383. The reader stops with a refusal
        // once its allowance is used, while the earlier far cells stay.
        const int rows = 100000;
        StreamBuilder sb;
        sb.bof(0x0900, 5).rec(0x200F, sst(QString())).eof().bof(0x0900, 0x10);
        sb.rec(0x0200, le32(0) + le32(rows - 1) + le32(0) + le32(16383));
        // A number cell of 7 at (1, 1) before the far cells; it must survive the later refusal.
        sb.rec(0x0002, le32(1) + le32(1) + le32(0) + le16(0) + le32(7));
        for (int r = 2; r < rows; ++r)
            sb.rec(0x0002, le32(quint32(r)) + le32(16383) + le32(0) + le16(0) + le32(1));
        sb.eof().terminator();

        DataGrid g;
        QString message;
        QCOMPARE(docfile::loadFromBytes(g, sb.bytes, &message), ReadStatus::Damaged);
        QCOMPARE(message, QStringLiteral("0x2 记录无效"));
        QCOMPARE(g.text(1, 1), QStringLiteral("7"));
        QCOMPARE(g.text(16383, 2), QStringLiteral("1"));   // the first far cells still fit
        size_t slots = 0;
        for (int r = 0; r < g.rowCount(); ++r)
            slots += g.row(r).cells.capacity();
        // The total capacity of all row cell arrays must stay under 16M slots.
        QVERIFY2(slots < (size_t(16) << 20), qPrintable(QString::number(slots)));
    }

    // Attached texts and editor items create their cell too: far to the right they draw on the
    // same budget as cell records, or a file of a few kilobytes could demand gigabytes.
    void farTextsAreBounded_data()
    {
        // Each row feeds one record kind that creates a cell at column 16383. The picture in the
        // globals makes index 0 valid for CELLIMAGEINDEX, and the combo-box column makes
        // COMBOBOXDATA land on a combo cell.
        QTest::addColumn<int>("id");
        QTest::newRow("CELLNOTE") << 0x2002;
        QTest::newRow("CELLHINT") << 0x2003;
        QTest::newRow("CELLNAME") << 0x2010;
        QTest::newRow("CELLFIELDNAME") << 0x2027;
        QTest::newRow("CELLIMAGEINDEX") << 0x2030;
        QTest::newRow("COMBOBOXDATA") << 0x200B;
    }
    void farTextsAreBounded()
    {
        QFETCH(int, id);
        const int rows = 600;   // a full row each: more than the fixed allowance holds
        StreamBuilder sb;
        QByteArray picture = le16(1) + le16(0) + QByteArray("BM", 2);
        sb.bof(0x0900, 5).rec(0x2000, picture).rec(0x200F, sst(QString())).eof().bof(0x0900, 0x10);
        sb.rec(0x0200, le32(0) + le32(rows - 1) + le32(0) + le32(16383));
        sb.rec(0x007D, le32(16383) + le32(16383) + le32(1095) + le32(0) + le16(0) + le16(4));   // combo-box column
        sb.rec(0x0002, le32(1) + le32(1) + le32(0) + le16(0) + le32(7));
        for (int r = 0; r < rows; ++r) {
            const QByteArray rc = le32(quint32(r)) + le32(16383);
            if (id == 0x2030)
                sb.rec(quint16(id), rc + le32(0));
            else if (id == 0x200B)
                sb.rec(quint16(id), rc + le32(1) + le16(0xFFFF) + le16(0) + le32(0) + le16(0) + le32(0) + QByteArray(8, '\0') + le32(0));
            else
                sb.rec(quint16(id), rc + str16(QStringLiteral("注")));
        }
        sb.eof().terminator();

        DataGrid g;
        QString message;
        QCOMPARE(docfile::loadFromBytes(g, sb.bytes, &message), ReadStatus::Damaged);
        // The message names the record id in upper-case hex without leading zeros, for example
        // 0x200B.
        QCOMPARE(message, QStringLiteral("0x%1 记录无效").arg(QString::number(id, 16).toUpper()));
        QCOMPARE(g.text(1, 1), QStringLiteral("7"));
        QVERIFY(g.cellExtra(16383, 0));   // the first far records still fit
        size_t slots = 0;
        for (int r = 0; r < g.rowCount(); ++r)
            slots += g.row(r).cells.capacity();
        QVERIFY2(slots < (size_t(6) << 20), qPrintable(QString::number(slots)));
    }

    // A style index applies to what its target holds: a row has no font, so no font colour;
    // a page header item takes back only its alignment and its font.
    void styleTargets()
    {
        // Style 1 holds right alignment at byte 54, a green background and a red font colour. It
        // is applied to a row, to a page header item and to the cell at (1, 2).
        QByteArray x(80, '\0');
        x[54] = char(HAlign::Right);
        qToLittleEndian<quint32>(0x0000FF00, x.data() + 64);    // background
        qToLittleEndian<quint32>(0x000000FF, x.data() + 68);    // font colour
        StreamBuilder sb;
        sb.bof(0x0900, 5).rec(0x00E0, xf(0, clWindow)).rec(0x00E0, x).rec(0x200F, sst(QString())).eof()
            .bof(0x0900, 0x10)
            .rec(0x0200, le32(1) + le32(2) + le32(1) + le32(2))
            .rec(0x0208, le32(1) + le32(0) + le32(3) + le16(285) + le16(1) + le16(0) + le16(0))
            .rec(0x2007, le16(1) + le32(0) + le32(2) + le32(0) + QByteArray(1, '\0') + str16(QStringLiteral("页眉")))
            .rec(0x0201, le32(2) + le32(1) + le32(1) + le16(0))
            .eof().terminator();
        DataGrid g;
        QCOMPARE(docfile::loadFromBytes(g, sb.bytes), ReadStatus::Ok);
        const GridStyle& rowStyle = g.style(g.row(1).style);
        QCOMPARE(rowStyle.background, Color(0x0000FF00));
        // The row takes the background but keeps the default font colour.
        QCOMPARE(rowStyle.fontColor, clWindowText);
        QCOMPARE(g.cellColor(1, 2), Color(0x0000FF00));
        QCOMPARE(g.cellFontColor(1, 2), Color(0x000000FF));
        const QList<PrintHeaderItem>& headers = g.printSetup().headers;
        QCOMPARE(headers.size(), 1);
        // The header item keeps its column and the font colour; of the style it keeps only the
        // alignment.
        QCOMPARE(headers[0].col, 2);
        QCOMPARE(headers[0].font.color, Color(0x000000FF));
        GridStyle expected;
        expected.hAlign = HAlign::Right;
        QCOMPARE(headers[0].style, expected);
    }

    void editorItemOnWrongCell()
    {
        // A combo cell with items at (1, 1) and a text after it at (2, 2).
        DataGrid g;
        g.reset(3, 3);
        g.setCellType(1, 1, CellType::ComboBox);
        g.mutableCellExtra(1, 1)->items = {QStringLiteral("a")};
        g.setText(2, 2, QStringLiteral("后面"));
        QByteArray s = docfile::saveToBytes(g);
        // Turn the combo box's cell record into one of the default kind.
        const qsizetype cell = s.indexOf(QByteArray("\x01\x02\x0E\x00\x01\x00\x00\x00\x01\x00\x00\x00", 12));
        QVERIFY(cell >= 0);
        s[cell + 16] = 0;
        DataGrid b;
        QString message;
        // The combo data then meets a default cell and is refused as damaged. Reading goes on, so
        // the later text still loads.
        QCOMPARE(docfile::loadFromBytes(b, s, &message), ReadStatus::Damaged);
        QCOMPARE(message, QStringLiteral("0x200B 记录无效"));
        QCOMPARE(b.text(2, 2), QStringLiteral("后面"));
    }

    void writeErrors()
    {
        DataGrid g;
        docfile::loadSheetTemplate(g);
        // With 0 bytes allowed the first write fails; with 100 a later one fails. Either way the
        // device's error text is passed on.
        for (qint64 allowed : {qint64(0), qint64(100)}) {
            FailingDevice dev;
            dev.allowed = allowed;
            dev.open(QIODevice::WriteOnly);
            QString error;
            QVERIFY(!docfile::SaveToStream(g, dev, &error));
            QCOMPARE(error, QStringLiteral("disk full"));
        }
        QString error;
        // An unwritable path must fail with a non-empty error.
        QVERIFY(!docfile::SaveToFile(g, QStringLiteral("/nonexistent-folder/x.VKD"), &error));
        QVERIFY(!error.isEmpty());
    }

    void files()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.VKD"));
        DataGrid g;
        docfile::loadSheetTemplate(g);
        g.setText(1, 1, QStringLiteral("一"));
        QVERIFY(docfile::SaveToFile(g, path));
        DataGrid b;
        docfile::loadSheetTemplate(b);
        QCOMPARE(docfile::LoadFromFile(b, path), ReadStatus::Ok);
        QCOMPARE(b.text(1, 1), QStringLiteral("一"));
        QString message;
        // A missing file reports Damaged with a message and leaves the grid's current content as
        // it was.
        QCOMPARE(docfile::LoadFromFile(b, dir.filePath(QStringLiteral("missing.VKD")), &message), ReadStatus::Damaged);
        QVERIFY(!message.isEmpty());
        QCOMPARE(b.text(1, 1), QStringLiteral("一"));
    }
};

QTEST_GUILESS_MAIN(TstGridStream)
#include "tst_gridstream.moc"
