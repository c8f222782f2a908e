/*
 * Saves and loads sheet documents through buildStream and readStream, which turn a grid into a
 * list of byte parts and apply a byte array to a grid. Saving goes to a device, to a file replaced
 * atomically, or to memory, always at the screen's logicalDpi. Loading first resets or clears the
 * grid, then turns the reader's result into Ok or Damaged with its message. Number formats 0 to 48
 * map to and from a fixed table, a built-in sheet template is built once and cached, and rec::name
 * gives record ids their display names.
 */
#include "docfile/GridStream.h"

#include "docfile/GridStreamInternal.h"
#include "docfile/RecordIds.h"
#include "platform/AtomicFile.h"
#include "platform/InputFile.h"

#include <QBuffer>
#include <QFile>

using namespace grid;

namespace docfile {

namespace {

// Slots 23 to 36 are empty strings, so builtinFormatNumber never returns them and builtinFormat
// gives an empty string for them.
const char16_t* const kBuiltinFormats[49] = {
    u"",
    u"0",
    u"0.00",
    u"#,##0",
    u"#,##0.00",
    u"_($#,##0_);($#,##0)",
    u"_($#,##0_);[Red]($#,##0)",
    u"_($#,##0.00_);($#,##0.00)",
    u"_($#,##0.00_);[Red]($#,##0.00)",
    u"0%",
    u"0.00%",
    u"0.00E+00",
    u"# ?/?",
    u"# ?\?/?\?",
    u"m/d/yy",
    u"d-mmm-y",
    u"d-mmm",
    u"mmmm-yy",
    u"h:mm AM/PM",
    u"h:mm:ss AM/PM",
    u"h:mm",
    u"h:mm:SS",
    u"m/d/yy h:mm",
    u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"",
    u"#,##0_);(#,##0)",
    u"#,##0_);[Red](#,##0)",
    u"#,##0.00_);(#,##0.00)",
    u"#,##0.00_);[Red](#,##0.00)",
    u"_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)",
    u"_($* #,##0_);_($* (#,##0);_($* \"-\"_);_(@_)",
    u"_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"?\?_);_(@_)",
    u"_($* #,##0.00_);_($* (#,##0.00);_($* \"-\"?\?_);_(@_)",
    u"mm:ss",
    u"[h]:mm:ss",
    u"mm:ss.0",
    u"# #0.0E+0",
};

// Written at a fixed 96 pixels per inch, so the template's bytes never depend on the screen.
QByteArray buildSheetTemplate()
{
    DataGrid g;
    g.setDefaultRowHeight(19);
    g.setDefaultColWidth(73);
    g.reset(5, 5);
    GridStyle base;
    base.options = coLocked;
    g.setDefaultStyle(base);
    GridFont columnFont;
    columnFont.height = -11;
    for (int c = 0; c < 5; ++c) {
        g.setColWidth(c, c == 0 ? 40 : 73);
        g.setColFont(c, columnFont);
    }
    QByteArray bytes;
    for (const QByteArray& part : buildStream(g, 96))
        bytes.append(part);
    return bytes;
}

} // namespace

int builtinFormatNumber(const QString& format)
{
    // An empty format is number 0 before the loop, which starts at 1, so no empty slot can match a
    // non-empty string.
    if (format.isEmpty())
        return 0;
    for (int i = 1; i < 49; ++i)
        if (format == QStringView(kBuiltinFormats[i]))
            return i;
    return -1;
}

QString builtinFormat(int number)
{
    // Negative or too-large numbers give an empty string; the reader calls this only for numbers
    // up to 48 and looks larger ones up among the document's FORMAT records.
    return number >= 0 && number < 49 ? QString::fromUtf16(kBuiltinFormats[number]) : QString();
}

QString readFailedMessage()
{
    return QStringLiteral("读取记录失败. 文件无效");
}

QString invalidRecordMessage(quint16 id)
{
    // Upper-case hex without padding: id 0x3c gives "0x3C 记录无效".
    return QStringLiteral("0x%1 记录无效").arg(QString::number(id, 16).toUpper());
}

QString streamReadErrorMessage()
{
    return QStringLiteral("文件不完整，记录长度被截断");
}

bool SaveToStream(const DataGrid& g, QIODevice& out, QString* error)
{
    // Every record is built before the first byte goes out.
    const QList<QByteArray> parts = buildStream(g, logicalDpi());
    for (const QByteArray& part : parts) {
        // A short write stops at once, and the parts already written stay on the device.
        if (out.write(part) != part.size()) {
            if (error)
                *error = out.errorString();
            return false;
        }
    }
    return true;
}

bool SaveToFile(const DataGrid& g, const QString& path, QString* error)
{
    AtomicFile f(path);
    if (!f.open()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    // The write's own error text is dropped; the file is cancelled, and any error text handed back
    // comes from the AtomicFile.
    if (!SaveToStream(g, f.device(), nullptr))
        f.cancel();
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

QByteArray saveToBytes(const DataGrid& g)
{
    QByteArray bytes;
    for (const QByteArray& part : buildStream(g, logicalDpi()))
        bytes.append(part);
    return bytes;
}

static ReadStatus finish(const ReadResult& r, QString* message)
{
    // The reader sets a message only together with damaged, so an Ok read overwrites the caller's
    // string with an empty one.
    if (message)
        *message = r.message;
    return r.damaged ? ReadStatus::Damaged : ReadStatus::Ok;
}

ReadStatus loadFromBytes(DataGrid& g, const QByteArray& bytes, QString* message)
{
    // Unlike LoadFromFile, the grid is reset to 0 x 0 first, so its sizes and styles come only
    // from the stream.
    g.reset(0, 0);
    return finish(readStream(g, bytes, logicalDpi()), message);
}

ReadStatus LoadFromStream(DataGrid& g, QIODevice& in, QString* message)
{
    g.reset(0, 0);
    // One read of what is there: no length in the stream decides how much is allocated.
    const QByteArray bytes = in.readAll();
    return finish(readStream(g, bytes, logicalDpi()), message);
}

ReadStatus LoadFromFile(DataGrid& g, const QString& path, QString* message)
{
    QByteArray bytes;
    QString why;
    // If the file cannot be read, the grid is returned untouched, because clearValues runs only
    // after a successful read.
    if (!inputfile::readAll(path, inputfile::kDocumentLimit, bytes, &why)) {
        if (message)
            *message = why;
        return ReadStatus::Damaged;
    }
    g.clearValues();
    return finish(readStream(g, bytes, logicalDpi()), message);
}

QByteArray sheetTemplateStream()
{
    // Built on the first call and kept. C++ makes this first initialisation thread-safe, and every
    // later call returns the same bytes.
    static const QByteArray bytes = buildSheetTemplate();
    return bytes;
}

void loadSheetTemplate(DataGrid& g)
{
    // These defaults are set before the load, which resets the grid and then applies the
    // template's records over it.
    g.setDefaultRowHeight(19);
    g.setDefaultColWidth(73);
    loadFromBytes(g, sheetTemplateStream());
}

} // namespace docfile

namespace docfile::rec {

const char* name(quint16 id)
{
    // Unknown ids give nullptr, so a caller that prints the name needs its own fallback.
    switch (id) {
    case TERMINATOR: return "TERMINATOR";
    case INTEGER: return "INTEGER";
    case FORMULA: return "FORMULA";
    case EOF_: return "EOF";
    case FONT: return "FONT";
    case COLINFO: return "COLINFO";
    case BOUNDSHEET: return "BOUNDSHEET";
    case XF: return "XF";
    case MERGEDCELLS: return "MERGEDCELLS";
    case LABELSST: return "LABELSST";
    case DIMENSIONS: return "DIMENSIONS";
    case BLANK: return "BLANK";
    case NUMBER: return "NUMBER";
    case LABEL: return "LABEL";
    case ROW: return "ROW";
    case DEFAULTROWHEIGHT: return "DEFAULTROWHEIGHT";
    case FORMAT: return "FORMAT";
    case BOF: return "BOF";
    case IMAGE: return "IMAGE";
    case CHECKBOXCELL: return "CHECKBOXCELL";
    case CELLNOTE: return "CELLNOTE";
    case CELLHINT: return "CELLHINT";
    case CELLPOSTIL: return "CELLPOSTIL";
    case PAGEMARGIN: return "PAGEMARGIN";
    case REPORTTITLE: return "REPORTTITLE";
    case PAGEHEADER: return "PAGEHEADER";
    case PAGEFOOTER: return "PAGEFOOTER";
    case PAGESETUP: return "PAGESETUP";
    case PRINTRANGE: return "PRINTRANGE";
    case COMBOBOXDATA: return "COMBOBOXDATA";
    case CHECKBOXDATA: return "CHECKBOXDATA";
    case RADIOBOXDATA: return "RADIOBOXDATA";
    case SHARESTRING: return "SHARESTRING";
    case CELLNAME: return "CELLNAME";
    case COLNAME: return "COLNAME";
    case COLTAG: return "COLTAG";
    case COLFORMULA: return "COLFORMULA";
    case VIEWLOCK: return "VIEWLOCK";
    case SHAPEIMAGE: return "SHAPEIMAGE";
    case IMAGESHAPE: return "IMAGESHAPE";
    case CELLFIELDNAME: return "CELLFIELDNAME";
    case SHEETNOTE: return "SHEETNOTE";
    case COLFIELDNAME: return "COLFIELDNAME";
    case CELLIMAGEINDEX: return "CELLIMAGEINDEX";
    case SHEETXF: return "SHEETXF";
    case BOOLEAN: return "BOOLEAN";
    case SHARESTRINGTAIL: return "SHARESTRINGTAIL";
    default: return nullptr;
    }
}

} // namespace docfile::rec
