#include "sheet/ResourceLibrary.h"

#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "platform/InputFile.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QFileInfo>

QString ResourceLibrary::defaultPath()
{
    return programFile(fileName());
}

bool ResourceLibrary::parse(const QString& text)
{
    m_nodes.clear();
    m_error.clear();
    // The entry last added at each depth; only the vector holding a popped entry ever
    // grows, so the pointers left on the stack stay valid.
    std::vector<ResourceNode*> path;
    const qsizetype n = text.size();
    qsizetype pos = 0;
    int lineNo = 0;
    while (pos < n) {
        qsizetype end = pos;
        while (end < n && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        ++lineNo;
        qsizetype start = pos;
        while (start < end && (text[start] == u'\t' || text[start] == u' '))
            ++start;
        const int level = int(start - pos);
        const QString nodeText = text.mid(start, end - start);
        // CR LF, LF or CR ends the line; a break at the very end starts no further line.
        pos = end;
        if (pos < n)
            pos += text[pos] == u'\r' && pos + 1 < n && text[pos + 1] == u'\n' ? 2 : 1;

        // The first line is a top-level entry whatever its indentation; any later one may
        // go at most one level below the entry before it, or back up to any level.
        int depth = path.empty() ? 0 : level;
        if (depth > int(path.size())) {
            m_nodes.clear();
            m_error = QStringLiteral("第 %1 行的层级无效（%2 级，上一项是 %3 级）：“%4”")
                          .arg(lineNo)
                          .arg(level)
                          .arg(path.size() - 1)
                          .arg(nodeText);
            return false;
        }
        std::vector<ResourceNode>& siblings = depth == 0 ? m_nodes : path[size_t(depth) - 1]->children;
        siblings.push_back(ResourceNode{nodeText, {}});
        path.resize(size_t(depth));
        path.push_back(&siblings.back());
    }
    return true;
}

bool ResourceLibrary::load(const QString& path)
{
    m_nodes.clear();
    m_error.clear();
    if (!QFileInfo::exists(path))
        return true;
    QByteArray bytes;
    if (!inputfile::readAll(path, inputfile::kSettingsLimit, bytes, &m_error))
        return false;
    return parse(textcodec::fromGbk(bytes));
}

namespace {

void writeNodes(const std::vector<ResourceNode>& nodes, int depth, QString& out)
{
    for (const ResourceNode& node : nodes) {
        out += QString(depth, u'\t');
        // Whatever a caller put in, the line must read back as this one entry at this depth.
        QString text = node.text;
        text.replace(u'\r', u' ').replace(u'\n', u' ');
        qsizetype lead = 0;
        while (lead < text.size() && (text[lead] == u'\t' || text[lead] == u' '))
            ++lead;
        out += QStringView(text).mid(lead);
        out += QStringLiteral("\r\n");
        writeNodes(node.children, depth + 1, out);
    }
}

const ResourceNode* firstNotInGbk(const std::vector<ResourceNode>& nodes)
{
    for (const ResourceNode& node : nodes) {
        if (textcodec::fromGbk(textcodec::toGbk(node.text)) != node.text)
            return &node;
        if (const ResourceNode* inner = firstNotInGbk(node.children))
            return inner;
    }
    return nullptr;
}

} // namespace

QByteArray ResourceLibrary::toBytes() const
{
    QString out;
    writeNodes(m_nodes, 0, out);
    return textcodec::toGbk(out);
}

bool ResourceLibrary::save(const QString& path)
{
    m_error.clear();
    // The file is GBK: a character it cannot hold would come back as a question mark.
    if (const ResourceNode* bad = firstNotInGbk(m_nodes)) {
        m_error = QStringLiteral("“%1”中有不能保存为 GBK 编码的字符").arg(bad->text);
        return false;
    }
    return AtomicFile::writeFile(path, toBytes(), &m_error);
}

QString ResourceLibrary::cleanText(const QString& typed)
{
    QString text = typed.trimmed();
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\r', u' ').replace(u'\n', u' ');
    return text;
}
