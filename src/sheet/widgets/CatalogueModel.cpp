/*
 * Presents a flat vector of catalogue nodes, each naming its parent by index, as a three-column Qt
 * tree model. setNodes rebuilds, in one model reset, a child list for each parent and each node's
 * position among its siblings. Every index carries its node number as its internal id, so node(),
 * rowCount() and index() look it up directly. parent() rebuilds the parent's index from the stored
 * position, without searching.
 */
#include "sheet/widgets/CatalogueModel.h"

#include "sheet/widgets/TreeIcons.h"

CatalogueModel::CatalogueModel(QObject* parent)
    : QAbstractItemModel(parent)
    , m_children(1)
{
    m_icons[cnChapter] = treeicons::chapter();
    m_icons[cnSummary] = treeicons::summary();
    m_icons[cnMember] = treeicons::member();
}

void CatalogueModel::setNodes(std::vector<CatalogueNode> nodes)
{
    beginResetModel();
    m_nodes = std::move(nodes);
    m_children.assign(m_nodes.size() + 1, {});
    m_position.assign(m_nodes.size(), 0);
    for (int i = 0; i < int(m_nodes.size()); ++i) {
        // parent + 1 maps the top level's parent of -1 to slot 0, so a node with parent 2 lands in
        // slot 3. Nodes are appended in vector order, so siblings keep the list's order.
        std::vector<int>& siblings = m_children[size_t(m_nodes[size_t(i)].parent + 1)];
        m_position[size_t(i)] = int(siblings.size());
        siblings.push_back(i);
    }
    endResetModel();
}

const std::vector<int>& CatalogueModel::childrenOf(int node) const
{
    return m_children[size_t(node + 1)];
}

const CatalogueNode* CatalogueModel::node(const QModelIndex& index) const
{
    // Rejects indexes of other models and ids beyond the current node list, such as ones kept from
    // before a reset.
    if (!index.isValid() || index.model() != this || index.internalId() >= m_nodes.size())
        return nullptr;
    return &m_nodes[size_t(index.internalId())];
}

QModelIndex CatalogueModel::indexOfNode(int node) const
{
    if (node < 0 || node >= int(m_nodes.size()))
        return {};
    return createIndex(m_position[size_t(node)], 0, quintptr(node));
}

QModelIndex CatalogueModel::index(int row, int column, const QModelIndex& parent) const
{
    // Only column 0 has children, but any of the three columns of an existing row can be
    // addressed.
    if (column < 0 || column >= 3 || row < 0 || (parent.isValid() && parent.column() != 0))
        return {};
    const int p = parent.isValid() ? int(parent.internalId()) : -1;
    const std::vector<int>& children = childrenOf(p);
    if (row >= int(children.size()))
        return {};
    return createIndex(row, column, quintptr(children[size_t(row)]));
}

QModelIndex CatalogueModel::parent(const QModelIndex& child) const
{
    const CatalogueNode* n = node(child);
    if (!n || n->parent < 0)
        return {};
    return indexOfNode(n->parent);
}

int CatalogueModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(childrenOf(-1).size());
    if (parent.column() != 0 || !node(parent))
        return 0;
    return int(childrenOf(int(parent.internalId())).size());
}

int CatalogueModel::columnCount(const QModelIndex&) const
{
    return 3;
}

QVariant CatalogueModel::data(const QModelIndex& index, int role) const
{
    const CatalogueNode* n = node(index);
    if (!n)
        return {};
    switch (index.column()) {
    case NameColumn:
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
            // A wrapped member name stays on the node's one line.
            QString name = n->name;
            // The tooltip keeps the line breaks; replace changes only the local copy.
            return role == Qt::DisplayRole ? name.replace(u'\r', u' ').replace(u'\n', u' ') : name;
        }
        if (role == Qt::DecorationRole)
            return m_icons[n->kind];
        break;
    case RowColumn:
        if (role == Qt::DisplayRole)
            return n->row;
        break;
    case KindColumn:
        if (role == Qt::DisplayRole)
            return int(n->kind);
        break;
    }
    return {};
}

QVariant CatalogueModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn:
        return QStringLiteral("名称");
    case RowColumn:
        return QStringLiteral("行号");
    case KindColumn:
        return QStringLiteral("类型");
    }
    return {};
}

Qt::ItemFlags CatalogueModel::flags(const QModelIndex& index) const
{
    return node(index) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
