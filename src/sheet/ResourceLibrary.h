#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// One entry of the resource library: a folder (a top-level entry with entries below it)
// or a ready-made text.
struct ResourceNode {
    QString text;
    std::vector<ResourceNode> children;

    bool operator==(const ResourceNode&) const = default;
};

// The resource library file Source.Sys: one line per entry in depth-first order, as many
// TABs as the entry's depth, its text, CR LF; GBK. Read leniently as users edit it by
// hand: a line may end in LF or CR alone and blanks count as levels like TABs.
class ResourceLibrary {
public:
    static QString fileName() { return QStringLiteral("Source.Sys"); }
    // Source.Sys in the program folder.
    static QString defaultPath();

    // Replaces the tree by the text's. On a line nested deeper than one level below the
    // entry before it, false with errorString() naming the line, its level and its text;
    // the tree is then empty.
    bool parse(const QString& text);
    // A missing file reads as an empty library, which is no error.
    bool load(const QString& path);
    // The file's bytes for the tree.
    QByteArray toBytes() const;
    // Writes the file atomically; false with errorString() when a text cannot be written
    // in GBK or the file cannot be written (the old file then stays as it was).
    bool save(const QString& path);

    QString errorString() const { return m_error; }

    std::vector<ResourceNode>& nodes() { return m_nodes; }
    const std::vector<ResourceNode>& nodes() const { return m_nodes; }

    // An entry's text as typed: blanks around it dropped (leading ones would read back as
    // levels) and line breaks inside it made blanks (they would split the entry in two).
    static QString cleanText(const QString& typed);

private:
    std::vector<ResourceNode> m_nodes;
    QString m_error;
};
