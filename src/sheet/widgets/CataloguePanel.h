#pragma once

#include "sheet/Catalogue.h"
#include "sheet/ResourceLibrary.h"

#include <QWidget>

#include <vector>

class CatalogueModel;
class QTabWidget;
class QToolButton;
class QTreeView;
class QTreeWidget;

// The left panel of a sheet window: the project catalogue ("工程 ") and the resource
// library ("资源库") on two pages. It only shows; the sheet window fills it and acts on
// what the user picks.
class CataloguePanel : public QWidget {
    Q_OBJECT
public:
    explicit CataloguePanel(QWidget* parent = nullptr);

    QTabWidget* pages() const { return m_pages; }
    QToolButton* BtnRefIndex() const { return m_refresh; }
    QTreeView* cxTreeIndex() const { return m_index; }
    CatalogueModel* catalogue() const { return m_catalogue; }
    QTreeWidget* TreeViewSource() const { return m_source; }

    // Shows the nodes, the whole tree expanded.
    void setCatalogue(std::vector<CatalogueNode> nodes);
    void setResources(const std::vector<ResourceNode>& nodes);

Q_SIGNALS:
    void refreshRequested();
    // A catalogue node was double-clicked: bring its row into view.
    void rowRequested(int row);
    // A resource entry was double-clicked: append its text to the current cell.
    void textRequested(const QString& text);

private:
    QTabWidget* m_pages;
    QToolButton* m_refresh;
    QTreeView* m_index;
    CatalogueModel* m_catalogue;
    QTreeWidget* m_source;
};
