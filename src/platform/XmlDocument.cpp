#include "platform/XmlDocument.h"

#include "platform/AtomicFile.h"
#include "platform/InputFile.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace xml {

namespace {

constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_declaration
    | pugi::parse_pi | pugi::parse_doctype;
// The declaration is written only when the document has one: a file read without it stays so.
constexpr unsigned kFormatOptions = pugi::format_indent | pugi::format_no_declaration;
const QByteArray kBom("\xEF\xBB\xBF", 3);
// Real files nest five levels. Saving indents every line by its depth, so a file of thousands of
// nested elements would grow as the square of its depth on the next save.
constexpr int kMaxDepth = 64;

char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// The declaration's encoding name, from the first bytes of a file that has no byte-order mark.
QByteArray declaredEncoding(const QByteArray& bytes)
{
    if (!bytes.startsWith("<?xml"))
        return {};
    const qsizetype end = bytes.indexOf("?>");
    if (end < 0)
        return {};
    const QByteArray decl = bytes.left(end);
    // The pseudo-attribute itself, not the end of a longer name.
    qsizetype at = decl.indexOf("encoding");
    while (at > 0 && decl[at - 1] != ' ' && decl[at - 1] != '\t' && decl[at - 1] != '\r' && decl[at - 1] != '\n')
        at = decl.indexOf("encoding", at + 1);
    if (at <= 0)
        return {};
    qsizetype i = at + 8;
    while (i < decl.size() && (decl[i] == ' ' || decl[i] == '\t' || decl[i] == '\r' || decl[i] == '\n' || decl[i] == '='))
        ++i;
    if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\''))
        return {};
    const char quote = decl[i];
    const qsizetype close = decl.indexOf(quote, i + 1);
    if (close < 0)
        return {};
    return decl.mid(i + 1, close - i - 1).trimmed().toLower();
}

// Whether a declaration anywhere among the document's top nodes names UTF-8.
bool declaresUtf8(const pugi::xml_document& doc)
{
    for (pugi::xml_node n : doc.children()) {
        if (n.type() != pugi::node_declaration)
            continue;
        const QByteArray enc = QByteArray(n.attribute("encoding").value()).trimmed().toLower();
        if (enc == "utf-8" || enc == "utf8")
            return true;
    }
    return false;
}

bool isUtf8Declared(const QByteArray& start)
{
    const QByteArray enc = declaredEncoding(start);
    return enc == "utf-8" || enc == "utf8";
}

QString statusText(pugi::xml_parse_status s)
{
    switch (s) {
    case pugi::status_out_of_memory: return QStringLiteral("内存不足");
    case pugi::status_unrecognized_tag: return QStringLiteral("无法识别的标记");
    case pugi::status_bad_pi: return QStringLiteral("处理指令或声明有误");
    case pugi::status_bad_comment: return QStringLiteral("注释有误");
    case pugi::status_bad_cdata: return QStringLiteral("CDATA 段有误");
    case pugi::status_bad_doctype: return QStringLiteral("文档类型声明有误");
    case pugi::status_bad_pcdata: return QStringLiteral("文本内容有误");
    case pugi::status_bad_start_element: return QStringLiteral("开始标记有误");
    case pugi::status_bad_attribute: return QStringLiteral("属性有误");
    case pugi::status_bad_end_element: return QStringLiteral("结束标记有误");
    case pugi::status_end_element_mismatch: return QStringLiteral("开始标记与结束标记不匹配");
    case pugi::status_append_invalid_root: return QStringLiteral("根元素有误");
    case pugi::status_no_document_element: return QStringLiteral("文件中没有内容");
    default: return QStringLiteral("格式错误");
    }
}

// The offset of the first element nested deeper than kMaxDepth, or -1. Walked without recursion:
// the tree may be as deep as the file is long.
ptrdiff_t tooDeepElement(const pugi::xml_document& doc)
{
    int depth = 0;
    pugi::xml_node n = doc.first_child();
    while (n) {
        if (n.type() == pugi::node_element && depth + 1 > kMaxDepth)
            return n.offset_debug();
        if (n.first_child()) {
            n = n.first_child();
            ++depth;
            continue;
        }
        while (n && !n.next_sibling()) {
            n = n.parent();
            --depth;
            if (n == doc)
                return -1;
        }
        if (n)
            n = n.next_sibling();
    }
    return -1;
}

// Collects pugixml's output with CR LF line ends: the library files are edited with
// Windows tools that expect them.
class CrLfWriter : public pugi::xml_writer {
public:
    explicit CrLfWriter(QByteArray& out) : m_out(out) {}
    void write(const void* data, size_t size) override
    {
        const char* p = static_cast<const char*>(data);
        const char* end = p + size;
        while (p < end) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
            if (!nl) {
                m_out.append(p, end - p);
                break;
            }
            m_out.append(p, nl - p);
            m_out.append("\r\n", 2);
            p = nl + 1;
        }
    }

private:
    QByteArray& m_out;
};

// GBK lacks many characters (an imported exchange file may bring them); they are written as
// character references instead of being lost as question marks.
QByteArray toGbkKeepingEverything(const QString& text)
{
    const QByteArray bytes = textcodec::toGbk(text);
    if (textcodec::fromGbk(bytes) == text)
        return bytes;
    QString safe;
    safe.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const QString one = text.mid(i, pair ? 2 : 1);
        if (textcodec::fromGbk(textcodec::toGbk(one)) == one)
            safe += one;
        else
            safe += QStringLiteral("&#x") + QString::number(one.toUcs4().value(0), 16).toUpper() + u';';
        if (pair)
            ++i;
    }
    return textcodec::toGbk(safe);
}

} // namespace

XmlDocument::XmlDocument()
{
    reset();
}

XmlDocument::XmlDocument(const XmlDocument& other)
    : m_encoding(other.m_encoding), m_error(other.m_error), m_errorLine(other.m_errorLine), m_errorColumn(other.m_errorColumn)
{
    m_doc.reset(other.m_doc);
}

XmlDocument& XmlDocument::operator=(const XmlDocument& other)
{
    if (this != &other) {
        m_doc.reset(other.m_doc);
        m_encoding = other.m_encoding;
        m_error = other.m_error;
        m_errorLine = other.m_errorLine;
        m_errorColumn = other.m_errorColumn;
    }
    return *this;
}

void XmlDocument::reset(const char* declaredEncodingName, const char* rootName)
{
    m_doc.reset();
    pugi::xml_node decl = m_doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = declaredEncodingName;
    m_doc.append_child(rootName);
    m_encoding = XmlEncoding::Utf8Bom;
    m_error.clear();
    m_errorLine = m_errorColumn = 0;
}

void XmlDocument::setDeclaredEncoding(const char* name)
{
    pugi::xml_node decl = m_doc.first_child();
    if (decl.type() != pugi::node_declaration) {
        decl = m_doc.prepend_child(pugi::node_declaration);
        decl.append_attribute("version") = "1.0";
    }
    pugi::xml_attribute a = decl.attribute("encoding");
    if (!a)
        a = decl.append_attribute("encoding");
    a = name;
}

bool XmlDocument::load(const QString& path)
{
    QFile f;
    QString why;
    if (!inputfile::open(f, path, inputfile::kLibraryLimit, &why)) {
        m_doc.reset();
        m_error = QStringLiteral("无法打开文件“%1”：%2").arg(QDir::toNativeSeparators(path), why);
        m_errorLine = m_errorColumn = 0;
        return false;
    }
    // UTF-8 files (the usual case) are read straight into a buffer the document takes over,
    // so loading costs little more than parsing.
    const qint64 size = f.size();
    if (size > 0 && size < (qint64(1) << 31)) {
        char head[256];
        const qint64 n = f.peek(head, sizeof head);
        const QByteArray start = QByteArray::fromRawData(head, qsizetype(qMax<qint64>(n, 0)));
        const bool bom = start.startsWith(kBom);
        if (bom || isUtf8Declared(start)) {
            void* buffer = pugi::get_memory_allocation_function()(size_t(size));
            if (!buffer) {
                m_error = QStringLiteral("无法打开文件“%1”：内存不足").arg(QDir::toNativeSeparators(path));
                return false;
            }
            if (f.read(static_cast<char*>(buffer), size) != size) {
                pugi::get_memory_deallocation_function()(buffer);
                m_doc.reset();
                m_error = QStringLiteral("无法读取文件“%1”：%2").arg(QDir::toNativeSeparators(path), f.errorString());
                return false;
            }
            m_error.clear();
            m_errorLine = m_errorColumn = 0;
            m_encoding = bom ? XmlEncoding::Utf8Bom : XmlEncoding::Utf8;
            // pugixml skips the byte-order mark itself.
            const pugi::xml_parse_result r = m_doc.load_buffer_inplace_own(buffer, size_t(size), kParseOptions, pugi::encoding_utf8);
            if (r && tooDeepElement(m_doc) < 0)
                return true;
            QByteArray bytes;
            inputfile::readAll(path, inputfile::kLibraryLimit, bytes);
            return loadBytes(bytes, path);  // the same failure, with line and column (parsing changed the buffer)
        }
    }
    return loadBytes(f.readAll(), path);
}

bool XmlDocument::loadBytes(const QByteArray& bytes, const QString& fileName)
{
    m_error.clear();
    m_errorLine = m_errorColumn = 0;
    QByteArray utf8;
    if (bytes.startsWith(kBom)) {
        m_encoding = XmlEncoding::Utf8Bom;
        utf8 = bytes.mid(3);
    } else {
        if (isUtf8Declared(bytes)) {
            m_encoding = XmlEncoding::Utf8;
            utf8 = bytes;
        } else {
            m_encoding = XmlEncoding::Gbk;
            utf8 = textcodec::fromGbk(bytes).toUtf8();
        }
    }
    const pugi::xml_parse_result r = m_doc.load_buffer(utf8.constData(), size_t(utf8.size()), kParseOptions, pugi::encoding_utf8);
    const ptrdiff_t deep = r ? tooDeepElement(m_doc) : -1;
    if (r && deep < 0)
        return true;

    m_doc.reset();
    const qsizetype offset = qBound<qsizetype>(0, qsizetype(r ? deep : r.offset), utf8.size());
    int line = 1;
    int column = 1;
    for (qsizetype i = 0; i < offset; ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++column;
        }
    }
    m_errorLine = line;
    m_errorColumn = column;
    // Where and what for support, in brackets: the user needs to know the file is broken.
    m_error = QStringLiteral("文件“%1”的内容有错误，无法读取（第 %2 行，第 %3 列：%4）。")
                  .arg(QDir::toNativeSeparators(fileName))
                  .arg(line)
                  .arg(column)
                  .arg(r ? QStringLiteral("元素嵌套超过 %1 层").arg(kMaxDepth) : statusText(r.status));
    return false;
}

QByteArray XmlDocument::toBytes() const
{
    QByteArray out;
    out.reserve(64 * 1024);
    if (m_encoding == XmlEncoding::Utf8Bom)
        out.append(kBom);
    CrLfWriter w(out);
    if (m_encoding == XmlEncoding::Gbk && declaresUtf8(m_doc)) {
        // Read as GBK although a declaration says UTF-8 (it did not stand at the start of the
        // file): written as GBK under that declaration, the file would read back as other text.
        pugi::xml_document copy;
        copy.reset(m_doc);
        for (pugi::xml_node n : copy.children())
            if (n.type() == pugi::node_declaration)
                n.attribute("encoding").set_value("GBK");
        copy.save(w, "  ", kFormatOptions, pugi::encoding_utf8);
    } else {
        m_doc.save(w, "  ", kFormatOptions, pugi::encoding_utf8);
    }
    if (m_encoding == XmlEncoding::Gbk)
        return toGbkKeepingEverything(QString::fromUtf8(out));
    return out;
}

bool XmlDocument::save(const QString& path, QString* error) const
{
    QString why;
    if (AtomicFile::writeFile(path, toBytes(), &why))
        return true;
    if (error)
        *error = QStringLiteral("无法保存文件“%1”：%2").arg(QDir::toNativeSeparators(path), why);
    return false;
}

bool sameName(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (lowerAscii(*a) != lowerAscii(*b))
            return false;
    return *a == *b;
}

pugi::xml_node firstChild(pugi::xml_node parent, const char* name)
{
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element && sameName(n.name(), name))
            return n;
    return {};
}

std::vector<pugi::xml_node> children(pugi::xml_node parent, const char* name)
{
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element && sameName(n.name(), name))
            out.push_back(n);
    return out;
}

pugi::xml_attribute attribute(pugi::xml_node node, const char* name)
{
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        if (sameName(a.name(), name))
            return a;
    return {};
}

QString attributeText(pugi::xml_node node, const char* name)
{
    return QString::fromUtf8(attribute(node, name).value());
}

void setAttributeText(pugi::xml_node node, const char* name, const QString& value)
{
    pugi::xml_attribute a = attribute(node, name);
    if (!a)
        a = node.append_attribute(name);
    a.set_value(value.toUtf8().constData());
}

void appendAttribute(pugi::xml_node node, const char* name, const QString& value)
{
    node.append_attribute(name).set_value(value.toUtf8().constData());
}

} // namespace xml
