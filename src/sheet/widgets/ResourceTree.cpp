/*
 * Converts resource nodes to tree widget items and back. fill rebuilds the tree recursively, one
 * text column per item. read walks down from the invisible root. Child order is kept, so read
 * after fill returns the same texts in the same shape.
 */
#include "sheet/widgets/ResourceTree.h"

#include <QTreeWidget>

namespace resourcetree {

namespace {

QList<QTreeWidgetItem*> makeItems(const std::vector<ResourceNode>& nodes)
{
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(nodes.size()));
    for (const ResourceNode& node : nodes) {
        auto* item = new QTreeWidgetItem(QStringList{node.text});
        item->addChildren(makeItems(node.children));
        items.append(item);
    }
    return items;
}

} // namespace

void fill(QTreeWidget* tree, const std::vector<ResourceNode>& nodes)
{
    // Earlier items are discarded, so repeated fills don't accumulate.
    tree->clear();
    tree->addTopLevelItems(makeItems(nodes));
}

std::vector<ResourceNode> readChildren(const QTreeWidgetItem* item)
{
    std::vector<ResourceNode> nodes;
    nodes.reserve(size_t(item->childCount()));
    for (int i = 0; i < item->childCount(); ++i) {
        const QTreeWidgetItem* child = item->child(i);
        nodes.push_back({child->text(0), readChildren(child)});
    }
    return nodes;
}

std::vector<ResourceNode> read(const QTreeWidget* tree)
{
    return readChildren(tree->invisibleRootItem());
}

} // namespace resourcetree
