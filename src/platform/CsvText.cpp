/*
 * Splits text into records of fields and writes records back, quoting only where needed. The
 * parser walks the text once, one character at a time, tracking whether it is inside quotes. Each
 * field is either a slice of the text between `start` and the separator, or a string built up when
 * the field opened with a quote. The UTF-8 entry points strip a byte-order mark and use a comma.
 * The writers share needsQuotes, and the byte version encodes straight into the output array.
 */
#include "platform/CsvText.h"

namespace csv {

void parse(QStringView text, QChar separator, const RecordFn& record)
{
    std::vector<QString> fields;
    fields.reserve(32);
    // Plain fields are taken as slices of the text; only fields with quotes are built up.
    QString field;
    // True once the field opened with a quote; from then on every character of the field, quoted
    // or not, goes into `field` instead of the slice.
    bool built = false;
    qsizetype start = 0;
    bool inQuotes = false;
    // Tells an unterminated last line that holds something from text that simply ends after a line
    // break.
    bool lineHasContent = false;
    const qsizetype n = text.size();
    const QChar* d = text.constData();
    auto endField = [&](qsizetype end) {
        fields.push_back(built ? field : text.sliced(start, end - start).toString());
        field.clear();
        built = false;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = d[i];
        if (inQuotes) {
            if (c == u'"') {
                // Inside quotes, "" stands for one quote character; a single quote closes the
                // quoting, but the field goes on until a separator or line end.
                if (i + 1 < n && d[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        // A quote only opens quoting as the field's first character; 5"管 stays a plain slice.
        if (c == u'"' && i == start) {
            built = true;
            inQuotes = true;
            lineHasContent = true;
        } else if (c == separator) {
            endField(i);
            start = i + 1;
            lineHasContent = true;
        } else if (c == u'\n' || c == u'\r') {
            endField(i);
            // CR LF counts as one line end, so it does not yield an empty record between the two
            // characters.
            if (c == u'\r' && i + 1 < n && d[i + 1] == u'\n')
                ++i;
            start = i + 1;
            // The callback sees `fields` only during the call; it is cleared and refilled for the
            // next record.
            record(fields);
            fields.clear();
            lineHasContent = false;
        } else {
            // After a closing quote, the rest of a built field must be appended, since the slice
            // is no longer used.
            if (built)
                field += c;
            lineHasContent = true;
        }
    }
    // "a," with no final break gives ["a",""]; "a\n" gives nothing more here; a lone "" gives one
    // empty field; empty text gives no record. An unclosed quote still yields its field.
    if (lineHasContent || built || !fields.empty()) {
        endField(n);
        record(fields);
    }
}

std::vector<QStringList> parse(QStringView text, QChar separator)
{
    std::vector<QStringList> rows;
    parse(text, separator, [&rows](std::span<const QString> fields) { rows.emplace_back(fields.begin(), fields.end()); });
    return rows;
}

void parse(const QByteArray& utf8, const RecordFn& record)
{
    const QString text = QString::fromUtf8(utf8.startsWith("\xEF\xBB\xBF") ? QByteArrayView(utf8).sliced(3) : QByteArrayView(utf8));
    parse(text, u',', record);
}

std::vector<QStringList> parse(const QByteArray& utf8)
{
    std::vector<QStringList> rows;
    parse(utf8, [&rows](std::span<const QString> fields) { rows.emplace_back(fields.begin(), fields.end()); });
    return rows;
}

namespace {

// UTF-16 to UTF-8 straight into the output, without a temporary per field.
void appendUtf8(QByteArray& out, QStringView s)
{
    const qsizetype at = out.size();
    // Three bytes per UTF-16 unit is the worst case. A surrogate pair is two units and needs four
    // bytes, within six.
    out.resize(at + s.size() * 3);
    char* p = out.data() + at;
    const char16_t* u = s.utf16();
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = u[i];
        if (c < 0x80) {
            *p++ = char(c);
            continue;
        }
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as four bytes.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (u[i + 1] - 0xDC00);
            ++i;
            *p++ = char(0xF0 | (c >> 18));
            *p++ = char(0x80 | ((c >> 12) & 0x3F));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
            continue;
        }
        if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD; // a lone surrogate
        if (c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3F));
        } else {
            *p++ = char(0xE0 | (c >> 12));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
        }
    }
    // This shrinks the array to the bytes actually written.
    out.resize(p - out.data());
}

bool needsQuotes(QStringView f, QChar separator)
{
    for (QChar c : f)
        if (c == separator || c == u'"' || c == u'\n' || c == u'\r')
            return true;
    return false;
}

} // namespace

void appendField(QString& out, QStringView f, QChar separator)
{
    if (!needsQuotes(f, separator)) {
        out += f;
        return;
    }
    out += u'"';
    for (QChar c : f) {
        if (c == u'"')
            out += u'"';
        out += c;
    }
    out += u'"';
}

void appendField(QByteArray& out, QStringView f)
{
    // CSV files always use the comma. The quotes are doubled in a copy before it is encoded.
    if (needsQuotes(f, u',')) {
        QString q = f.toString();
        q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        out += '"';
        appendUtf8(out, q);
        out += '"';
    } else {
        appendUtf8(out, f);
    }
}

void appendRecord(QByteArray& out, const QStringList& fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i)
            out += ',';
        appendField(out, fields[i]);
    }
    out += "\r\n";
}

QString writeText(const std::vector<QStringList>& rows, QChar separator)
{
    QString out;
    for (const QStringList& row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i)
                out += separator;
            appendField(out, row[i], separator);
        }
        out += QStringLiteral("\r\n");
    }
    return out;
}

QByteArray write(const std::vector<QStringList>& rows, bool withBom)
{
    QByteArray bytes;
    if (withBom)
        bytes += "\xEF\xBB\xBF";
    for (const QStringList& row : rows)
        appendRecord(bytes, row);
    return bytes;
}

} // namespace csv
