#pragma once

#include "sheet/Catalogue.h"

#include <QAbstractItemModel>
#include <QIcon>

#include <vector>

// The catalogue tree over a flat node list: column 0 the name with the kind's picture,
// and two columns the panel hides, the grid row and the node kind. Filled in one reset,
// so a catalogue of tens of thousands of nodes costs no item objects.
class CatalogueModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Column { NameColumn = 0, RowColumn = 1, KindColumn = 2 };

    explicit CatalogueModel(QObject* parent = nullptr);

    void setNodes(std::vector<CatalogueNode> nodes);
    const std::vector<CatalogueNode>& nodes() const { return m_nodes; }
    // The node an index stands for, or null.
    const CatalogueNode* node(const QModelIndex& index) const;
    QModelIndex indexOfNode(int node) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const std::vector<int>& childrenOf(int node) const;

    std::vector<CatalogueNode> m_nodes;
    std::vector<std::vector<int>> m_children;  // [0] the top level, [i + 1] node i's children
    std::vector<int> m_position;               // each node's place among its siblings
    QIcon m_icons[3];
};
