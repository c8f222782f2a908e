/*
 * Turns a document byte stream into a readable listing with one line per record. dumpRecords steps
 * through the stream with nextRecord, and the version from the most recent BOF record decides
 * which layout fields applies to later bodies. fields decodes the bodies of known record numbers
 * and returns an empty string for the rest. hex and quoted format the values it reads. The listing
 * ends at a TERMINATOR record, at a framing error, or when the stream runs out.
 */
#include "docfile/RecordDump.h"

#include "platform/ByteIo.h"
#include "docfile/GridStream.h"
#include "docfile/GridStreamInternal.h"
#include "docfile/RecordIds.h"

using namespace byteio;

namespace docfile {

namespace {

// Writes the value in hex with upper-case digits and a lower-case prefix. toUpper also raises the
// x, so the replace turns it back: 255 becomes "0xff", then "0XFF", then "0xFF".
QString hex(quint32 v)
{
    return QStringLiteral("0x%1").arg(v, 0, 16).toUpper().replace(QLatin1String("0X"), QLatin1String("0x"));
}

// Keeps at most 60 characters and escapes CR and LF so each record stays on one listing line. A
// trailing ... inside the closing quote shows that the text was cut.
QString quoted(const QString& s)
{
    QString t = s.left(60);
    t.replace(QLatin1Char('\n'), QLatin1String("\\n")).replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return QLatin1Char('"') + t + (s.size() > 60 ? QLatin1String("...\"") : QLatin1String("\""));
}

// Returns an empty string for record numbers it does not decode, and the caller then adds nothing
// to the line.
QString fields(const Body& b, quint16 version)
{
    // Bodies written at kWideVersion or later use 32-bit rows and columns, and older ones use
    // 16-bit.
    const bool wide = version >= rec::kWideVersion;
    // Reads a signed row at off and a signed column at off + 4, the layout shared by the
    // row/column records below.
    auto rc = [&](quint32 off) { return QStringLiteral("row=%1 col=%2").arg(b.i32(off)).arg(b.i32(off + 4)); };
    if (rec::isCell(b.id)) {
        // d is the offset where the cell value starts. It follows the wide header (u32 row, column
        // and xf, then a u16 type at 12) or the old one (u16 row and column, u32 xf at 4, u16 type
        // at 8).
        const quint32 d = wide ? kCellHeaderSize : kOldCellHeaderSize;
        QString s = QStringLiteral("row=%1 col=%2 xf=%3 type=%4")
                        .arg(wide ? b.u32(0) : b.u16(0))
                        .arg(wide ? b.u32(4) : b.u16(2))
                        .arg(wide ? b.u32(8) : b.u32(4))
                        .arg(wide ? b.u16(12) : b.u16(8));
        switch (b.id) {
        case rec::LABELSST: return s + QStringLiteral(" sst=%1").arg(b.u32(d));
        case rec::LABEL: return s + QStringLiteral(" text=") + quoted(b.str16(d));
        // Casts the stored 80-bit value to double and prints 17 significant digits so the listing
        // keeps the full double value.
        case rec::NUMBER: return s + QStringLiteral(" value=%1").arg(double(b.f80(d)), 0, 'g', 17);
        case rec::INTEGER: return s + QStringLiteral(" value=%1").arg(b.i32(d));
        case rec::BOOLEAN: return s + QStringLiteral(" value=%1").arg(b.u8(d));
        case rec::FORMULA:
            // The result byte sits at the value offset, and the formula text starts 11 bytes after
            // it.
            return s + QStringLiteral(" result=%1 formula=").arg(b.u8(d)) + quoted(b.str16(d + 11));
        default: return s;
        }
    }
    switch (b.id) {
    case rec::BOF: return QStringLiteral("version=%1 type=%2").arg(hex(b.u16(0)), hex(b.u16(2)));
    case rec::FONT:
        return QStringLiteral("height=%1 pitch=%2 charset=%3 style=%4 name=")
                   .arg(b.i32(0)).arg(b.u8(4)).arg(b.u8(5)).arg(b.u16(6))
            + quoted(b.size >= kFontSize ? b.units(8, 32).section(QChar(0), 0, 0) : fontFaceName(b.p, b.avail));
    case rec::XF:
        return QStringLiteral("font=%1 format=%2 halign=%3 valign=%4 options=%5 bg=%6 fontcolor=%7 mask=%8")
            .arg(b.u16(0)).arg(b.u16(2)).arg(b.u8(54)).arg(b.u8(55)).arg(hex(b.u16(56)), hex(b.u32(64)), hex(b.u32(68)),
                                                                          hex(b.u32(72)));
    case rec::FORMAT: return QStringLiteral("number=%1 format=").arg(b.u16(0)) + quoted(b.str16(2));
    case rec::SHARESTRING: return QStringLiteral("text=") + quoted(shareStringText(b));
    // Reports the body length in 16-bit units, two bytes per unit.
    case rec::SHARESTRINGTAIL: return QStringLiteral("units=%1").arg(b.size / 2);
    case rec::BOUNDSHEET: return QStringLiteral("name=") + quoted(b.str16(6));
    case rec::DIMENSIONS:
        return wide ? QStringLiteral("fixedrows=%1 lastrow=%2 fixedcols=%3 lastcol=%4")
                          .arg(b.i32(0)).arg(b.i32(4)).arg(b.i32(8)).arg(b.i32(12))
                    : QStringLiteral("fixedrows=%1 lastrow=%2 fixedcols=%3 lastcol=%4")
                          .arg(b.u32(0)).arg(b.u32(4)).arg(b.u16(8)).arg(b.u16(10));
    case rec::SHEETXF: return QStringLiteral("xf=%1").arg(b.u32(0));
    case rec::SHEETNOTE: return QStringLiteral("sst=%1").arg(b.u32(0));
    case rec::COLINFO:
        return wide ? QStringLiteral("first=%1 last=%2 twips=%3 xf=%4 flags=%5 type=%6")
                          .arg(b.u32(0)).arg(b.u32(4)).arg(b.u32(8)).arg(b.u32(12)).arg(b.u16(16)).arg(b.u16(18))
                    : QStringLiteral("first=%1 last=%2 twips=%3 xf=%4 flags=%5 type=%6")
                          .arg(b.u16(0)).arg(b.u16(2)).arg(b.u16(4)).arg(b.u16(6)).arg(b.u16(8)).arg(b.u16(10));
    case rec::ROW:
        // The wide layout is used only if the body is long enough for it. A shorter ROW body is
        // read with the 16-bit layout even in a wide-version stream.
        return wide && b.size >= kWideRowSize ? QStringLiteral("row=%1 firstcol=%2 colcount=%3 twips=%4 xf=%5 level=%6 flags=%7")
                          .arg(b.u32(0)).arg(b.u32(4)).arg(b.u32(8)).arg(b.u16(12)).arg(b.u16(14)).arg(b.u16(16)).arg(b.u16(18))
                    : QStringLiteral("row=%1 firstcol=%2 colcount=%3 twips=%4 xf=%5 level=%6 flags=%7")
                          .arg(b.u16(0)).arg(b.u16(2)).arg(b.u16(4)).arg(b.u16(6)).arg(b.u16(8)).arg(b.u16(10)).arg(b.u16(12));
    // wideMerges decides whether the range count is a u32 or a u16.
    case rec::MERGEDCELLS: return QStringLiteral("ranges=%1").arg(wideMerges(b, wide) ? b.u32(0) : b.u16(0));
    case rec::PAGEMARGIN:
        return QStringLiteral("top=%1 bottom=%2 left=%3 right=%4 header=%5 footer=%6")
            .arg(b.f64(0)).arg(b.f64(8)).arg(b.f64(16)).arg(b.f64(24)).arg(b.f64(32)).arg(b.f64(40));
    case rec::PRINTRANGE:
        // Only the lowest bit of the first byte is shown. The four ints that follow start at the
        // odd offset 1.
        return QStringLiteral("printall=%1 toprow=%2 rowcount=%3 leftcol=%4 colcount=%5")
            .arg(b.u8(0) & 1).arg(b.i32(1)).arg(b.i32(5)).arg(b.i32(9)).arg(b.i32(13));
    case rec::PAGESETUP:
        return QStringLiteral("paper=%1 zoom=%2 firstpage=%3 flags=%4 layout=%5 width=%6 height=%7 gridline=%8")
            .arg(b.u16(0)).arg(b.u16(2)).arg(b.i32(4)).arg(hex(b.u16(12)), hex(b.u16(14))).arg(b.f64(16)).arg(b.f64(24))
            .arg(b.u16(40));
    case rec::REPORTTITLE:
        return QStringLiteral("xf=%1 height=%2 allpages=%3 caption=").arg(b.u16(0)).arg(b.i32(2)).arg(b.u8(6))
            + quoted(b.str16(7));
    case rec::PAGEHEADER:
    case rec::PAGEFOOTER:
        return QStringLiteral("xf=%1 row=%2 col=%3 height=%4 allpages=%5 caption=")
                   .arg(b.u16(0)).arg(b.i32(2)).arg(b.i32(6)).arg(b.i32(10)).arg(b.u8(14))
            + quoted(b.str16(15));
    case rec::VIEWLOCK: return QStringLiteral("row=%1 col=%2").arg(b.i32(0)).arg(b.i32(4));
    case rec::CELLNOTE:
    case rec::CELLHINT:
    case rec::CELLPOSTIL:
    case rec::CELLNAME:
    case rec::CELLFIELDNAME: return rc(0) + QStringLiteral(" text=") + quoted(b.str16(8));
    case rec::CELLIMAGEINDEX: return rc(0) + QStringLiteral(" picture=%1").arg(b.i32(8));
    case rec::COLNAME:
    case rec::COLTAG:
    case rec::COLFORMULA:
    case rec::COLFIELDNAME: return QStringLiteral("col=%1 text=").arg(b.i32(0)) + quoted(b.str16(4));
    case rec::CHECKBOXDATA: return rc(0) + QStringLiteral(" caption=%1 group=%2").arg(b.u32(12)).arg(b.u32(16));
    case rec::RADIOBOXDATA:
        return rc(0) + QStringLiteral(" selected=%1 items=%2 columns=%3").arg(b.u16(12)).arg(b.u16(14)).arg(b.u16(18));
    case rec::COMBOBOXDATA:
        return rc(0) + QStringLiteral(" flags=%1 selected=%2 items=%3").arg(b.u32(8)).arg(b.u16(12)).arg(b.i32(16));
    case rec::IMAGE:
    case rec::SHAPEIMAGE: return QStringLiteral("kind=%1 namelength=%2").arg(b.u16(0)).arg(b.u16(2));
    case rec::IMAGESHAPE: return QStringLiteral("picture=%1 state=%2 value=%3").arg(b.i32(0)).arg(b.u8(4)).arg(b.i32(37));
    default: return {};
    }
}

} // namespace

QStringList dumpRecords(const QByteArray& bytes, QString* damage)
{
    QStringList lines;
    const uchar* data = reinterpret_cast<const uchar*>(bytes.constData());
    const qint64 size = bytes.size();
    qint64 pos = 0;
    // Records before any BOF are decoded as kVersion. Each BOF then replaces the version with its
    // first field for the records that follow it.
    quint16 version = rec::kVersion;
    for (;;) {
        Body b;
        const Frame frame = nextRecord(data, size, pos, b);
        // A framing error keeps the lines built so far. A missing header reports
        // readFailedMessage, and any other failure reports streamReadErrorMessage.
        if (frame != Frame::Ok) {
            if (damage)
                *damage = frame == Frame::NoHeader ? readFailedMessage() : streamReadErrorMessage();
            break;
        }
        if (b.id == rec::BOF)
            version = b.u16(0);
        const char* name = rec::name(b.id);
        // The columns are: offset right-aligned in 8, number as 0x plus four upper-case hex digits
        // (0x200F), name left-aligned in 16 with ? for unknown numbers, and body length in 8.
        QString line = QStringLiteral("%1 %2 %3 %4")
                           .arg(b.offset, 8)
                           .arg(QStringLiteral("0x%1").arg(b.id, 4, 16, QLatin1Char('0')).toUpper().replace(QLatin1String("0X"), QLatin1String("0x")))
                           .arg(QString::fromLatin1(name ? name : "?"), -16)
                           .arg(b.size, 8);
        // avail below size means the body ran past the end of the data, so the line shows how many
        // bytes were actually present.
        if (b.avail < b.size)
            line += QStringLiteral(" (cut short: %1 bytes)").arg(b.avail);
        const QString f = fields(b, version);
        if (!f.isEmpty())
            line += QLatin1Char(' ') + f;
        lines.append(line);
        // A TERMINATOR ends the listing even if more bytes follow it. EOF_ records do not end it.
        if (b.id == rec::TERMINATOR)
            break;
    }
    return lines;
}

} // namespace docfile
