#include "platform/CsvText.h"

namespace csv {

std::vector<QStringList> parse(const QByteArray& utf8)
{
    std::vector<QStringList> rows;
    parse(utf8, [&rows](const QStringList& fields) { rows.push_back(fields); });
    return rows;
}

void parse(const QByteArray& utf8, const std::function<void(const QStringList& fields)>& record)
{
    const QString text = QString::fromUtf8(utf8.startsWith("\xEF\xBB\xBF") ? QByteArrayView(utf8).sliced(3) : QByteArrayView(utf8));
    QStringList fields;
    fields.reserve(32);
    QString field;
    bool inQuotes = false;
    bool lineHasContent = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c == u'"') {
                if (i + 1 < n && text[i + 1] == u'"') {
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
        if (c == u'"') {
            inQuotes = true;
            lineHasContent = true;
        } else if (c == u',') {
            fields.append(field);
            field.clear();
            lineHasContent = true;
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            fields.append(field);
            field.clear();
            record(fields);
            fields.clear();
            lineHasContent = false;
        } else {
            field += c;
            lineHasContent = true;
        }
    }
    if (lineHasContent || !field.isEmpty() || !fields.isEmpty()) {
        fields.append(field);
        record(fields);
    }
}

void appendRecord(QByteArray& out, const QStringList& fields)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i)
            line += u',';
        const QString& f = fields[i];
        if (f.contains(u',') || f.contains(u'"') || f.contains(u'\n') || f.contains(u'\r')) {
            QString q = f;
            q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            line += u'"';
            line += q;
            line += u'"';
        } else {
            line += f;
        }
    }
    line += QStringLiteral("\r\n");
    out += line.toUtf8();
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
