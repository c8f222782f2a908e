#pragma once

#include "sheet/ResourceLibrary.h"

#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

// The resource library in a tree widget, and back: the tree panel of a sheet window and
// the maintenance window show the same entries.
namespace resourcetree {

void fill(QTreeWidget* tree, const std::vector<ResourceNode>& nodes);
std::vector<ResourceNode> read(const QTreeWidget* tree);
// The text entries below an item, in order.
std::vector<ResourceNode> readChildren(const QTreeWidgetItem* item);

} // namespace resourcetree
