#include "platform/CsvText.h"

namespace csv {

std::vector<QStringList> parse(const QByteArray& utf8)
{
    const QString text = QString::fromUtf8(utf8.startsWith("\xEF\xBB\xBF") ? utf8.mid(3) : utf8);
    std::vector<QStringList> rows;
    QStringList fields;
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
            rows.push_back(fields);
            fields.clear();
            lineHasContent = false;
        } else {
            field += c;
            lineHasContent = true;
        }
    }
    if (lineHasContent || !field.isEmpty() || !fields.isEmpty()) {
        fields.append(field);
        rows.push_back(fields);
    }
    return rows;
}

QByteArray write(const std::vector<QStringList>& rows, bool withBom)
{
    QString out;
    for (const QStringList& row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i)
                out += u',';
            const QString& f = row[i];
            if (f.contains(u',') || f.contains(u'"') || f.contains(u'\n') || f.contains(u'\r')) {
                QString q = f;
                q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
                out += u'"';
                out += q;
                out += u'"';
            } else {
                out += f;
            }
        }
        out += QStringLiteral("\r\n");
    }
    QByteArray bytes = out.toUtf8();
    if (withBom)
        bytes.prepend("\xEF\xBB\xBF");
    return bytes;
}

} // namespace csv
