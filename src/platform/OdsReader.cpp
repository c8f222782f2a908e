// The .ods side of the zip workbook reader. An OpenDocument spreadsheet keeps each cell's
// text as the program that saved it shows it, so the texts are taken as they are; cells
// without one (some producers write values only) are formatted here. Covered cells (under a
// merge) are skipped; repeated rows and cells are expanded only where they hold something.

#include "platform/WorkbookZip.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>

namespace ods {

namespace {

// Row and column indices never reach these bounds: rows() stops at kMaxRows, readRow() stops at
// kMaxCols, and every repeat count is clipped to the room that is left.
constexpr int kMaxRows = 1048576;
constexpr int kMaxCols = 16384;
using workbookzip::kMaxCells;

// Matches by the text after the last colon, so "table:table-cell" matches "table-cell" whatever
// prefix the document binds; a name with no colon is returned whole.
const char* local(const char* name)
{
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}
// Only element nodes can match, so text, comments and processing instructions never pass.
bool is(const pugi::xml_node& n, const char* name)
{
    return n.type() == pugi::node_element && std::strcmp(local(n.name()), name) == 0;
}
// Gives an empty node when nothing matches; pugixml's empty node answers every call with another
// empty node, so chained lookups on a missing element end empty instead of failing.
pugi::xml_node child(const pugi::xml_node& n, const char* name)
{
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        if (is(c, name))
            return c;
    return {};
}
// Missing gives "", so atoi and atoll read 0 and the QByteArray comparisons see an empty text.
const char* attr(const pugi::xml_node& n, const char* name)
{
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
        if (std::strcmp(local(a.name()), name) == 0)
            return a.value();
    return "";
}
// A missing, zero, negative or non-numeric count gives 1; a huge one is clipped while still a long
// long, so "2000000" becomes 1048576 without overflowing int.
int repeat(const pugi::xml_node& n, const char* name)
{
    const long long v = std::atoll(attr(n, name));
    return v < 1 ? 1 : int(std::min<long long>(v, kMaxRows));
}

// <text:s c="3"/> adds three spaces, with the count held to 1..1024 (no c gives one); annotations
// and notes are left out, and any other element (spans, links) is entered, with content below
// depth 32 dropped.
void paragraphText(const pugi::xml_node& p, QString& s, int depth = 0)
{
    if (depth > 32)
        return;
    for (pugi::xml_node n = p.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
            s += QString::fromUtf8(n.value());
        } else if (is(n, "s")) {
            s += QString(std::clamp(std::atoi(attr(n, "c")), 1, 1024), QLatin1Char(' '));
        } else if (is(n, "tab")) {
            s += QLatin1Char('\t');
        } else if (is(n, "line-break")) {
            s += QLatin1Char('\n');
        } else if (n.type() == pugi::node_element && !is(n, "annotation") && !is(n, "note")) {
            paragraphText(n, s, depth + 1);
        }
    }
}

// Booleans always come from boolean-value. Otherwise the paragraphs are joined with newlines, and
// only a cell with no paragraph at all falls back to its value attributes: an empty <text:p/>
// gives an empty text.
QString cellText(const pugi::xml_node& c)
{
    const QByteArray type(attr(c, "value-type"));
    if (type == "boolean") {
        const QByteArray v(attr(c, "boolean-value"));
        return v == "true" || v == "1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    }
    QString s;
    bool first = true;
    for (pugi::xml_node p = c.first_child(); p; p = p.next_sibling()) {
        if (!is(p, "p"))
            continue;
        if (!first)
            s += QLatin1Char('\n');
        first = false;
        paragraphText(p, s);
    }
    if (!first)
        return s;
    if (type == "float" || type == "currency")
        return xls::formatNumber(QString::fromUtf8(attr(c, "value")).toDouble(), QStringLiteral("General"));
    if (type == "percentage")
        return xls::formatNumber(QString::fromUtf8(attr(c, "value")).toDouble(), QStringLiteral("0%"));
    if (type == "date")
        return QString::fromUtf8(attr(c, "date-value")).replace(QLatin1Char('T'), QLatin1Char(' '));
    if (type == "time")
        return QString::fromUtf8(attr(c, "time-value"));
    return s;
}

// `row` is the next row index across all nested row groups of the table; once `tooMany` is set, no
// more rows are read.
struct Reader {
    xls::Worksheet& w;
    int row = 0;
    bool tooMany = false;

    void rows(const pugi::xml_node& parent, int depth = 0)
    {
        for (pugi::xml_node n = parent.first_child(); n && !tooMany && row < kMaxRows; n = n.next_sibling()) {
            if (is(n, "table-row"))
                readRow(n);
            else if (depth < 16 && (is(n, "table-header-rows") || is(n, "table-rows") || is(n, "table-row-group")))
                rows(n, depth + 1);
        }
    }
    void readRow(const pugi::xml_node& rn)
    {
        // Clipped so the copies below never run past kMaxRows.
        const int times = std::min(repeat(rn, "number-rows-repeated"), kMaxRows - row);
        // Marks where this row's cells start, so they can be copied for the repeats.
        const size_t before = w.cells.size();
        int col = 0;
        for (pugi::xml_node c = rn.first_child(); c && col < kMaxCols; c = c.next_sibling()) {
            const bool covered = is(c, "covered-table-cell");
            if (!covered && !is(c, "table-cell"))
                continue;
            const int n = std::min(repeat(c, "number-columns-repeated"), kMaxCols - col);
            const QString text = covered ? QString() : cellText(c);
            // Empty and covered cells only move `col`, so a trailing run of thousands of repeated
            // empty cells adds nothing.
            if (!text.isEmpty()) {
                // Counts the copies for the row's repeats too, in size_t: 16384 columns by 1048576
                // rows fits there but not in int.
                if (w.cells.size() + size_t(n) * size_t(times) > size_t(kMaxCells)) {
                    tooMany = true;
                    return;
                }
                for (int i = 0; i < n; ++i)
                    w.cells.push_back({row, col + i, text});
            }
            col += n;
        }
        // The same row again below, as many times as it is repeated.
        const size_t after = w.cells.size();
        // Each repeat adds after - before cells: three cells repeated four times add nine more.
        if (after + (after - before) * size_t(times - 1) > size_t(kMaxCells)) {
            tooMany = true;
            return;
        }
        // A row with no text skips copying, so a row repeated a million times only moves `row`.
        for (int t = 1; t < times && after > before; ++t)
            for (size_t i = before; i < after; ++i)
                w.cells.push_back({row + t, w.cells[i].col, w.cells[i].text});
        row += times;
    }
};

} // namespace

bool read(workbookzip::Archive& zip, int index, xls::Worksheet* out, QStringList* names, QString& error,
          const QString& path)
{
    QByteArray bytes;
    if (!zip.read(QStringLiteral("content.xml"), bytes, error))
        return false;
    pugi::xml_document doc;
    const pugi::xml_parse_result r =
        doc.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default);
    if (!r) {
        error = workbookzip::damagedMessage(path, QStringLiteral("“content.xml”第 %1 字节处的内容有误：%2")
                                                      .arg(r.offset).arg(QString::fromUtf8(r.description())));
        return false;
    }
    // load_buffer parses its own copy, so the raw bytes can be released before the cells are
    // built.
    bytes = QByteArray();
    // A missing body or spreadsheet leaves no tables: the name list is empty and any index fails
    // below.
    const pugi::xml_node sheet = child(child(doc.document_element(), "body"), "spreadsheet");
    std::vector<pugi::xml_node> tables;
    for (pugi::xml_node t = sheet.first_child(); t; t = t.next_sibling())
        if (is(t, "table"))
            tables.push_back(t);
    if (names) {
        names->clear();
        for (const pugi::xml_node& t : tables)
            names->append(QString::fromUtf8(attr(t, "name")));
    }
    // A null `out` only lists the sheet names.
    if (!out)
        return true;
    if (index < 0 || size_t(index) >= tables.size()) {
        error = QStringLiteral("工作簿“%1”只有 %2 个工作表，没有第 %3 个工作表").arg(path).arg(tables.size()).arg(index + 1);
        return false;
    }
    xls::Worksheet w;
    w.name = QString::fromUtf8(attr(tables[size_t(index)], "name"));
    Reader rd{w};
    rd.rows(tables[size_t(index)]);
    if (rd.tooMany) {
        error = workbookzip::damagedMessage(path, QStringLiteral("工作表“%1”的单元格超过 %2 个").arg(w.name).arg(kMaxCells));
        return false;
    }
    // The sizes come from the cells alone, so trailing empty rows and columns do not count.
    for (const xls::Cell& c : w.cells) {
        w.rowCount = std::max(w.rowCount, c.row + 1);
        w.colCount = std::max(w.colCount, c.col + 1);
    }
    *out = std::move(w);
    return true;
}

} // namespace ods
