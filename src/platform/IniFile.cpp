/*
 * Keeps an initialisation file as its list of text lines and answers lookups by scanning them, so
 * lines it never changes are written back as they were. load reads the file within the settings
 * size limit and decodes it from GBK. parse drops a byte-order mark, turns CRLF into LF and splits
 * the text into lines. findSection and findKey find lines by names compared without letter case,
 * and value, contains and setValue build on them. toText joins the lines with CRLF, and save
 * encodes the text to GBK and writes it through AtomicFile.
 */
#include "platform/IniFile.h"

#include "platform/AtomicFile.h"
#include "platform/InputFile.h"
#include "platform/TextCodec.h"

#include <QFile>

namespace {

bool isSectionLine(const QString& line, QString* name = nullptr)
{
    const QString t = line.trimmed();
    // "[]" passes with an empty name.
    if (t.size() < 2 || !t.startsWith(u'[') || !t.endsWith(u']'))
        return false;
    if (name)
        *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

bool isComment(const QString& t)
{
    // Blank lines and lines starting with ';' or '#' are never taken for keys.
    return t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#');
}

} // namespace

bool IniFile::load(const QString& path)
{
    QByteArray bytes;
    if (!inputfile::readAll(path, inputfile::kSettingsLimit, bytes)) {
        // A failed load leaves an empty document, not the lines of an earlier one.
        m_lines.clear();
        return false;
    }
    parse(textcodec::fromGbk(bytes));
    return true;
}

void IniFile::parse(const QString& text)
{
    QString t = text;
    if (t.startsWith(QChar(0xFEFF)))
        t.remove(0, 1);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_lines = t.split(u'\n');
    // toText ends every line with CRLF, so dropping the empty piece after the last break keeps a
    // file's single final break from doubling on each save.
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
}

int IniFile::findSection(const QString& section) const
{
    QString name;
    // The first matching section wins; a later duplicate is never read or written.
    for (int i = 0; i < m_lines.size(); ++i)
        if (isSectionLine(m_lines[i], &name) && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int IniFile::findKey(int sectionLine, const QString& key) const
{
    for (int i = sectionLine + 1; i < m_lines.size(); ++i) {
        const QString& line = m_lines[i];
        if (isSectionLine(line))
            break;
        const QString t = line.trimmed();
        if (isComment(t))
            continue;
        const qsizetype eq = t.indexOf(u'=');
        // eq > 0 means "=x" never matches a key; the name is the trimmed text before the first
        // '='.
        if (eq > 0 && t.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool IniFile::contains(const QString& section, const QString& key) const
{
    const int s = findSection(section);
    return s >= 0 && findKey(s, key) >= 0;
}

QString IniFile::value(const QString& section, const QString& key, const QString& def) const
{
    const int s = findSection(section);
    const int k = s >= 0 ? findKey(s, key) : -1;
    if (k < 0)
        return def;
    const QString& line = m_lines[k];
    // The value is everything after the first '=', trimmed: "a = b=c" gives "b=c".
    return line.mid(line.indexOf(u'=') + 1).trimmed();
}

int IniFile::intValue(const QString& section, const QString& key, int def) const
{
    bool ok = false;
    // A missing key gives an empty text, toInt fails on it, and so the default is returned.
    const int v = value(section, key).toInt(&ok);
    return ok ? v : def;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& text)
{
    // A value is one line: a line break in it (a folder may be named so) would write keys
    // and sections of its own into the file.
    QString value = text;
    value.remove(u'\r').remove(u'\n');
    int s = findSection(section);
    if (s < 0) {
        m_lines.append(QStringLiteral("[%1]").arg(section));
        m_lines.append(key + u'=' + value);
        return;
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        const QString& line = m_lines[k];
        // The key's own spelling and spacing before '=' are kept.
        m_lines[k] = line.left(line.indexOf(u'=')) + u'=' + value;
        return;
    }
    // After the section's last key, before trailing blank lines.
    int at = s + 1;
    for (int i = s + 1; i < m_lines.size() && !isSectionLine(m_lines[i]); ++i)
        if (!m_lines[i].trimmed().isEmpty())
            at = i + 1;
    m_lines.insert(at, key + u'=' + value);
}

QString IniFile::toText() const
{
    QString out;
    for (const QString& l : m_lines)
        out += l + QStringLiteral("\r\n");
    return out;
}

bool IniFile::save(const QString& path, QString* error) const
{
    return AtomicFile::writeFile(path, textcodec::toGbk(toText()), error);
}
