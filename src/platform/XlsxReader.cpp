// The .xlsx side of the zip workbook reader: the workbook's part names from its relationships,
// shared strings, number formats of the cell styles, and one worksheet's cells shown as
// Excel shows them (formulas by their cached values, merged ranges by their first cell).

#include "platform/WorkbookZip.h"

#include <pugixml.hpp>

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace xlsx {

namespace {

// The limits of an .xlsx sheet: cellRef refuses any address past column 16384 or row 1048576, so
// the largest indexes it gives are 16383 and 1048575.
constexpr int kMaxRows = 1048576;
constexpr int kMaxCols = 16384;

// Element and attribute names without their namespace prefix: producers differ in prefixes.
const char* local(const char* name)
{
    // The last colon splits off the prefix: "x:sheet" gives "sheet", and a name without a colon is
    // returned as it stands.
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}
// Only element nodes match, so text, comments and processing instructions between elements are
// passed over.
bool is(const pugi::xml_node& n, const char* name) { return n.type() == pugi::node_element && std::strcmp(local(n.name()), name) == 0; }
// Gives a null node when nothing matches; pugixml lets calls on a null node return null again, so
// callers chain child(child(...)) without checks.
pugi::xml_node child(const pugi::xml_node& n, const char* name)
{
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        if (is(c, name))
            return c;
    return {};
}
// The relationship id of a sheet entry ("r:id", whatever the prefix).
QString relId(const pugi::xml_node& n)
{
    // Only a prefixed attribute counts: a plain "id" is not the relationship id.
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
        if (std::strchr(a.name(), ':') && std::strcmp(local(a.name()), "id") == 0)
            return QString::fromUtf8(a.value());
    return {};
}
QString plainAttr(const pugi::xml_node& n, const char* name) { return QString::fromUtf8(n.attribute(name).value()); }

// A part's full name in the archive from a relationship's target, relative to `base`'s folder.
QString resolve(const QString& base, const QString& target)
{
    // Example: base "xl/workbook.xml" and target "worksheets/sheet1.xml" give
    // "xl/worksheets/sheet1.xml"; a target starting with "/" is taken from the archive root; ".."
    // at the root is dropped instead of climbing out.
    QString t = target;
    QStringList parts;
    if (t.startsWith(QLatin1Char('/'))) {
        t.remove(0, 1);
    } else {
        parts = base.split(QLatin1Char('/'));
        parts.removeLast();
    }
    for (const QString& p : t.split(QLatin1Char('/'))) {
        if (p == QLatin1String(".."))  {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (!p.isEmpty() && p != QLatin1String(".")) {
            parts.append(p);
        }
    }
    return parts.join(QLatin1Char('/'));
}
QString relsOf(const QString& part)
{
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; the empty name gives "_rels/.rels",
    // the package's own relationships.
    const int slash = int(part.lastIndexOf(QLatin1Char('/')));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// Holds references to the archive, the caller's error text and the path, so all three must outlive
// it; every failure is written into the caller's error.
class Parts {
public:
    Parts(workbookzip::Archive& zip, QString& error, const QString& path) : m_zip(zip), m_error(error), m_path(path) {}
    // Parses a part; a missing optional part gives an empty document.
    bool load(const QString& name, pugi::xml_document& doc, bool optional = false)
    {
        // A missing optional part leaves `doc` untouched and still counts as success.
        if (optional && !m_zip.has(name))
            return true;
        QByteArray bytes;
        if (!m_zip.read(name, bytes, m_error))
            return false;
        const pugi::xml_parse_result r =
            doc.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default | pugi::parse_ws_pcdata_single);
        if (!r) {
            m_error = workbookzip::damagedMessage(m_path, QStringLiteral("“%1”第 %2 字节处的内容有误：%3")
                                                              .arg(name).arg(r.offset).arg(QString::fromUtf8(r.description())));
            return false;
        }
        return true;
    }
    // Relationship id -> (type, target part)
    bool rels(const QString& part, QHash<QString, std::pair<QString, QString>>& out)
    {
        // A part without a relationships file yields no entries and no error.
        pugi::xml_document doc;
        if (!load(relsOf(part), doc, true))
            return false;
        // External targets point outside the archive and are skipped; a repeated Id keeps the
        // later entry.
        for (pugi::xml_node r = child(doc.document_element(), "Relationship"); r; r = r.next_sibling())
            if (is(r, "Relationship") && plainAttr(r, "TargetMode") != QLatin1String("External"))
                out.insert(plainAttr(r, "Id"), {plainAttr(r, "Type"), resolve(part, plainAttr(r, "Target"))});
        return true;
    }
    QString& error() { return m_error; }

private:
    workbookzip::Archive& m_zip;
    QString& m_error;
    const QString& m_path;
};

// The text of a shared or inline string: its runs, without the phonetic guides.
QString richText(const pugi::xml_node& si)
{
    // Direct "t" children and the "t" of each run are joined in order; any other child, such as
    // phonetic runs, adds nothing.
    QString s;
    for (pugi::xml_node n = si.first_child(); n; n = n.next_sibling()) {
        if (is(n, "t"))
            s += QString::fromUtf8(n.text().get());
        else if (is(n, "r"))
            s += QString::fromUtf8(child(n, "t").text().get());
    }
    return s;
}

// "B12" -> column 1, row 11; false for anything else.
bool cellRef(const char* ref, int& col, int& row)
{
    // Letters count in base 26 from 1: "AA" is 1*26+1 = 27, column 26. Lowercase letters, "$", a
    // missing part or row 0 all fail.
    int c = 0;
    const char* p = ref;
    while (*p >= 'A' && *p <= 'Z') {
        c = c * 26 + (*p - 'A' + 1);
        // Checked inside the loop so a long run of letters or digits is refused before the int can
        // overflow.
        if (c > kMaxCols)
            return false;
        ++p;
    }
    int r = 0;
    const char* digits = p;
    while (*p >= '0' && *p <= '9') {
        r = r * 10 + (*p - '0');
        if (r > kMaxRows)
            return false;
        ++p;
    }
    if (*p != 0 || c == 0 || p == digits || r == 0)
        return false;
    col = c - 1;
    row = r - 1;
    return true;
}

// A full date-time is tried first, then a bare date at midnight. The result is days since
// 1899-12-30: "1900-03-01" gives 61, and noon adds 0.5.
double isoDateSerial(const QString& s, bool& ok)
{
    QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime(QDate::fromString(s, Qt::ISODate), QTime(0, 0));
    ok = dt.isValid();
    if (!ok)
        return 0;
    // The clock fields are taken as UTC, so the local time zone and daylight saving cannot shift
    // the serial.
    dt.setTimeSpec(Qt::UTC);
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    return double(epoch.msecsTo(dt)) / 86400000.0;
}

} // namespace

// With `out` null only the names are listed; with `names` null they are not. `index` counts
// worksheets only, and `out` is written only on success.
bool read(workbookzip::Archive& zip, int index, xls::Worksheet* out, QStringList* names, QString& error,
          const QString& path)
{
    Parts parts(zip, error, path);
    // The workbook part, by the package's relationship (xl/workbook.xml by habit).
    QHash<QString, std::pair<QString, QString>> pkg;
    // The empty name makes relsOf look up the package relationships.
    if (!parts.rels(QString(), pkg))
        return false;
    // Used when the package names no officeDocument part.
    QString book = QStringLiteral("xl/workbook.xml");
    for (const auto& [type, target] : pkg)
        if (type.endsWith(QLatin1String("/officeDocument")))
            book = target;
    pugi::xml_document wb;
    if (!parts.load(book, wb))
        return false;
    QHash<QString, std::pair<QString, QString>> rels;
    if (!parts.rels(book, rels))
        return false;
    const pugi::xml_node root = wb.document_element();
    // Only "1" or "true" turns on the 1904 date system; it is applied to numeric cells, not to "d"
    // cells, whose serial is already counted from 1899-12-30.
    const bool date1904 = [&] {
        const QString v = plainAttr(child(root, "workbookPr"), "date1904");
        return v == QLatin1String("1") || v == QLatin1String("true");
    }();
    struct Sheet { QString name, part; };
    std::vector<Sheet> sheets;
    for (pugi::xml_node s = child(child(root, "sheets"), "sheet"); s; s = s.next_sibling()) {
        if (!is(s, "sheet"))
            continue;
        // A sheet without an id or with an unknown id is skipped like a chart sheet.
        const auto it = rels.constFind(relId(s));
        // Chart sheets and dialogs are not worksheets.
        if (it == rels.constEnd() || !it->first.endsWith(QLatin1String("/worksheet")))
            continue;
        sheets.push_back({plainAttr(s, "name"), it->second});
    }
    if (names) {
        names->clear();
        for (const Sheet& s : sheets)
            names->append(s.name);
    }
    if (!out)
        return true;
    if (index < 0 || size_t(index) >= sheets.size()) {
        // The message gives the position from 1, as a user counts it.
        error = QStringLiteral("工作簿“%1”只有 %2 个工作表，没有第 %3 个工作表").arg(path).arg(sheets.size()).arg(index + 1);
        return false;
    }

    QStringList sst;
    QString stylesPart, stringsPart;
    for (const auto& [type, target] : rels) {
        if (type.endsWith(QLatin1String("/sharedStrings")))
            stringsPart = target;
        else if (type.endsWith(QLatin1String("/styles")))
            stylesPart = target;
    }
    if (!stringsPart.isEmpty()) {
        pugi::xml_document d;
        // A shared strings part that is named but missing gives an empty table; any cell that then
        // refers to it fails below.
        if (!parts.load(stringsPart, d, true))
            return false;
        // A string's number is its position among the "si" elements, so other children must not be
        // counted.
        for (pugi::xml_node si = d.document_element().first_child(); si; si = si.next_sibling())
            if (is(si, "si"))
                sst.append(richText(si));
    }
    QHash<int, QString> formats;
    std::vector<QString> xfFormat;  // per cell style: its number format
    if (!stylesPart.isEmpty()) {
        pugi::xml_document d;
        if (!parts.load(stylesPart, d, true))
            return false;
        const pugi::xml_node ss = d.document_element();
        for (pugi::xml_node f = child(child(ss, "numFmts"), "numFmt"); f; f = f.next_sibling())
            if (is(f, "numFmt"))
                formats.insert(f.attribute("numFmtId").as_int(), plainAttr(f, "formatCode"));
        for (pugi::xml_node x = child(child(ss, "cellXfs"), "xf"); x; x = x.next_sibling()) {
            if (!is(x, "xf"))
                continue;
            // A style's format id is looked up among the workbook's own formats first and then
            // among the built-in ones; a missing id reads as 0.
            const int id = x.attribute("numFmtId").as_int();
            xfFormat.push_back(formats.value(id, xls::builtinNumberFormat(id)));
        }
    }
    const QString general = QStringLiteral("General");
    // A negative or unknown style index shows the cell as "General".
    auto formatOf = [&](int style) -> const QString& {
        return style >= 0 && size_t(style) < xfFormat.size() ? xfFormat[size_t(style)] : general;
    };

    const Sheet& sheet = sheets[size_t(index)];
    pugi::xml_document ws;
    if (!parts.load(sheet.part, ws))
        return false;
    xls::Worksheet w;
    w.name = sheet.name;
    const pugi::xml_node wsRoot = ws.document_element();
    // A row without "r" follows the previous one: rows r="5" then no "r" become rows 4 and 5.
    int row = -1;
    for (pugi::xml_node rn = child(child(wsRoot, "sheetData"), "row"); rn; rn = rn.next_sibling()) {
        if (!is(rn, "row"))
            continue;
        const int r = rn.attribute("r").as_int(0);
        row = r > 0 ? r - 1 : row + 1;
        if (row >= kMaxRows) {
            error = workbookzip::damagedMessage(path, QStringLiteral("工作表“%1”的行号超出范围").arg(sheet.name));
            return false;
        }
        // Reset for each row, so a cell without an address sits one column right of the previous
        // cell in the same row.
        int col = -1;
        for (pugi::xml_node c = rn.first_child(); c; c = c.next_sibling()) {
            if (!is(c, "c"))
                continue;
            int cr = row;
            // The cell's own address also sets its row, which may differ from the row element's.
            if (const char* ref = c.attribute("r").value(); *ref) {
                if (!cellRef(ref, col, cr)) {
                    error = workbookzip::damagedMessage(path, QStringLiteral("工作表“%1”的单元格地址“%2”有误")
                                                                  .arg(sheet.name, QString::fromUtf8(ref)));
                    return false;
                }
            } else {
                ++col;
            }
            // Only a cell without an address can step past the last column; it is dropped instead
            // of failing.
            if (col >= kMaxCols)
                continue;
            // Raw bytes first: a sheet has millions of cells, most of them numbers or shared strings.
            const char* t = c.attribute("t").value();
            // A missing "v" reads as the empty string, and such a cell then gives no text.
            const char* vRaw = child(c, "v").text().get();
            QString text;
            if (std::strcmp(t, "s") == 0) {
                char* end = nullptr;
                // Only a leading number is needed: "3abc" reads as string 3; no digits, a negative
                // number or a number past the table ends the read.
                const long long i = std::strtoll(vRaw, &end, 10);
                if (end == vRaw || i < 0 || i >= sst.size()) {
                    error = workbookzip::damagedMessage(path, QStringLiteral("单元格引用了不存在的第 %1 条文字")
                                                                  .arg(QString::fromUtf8(vRaw)));
                    return false;
                }
                text = sst[qsizetype(i)];
            } else if (std::strcmp(t, "inlineStr") == 0) {
                text = richText(child(c, "is"));
            } else if (std::strcmp(t, "b") == 0) {
                // "0" is FALSE and any other value TRUE; an empty value leaves the cell empty.
                if (*vRaw)
                    text = QByteArray(vRaw).trimmed() == "0" ? QStringLiteral("FALSE") : QStringLiteral("TRUE");
            } else if (std::strcmp(t, "str") == 0 || std::strcmp(t, "e") == 0) {
                // Formula strings and error values such as "#DIV/0!" are shown as stored.
                text = QString::fromUtf8(vRaw);
            } else if (std::strcmp(t, "d") == 0) {
                bool ok = false;
                const QString v = QString::fromUtf8(vRaw);
                const double serial = isoDateSerial(v, ok);
                // A date that does not parse is shown as written.
                text = ok ? xls::formatNumber(serial, formatOf(c.attribute("s").as_int(0)), false) : v;
            } else if (*vRaw) {
                bool ok = false;
                const double d = QByteArray::fromRawData(vRaw, qsizetype(std::strlen(vRaw))).trimmed().toDouble(&ok);
                // Untyped and "n" cells: a value that is not a number is shown as written.
                text = ok ? xls::formatNumber(d, formatOf(c.attribute("s").as_int(0)), date1904) : QString::fromUtf8(vRaw);
            }
            // Empty cells are dropped, so they add nothing to the cell count or the extents.
            if (text.isEmpty())
                continue;
            if (w.cells.size() >= size_t(workbookzip::kMaxCells)) {
                error = workbookzip::damagedMessage(path, QStringLiteral("工作表“%1”的单元格超过 %2 个")
                                                              .arg(sheet.name).arg(workbookzip::kMaxCells));
                return false;
            }
            // `cr` rather than `row`, since the address may name another row.
            w.cells.push_back({cr, col, std::move(text)});
        }
    }

    // Merged ranges keep their first cell's value; what a producer left under the rest is hidden.
    struct Range { int top, left, bottom, right; };
    std::vector<Range> merges;
    for (pugi::xml_node m = child(child(wsRoot, "mergeCells"), "mergeCell"); m; m = m.next_sibling()) {
        if (!is(m, "mergeCell"))
            continue;
        // Single-cell or malformed references are skipped rather than failing the read.
        const QByteArray ref = QByteArray(m.attribute("ref").value());
        const qsizetype colon = ref.indexOf(':');
        Range g{};
        if (colon < 0 || !cellRef(ref.left(colon).constData(), g.left, g.top)
            || !cellRef(ref.mid(colon + 1).constData(), g.right, g.bottom))
            continue;
        // Corners given in reverse, as in "C2:A1", are put in order.
        if (g.top > g.bottom) std::swap(g.top, g.bottom);
        if (g.left > g.right) std::swap(g.left, g.right);
        merges.push_back(g);
    }
    if (!merges.empty()) {
        // lower_bound below needs row order; the stable sort keeps cells that share an address in
        // file order.
        std::stable_sort(w.cells.begin(), w.cells.end(),
                         [](const xls::Cell& a, const xls::Cell& b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
        std::vector<bool> hidden(w.cells.size(), false);
        for (const Range& g : merges) {
            // Example: for A1:B2 with cells A1, B1 and A2, the scan starts at row 0 and hides B1
            // and A2 but keeps A1, the top-left corner.
            auto it = std::lower_bound(w.cells.begin(), w.cells.end(), g.top,
                                       [](const xls::Cell& c, int r) { return c.row < r; });
            for (; it != w.cells.end() && it->row <= g.bottom; ++it)
                if (it->col >= g.left && it->col <= g.right && !(it->row == g.top && it->col == g.left))
                    hidden[size_t(it - w.cells.begin())] = true;
        }
        std::vector<xls::Cell> kept;
        kept.reserve(w.cells.size());
        // A second pass removes the hidden cells without disturbing the indexes the marks refer
        // to.
        for (size_t i = 0; i < w.cells.size(); ++i)
            if (!hidden[i])
                kept.push_back(std::move(w.cells[i]));
        w.cells = std::move(kept);
    }
    // Extents come from the cells kept: cells hidden by a merge do not widen them, and a sheet
    // with no text reads as 0 by 0.
    for (const xls::Cell& c : w.cells) {
        w.rowCount = std::max(w.rowCount, c.row + 1);
        w.colCount = std::max(w.colCount, c.col + 1);
    }
    *out = std::move(w);
    return true;
}

} // namespace xlsx
