/*
 * Builds a read-only tabbed lookup with one `SurfaceLookupView` page for each table returned by
 * `surfacelookup::tables()`, captioned with the table's caption.
 */
#include "tools/widgets/TFrmAreaFind.h"

#include "tools/SurfaceLookup.h"
#include "tools/widgets/SurfaceLookupView.h"
#include "tools/widgets/ToolWindowParts.h"

#include <QTabWidget>
#include <QVBoxLayout>

TFrmAreaFind::TFrmAreaFind(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("型钢表面积查询"));
    setObjectName(QStringLiteral("TFrmAreaFind"));
    toolwin::applyToolFont(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(6);
    layout->addWidget(toolwin::makeHeaderBand(QStringLiteral("此处可以查询型材表面积。"), this));
    m_pages = new QTabWidget(this);
    for (const surfacelookup::Table& t : surfacelookup::tables()) {
        auto* view = new SurfaceLookupView(t, m_pages);
        // Pages are named Grid0, Grid1… by their tab index at the time they are added.
        view->setObjectName(QStringLiteral("Grid%1").arg(m_pages->count()));
        m_pages->addTab(view, t.caption);
    }
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addWidget(m_pages);
    layout->addLayout(body, 1);
    toolwin::fixSizeAndCentre(this, QSize(467, 430));
}

SurfaceLookupView* TFrmAreaFind::table(int page) const
{
    // Null when `page` is out of range or that tab is not a `SurfaceLookupView`.
    return qobject_cast<SurfaceLookupView*>(m_pages->widget(page));
}
