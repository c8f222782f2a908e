#pragma once

#include <pugixml.hpp>

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <vector>

// The XML files of the program folder (GcData.XML, AreaData.XML, AreaExp.XML) are edited by
// hand and by older tools, so a document is kept whole: comments, the declaration and every
// element or attribute the program does not know survive a save. Names are looked up without
// regard to ASCII letter case because hand-edited files spell `type` and `Type` alike.
namespace xml {

// How the bytes of a file were encoded; a save writes them back the same way.
enum class XmlEncoding {
    Utf8Bom,  // UTF-8 with the byte-order mark EF BB BF
    Utf8,     // UTF-8 without a byte-order mark, declared as such
    Gbk,      // anything else: the Chinese code page the "GB2312" declaration stands for
};

class XmlDocument {
public:
    XmlDocument();
    XmlDocument(const XmlDocument& other);
    XmlDocument& operator=(const XmlDocument& other);

    // A document set up in memory: the declaration (version "1.0", the given encoding name)
    // and an empty root element. Written as UTF-8 with the byte-order mark until read from a file.
    void reset(const char* declaredEncoding = "GB2312", const char* rootName = "root");

    // Reads and parses a whole file. On failure the document is empty, false is returned and
    // errorString() names the file and, for malformed XML, the line and column.
    bool load(const QString& path);
    // Parses bytes as they would be read from a file; `fileName` is only used in the error text.
    bool loadBytes(const QByteArray& bytes, const QString& fileName = QString());

    // The file's bytes: encoding as read, two spaces per level, CR LF line ends.
    QByteArray toBytes() const;
    // Atomic: a temporary file renamed over the old one. The error text is Chinese.
    bool save(const QString& path, QString* error = nullptr) const;

    QString errorString() const { return m_error; }
    int errorLine() const { return m_errorLine; }
    int errorColumn() const { return m_errorColumn; }

    XmlEncoding encoding() const { return m_encoding; }
    void setEncoding(XmlEncoding e) { m_encoding = e; }
    // Sets the declaration's encoding attribute (adding a declaration when there is none).
    void setDeclaredEncoding(const char* name);

    pugi::xml_document& document() { return m_doc; }
    const pugi::xml_document& document() const { return m_doc; }
    // The root element; empty when the document has none.
    pugi::xml_node root() const { return m_doc.document_element(); }

private:
    pugi::xml_document m_doc;
    XmlEncoding m_encoding = XmlEncoding::Utf8Bom;
    QString m_error;
    int m_errorLine = 0;
    int m_errorColumn = 0;
};

// Element and attribute names compare without regard to ASCII letter case.
bool sameName(const char* a, const char* b);
// The first child element of `parent` with that name; an empty node when there is none.
pugi::xml_node firstChild(pugi::xml_node parent, const char* name);
// Every child element of `parent` with that name, in document order.
std::vector<pugi::xml_node> children(pugi::xml_node parent, const char* name);
pugi::xml_attribute attribute(pugi::xml_node node, const char* name);
// A missing attribute reads as empty text.
QString attributeText(pugi::xml_node node, const char* name);
// Sets an attribute found by name ignoring case where it stands, else appends it.
void setAttributeText(pugi::xml_node node, const char* name, const QString& value);
// Appends an attribute even when one of that name exists (entries are written whole).
void appendAttribute(pugi::xml_node node, const char* name, const QString& value);

inline QString text(const char* utf8) { return QString::fromUtf8(utf8); }

} // namespace xml
