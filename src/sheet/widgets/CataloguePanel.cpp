/*
 * Builds a two-page panel: the first page puts a strip holding a refresh button above a tree view
 * on a CatalogueModel, and the second page holds a plain tree widget of resource entries. Both
 * trees give every row one fixed height through a delegate, which matches their uniform-row-height
 * setting. setCatalogue and setResources replace what each tree shows. User actions leave the
 * panel only as signals: a refresh click, the row of a double-clicked catalogue node, or the text
 * of a double-clicked resource leaf.
 */
#include "sheet/widgets/CataloguePanel.h"

#include "sheet/widgets/CatalogueModel.h"
#include "sheet/widgets/ResourceTree.h"
#include "sheet/widgets/TreeIcons.h"

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace {

// Rows of one fixed height, as the trees of the panel have them.
class RowHeightDelegate : public QStyledItemDelegate {
public:
    RowHeightDelegate(int height, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_height(height)
    {
    }
    // Keeps the width the base delegate computes and replaces only the height. For example, a base
    // hint of 120x22 becomes 120x19 in the catalogue tree.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(m_height);
        return s;
    }

private:
    // Pixel height of every row, set once by the constructor.
    int m_height;
};

} // namespace

CataloguePanel::CataloguePanel(QWidget* parent)
    : QWidget(parent)
{
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    m_pages->setDocumentMode(true);

    // The catalogue page: a strip with the refresh button over the tree.
    auto* indexPage = new QWidget;
    auto* strip = new QWidget(indexPage);
    // The 21 px button plus the 1 px top and bottom layout margins fills this 23 px strip exactly.
    strip->setFixedHeight(23);
    m_refresh = new QToolButton(strip);
    m_refresh->setObjectName(QStringLiteral("BtnRefIndex"));
    m_refresh->setAutoRaise(true);
    m_refresh->setIcon(treeicons::refresh());
    m_refresh->setText(QStringLiteral("刷新"));
    m_refresh->setToolTip(QStringLiteral("刷新工程目录"));
    m_refresh->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_refresh->setFixedHeight(21);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(2, 1, 2, 1);
    stripLayout->addWidget(m_refresh);
    stripLayout->addStretch();

    // The model's parent is the panel, not the view, so it lives as long as the panel and
    // catalogue() can hand it out.
    m_catalogue = new CatalogueModel(this);
    m_index = new QTreeView(indexPage);
    m_index->setObjectName(QStringLiteral("cxTreeIndex"));
    m_index->setModel(m_catalogue);
    m_index->setHeaderHidden(true);
    // These columns stay in the model but are not displayed.
    m_index->setColumnHidden(CatalogueModel::RowColumn, true);
    m_index->setColumnHidden(CatalogueModel::KindColumn, true);
    m_index->setColumnWidth(CatalogueModel::NameColumn, 150);
    m_index->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every row is as high as the next, so a long catalogue lays out at once.
    m_index->setUniformRowHeights(true);
    // The delegate's parent is the view, so it is deleted with it.
    m_index->setItemDelegate(new RowHeightDelegate(19, m_index));
    // A double-click is handled by the rowRequested connection below instead of toggling
    // expansion.
    m_index->setExpandsOnDoubleClick(false);
    m_index->setTextElideMode(Qt::ElideRight);
    m_index->header()->setStretchLastSection(true);

    auto* indexLayout = new QVBoxLayout(indexPage);
    indexLayout->setContentsMargins(0, 0, 0, 0);
    indexLayout->setSpacing(0);
    indexLayout->addWidget(strip);
    // Stretch 1 gives the tree all the height left under the fixed strip.
    indexLayout->addWidget(m_index, 1);

    // The resource page: the tree alone.
    m_source = new QTreeWidget;
    m_source->setObjectName(QStringLiteral("TreeViewSource"));
    m_source->setHeaderHidden(true);
    m_source->setColumnCount(1);
    m_source->setIndentation(19);
    // Rows here are 17 px high, with a 19 px indentation step.
    m_source->setItemDelegate(new RowHeightDelegate(17, m_source));
    m_source->setUniformRowHeights(true);
    m_source->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // addTab reparents the page and the tree widget into the tab widget, which then owns them.
    m_pages->addTab(indexPage, QStringLiteral("工程 "));
    m_pages->addTab(m_source, QStringLiteral("资源库"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);

    // Forwarded signal-to-signal; the panel reloads nothing itself.
    connect(m_refresh, &QToolButton::clicked, this, &CataloguePanel::refreshRequested);
    connect(m_index, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        // An index for which node() returns null emits nothing.
        if (const CatalogueNode* n = m_catalogue->node(index))
            Q_EMIT rowRequested(n->row);
    });
    connect(m_source, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // A folder opens and closes on a double-click; only an entry without entries below
        // it is a text for the cell.
        if (item && item->childCount() == 0)
            Q_EMIT textRequested(item->text(0));
    });
}

void CataloguePanel::setCatalogue(std::vector<CatalogueNode> nodes)
{
    // The vector is moved into the model. expandAll runs afterwards, so the new nodes are the ones
    // that get expanded.
    m_catalogue->setNodes(std::move(nodes));
    m_index->expandAll();
}

void CataloguePanel::setResources(const std::vector<ResourceNode>& nodes)
{
    // fill clears and rebuilds every item, so the icons must be set afterwards, on the new items.
    resourcetree::fill(m_source, nodes);
    // A top-level entry shows a folder, a deeper one a text leaf; either opens while expanded.
    const QIcon top = treeicons::folder();
    const QIcon deeper = treeicons::deeperItem();
    // Held in a std::function so the lambda can call itself; the icons it captures by reference
    // outlive the loop below.
    std::function<void(QTreeWidgetItem*, int)> setIcons = [&](QTreeWidgetItem* item, int depth) {
        // Only depth 0 gets the folder icon. A child at depth 1 and a grandchild at depth 2 both
        // get the deeper icon.
        item->setIcon(0, depth == 0 ? top : deeper);
        for (int i = 0; i < item->childCount(); ++i)
            setIcons(item->child(i), depth + 1);
    };
    for (int i = 0; i < m_source->topLevelItemCount(); ++i)
        setIcons(m_source->topLevelItem(i), 0);
}
