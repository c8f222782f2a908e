#pragma once

#include <QString>
#include <QStringList>

// A small initialisation file in GBK: sections and keys match without regard to letter
// case, and writing keeps the order of keys, comments and everything it does not know.
class IniFile {
public:
    IniFile() = default;

    // A missing file gives an empty document and false.
    bool load(const QString& path);
    void parse(const QString& text);

    bool contains(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key, const QString& def = QString()) const;
    // The whole text converted as one integer; empty or anything else gives the default.
    int intValue(const QString& section, const QString& key, int def) const;

    void setValue(const QString& section, const QString& key, const QString& value);
    QString toText() const;
    // Atomic: a temporary file renamed over the old one.
    bool save(const QString& path, QString* error = nullptr) const;

private:
    int findSection(const QString& section) const;
    int findKey(int sectionLine, const QString& key) const;

    QStringList m_lines;
};
